// Water and acid bodies as the level file stores them: the outline, the surface columns, the
// bubble spouts, colours and materials. The wave and bubble simulation and drawing come with
// the water's own behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Declars.h"
#include "render/Mesh_u.h"

class TLevel;
class TMaterial;
class TMassFileStream;

struct TSurfaceColumn {
  int32_t Vertex_Index = 0;
  float Force = 0, Velocity = 0, Limit_Up = 0, Limit_Down = 0;
  int32_t Left = -1, Right = -1;
};

struct TBubbleSpout {
  TFloatPoint Position;
  float Rate = 1.0f, Spread = 0.34906585f, Direction = 0, Speed = 1.0f, Push = 0.04f;
};

class TWater {
 public:
  explicit TWater(TLevel* Level);
  ~TWater();
  TWater(const TWater&) = delete;
  TWater& operator=(const TWater&) = delete;

  TLevel* Level = nullptr;
  uint8_t Acid = 0;
  float Acid_Strength = 1.0f;
  int32_t Layer = 0;
  std::vector<TFloatPoint> Outline;
  TMesh Mesh;
  TMaterial* Body_Material = nullptr;
  TMaterial* Splash_Material = nullptr;
  TMaterial* Bubble_Material = nullptr;
  TColor Surface_Color = 0x96823737u;  // (55, 55, 130, 150)
  TColor Bottom_Color = 0xDC500F0Fu;   // (15, 15, 80, 220)
  std::vector<TSurfaceColumn> Columns;
  std::vector<TBubbleSpout> Spouts;
  int32_t Selected_Spout_Index = -1;
  TFloatRect Bounds;
  float Seed_X = 0, Surface_Y = 0;
  uint8_t Outline_Valid = 0;
  float Depth_Key = 0;
  float Depth = 0;
  TColor Line_Color = 0x96E69B9Bu, Line_Color_2 = 0x96E69B9Bu;  // (155, 155, 230, 150)
  TColor Bubble_Color = 0x4B646464u;                            // (100, 100, 100, 75)

  // One water record.
  void Load_From_Stream(TMassFileStream& S);
  // Outline bounds extended 50 units upwards (only with a usable outline).
  void Update_Bounds();
};

// Each water created in the run takes this key and lowers it by 0.0001.
extern float Water_Depth_Key;
