// Water and acid bodies: the outline and its mesh, the surface columns that carry the waves,
// the water's own bubbles and its bubble spouts, colours and materials. Waves and bubbles move
// once every three ticks; every random value comes from the run-time generator.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Declars.h"
#include "render/Mesh_u.h"

class TWorld_Level;
class TMaterial;
class TMassFileStream;

// One wave column: a surface vertex of the mesh, its wave state and how far it may move.
struct TSurfaceColumn {
  TFloatPoint* Vertex = nullptr;  // the mesh vertex; nil for a column that names none
  int32_t Vertex_Index = 0;
  float Force = 0, Velocity = 0, Limit_Up = 0, Limit_Down = 0;
  int32_t Left = -1, Right = -1;
};

struct TBubble {
  float X = 0, Y = 0, Old_X = 0, Old_Y = 0;
  float Size = 0, Wobble = 0, Rise = 0, Vel_X = 0, Vel_Y = 0;
  int32_t Phase = 0, Substep = 0;
  float Push = 0;
  uint8_t Splashes = 0;
};

class TWater;

inline constexpr int32_t Max_Bubbles = 2000;

struct TBubbleSpout {
  TWater* Water = nullptr;
  TFloatPoint Position;
  std::vector<TBubble> Bubbles;
  int32_t Bubble_Count = 0;
  TFloatRect Bounds;
  int32_t Emitted = 0;
  float Rate = 1.0f, Spread = 0.34906585f, Direction = 0, Speed = 1.0f, Push = 0.04f;
  float Accumulator = 0;

  // Emits what the rate has gathered, then moves its bubbles, pushing figures.
  void Tick();
  // One bubble at the spout (five draws); false when the list is full (no draw).
  bool Emit();
  void Reset();
};

// Entry i: sin(i * pi / 16) * 0.3, the sideways wobble of a bubble.
extern float Water_Sine_Table[32];

class TWater {
 public:
  explicit TWater(TWorld_Level* Level);
  ~TWater();
  TWater(const TWater&) = delete;
  TWater& operator=(const TWater&) = delete;

  TWorld_Level* Level = nullptr;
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
  int32_t Wave_Substep = 0;
  class TParticleSystem* Splash_System = nullptr;
  std::vector<TBubble> Bubbles;
  int32_t Bubble_Count = 0;
  std::vector<TBubbleSpout> Spouts;
  int32_t Selected_Spout_Index = -1;
  TFloatRect Bounds;
  int32_t Surface_Cell_Count = 0;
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

  // Mesh, columns and gradient from the stored outline. A water stored without outline or
  // columns asks for a retrace, which is refused: false, and nothing is changed.
  bool Rebuild(bool Outline_Only, bool Retrace, float Seed_X, float Surface_Y,
               const TWater* Template);
  // Columns from the outline points at the surface height, limits probed through the grid.
  void Build_Columns();
  void Tick();
  void Simulate_Waves();
  void Tick_Spouts();
  void Tick_Bubbles();
  // Wave impulse at X: the first two columns within 35 get Strength * distance / 35.
  void Splash(float X, float Strength);
  bool Add_Bubble(uint8_t Splashes, float X, float Y, float Vel_X, float Vel_Y, float Push);
  bool Add_Bubble_Scaled(uint8_t Splashes, float X, float Y, float Vel_X, float Vel_Y,
                         float Scale, float Push);
  void Move_Bubbles(std::vector<TBubble>& List, int32_t& Count, TFloatRect& Bounds, float Top_Y,
                    bool Push_Figures);
  // Bubbles leave as soon as they rise above the rest surface. Only a display with a W-buffer
  // keeps them 50 units longer (its depth test hides them outside their water); ours has none,
  // and the height stays fixed for the simulation, so runs do not depend on the display.
  float Top_Y() const { return Surface_Y; }
  float Column_Height(const TSurfaceColumn& C) const { return C.Vertex ? C.Vertex->Y : Surface_Y; }
  void Move_By(float DX, float DY);
  void Reset();

  // The splash drops, the body with its surface as the waves left it, then the bubbles over
  // the body only (Water_Draw.cpp). Adds the triangles and particles drawn.
  void Draw(int32_t& Triangles, int32_t& Particles);
  void Draw_Bubbles(const std::vector<TBubble>& List, int32_t Count);
};

// Draws size, wobble and rise of a new bubble (three draws).
void Init_Bubble(TBubble& B, float X, float Y);

// Each water created in the run takes this key and lowers it by 0.0001.
extern float Water_Depth_Key;
