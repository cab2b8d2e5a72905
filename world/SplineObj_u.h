// Spline objects: the level's solid, textured shapes. Each is one or more meshes warped through
// four boundary splines; the first mesh's outline is what collides. Here are the object's fields
// and its record reader; warping and drawing come with the splines and meshes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Mesh_u.h"
#include "world/Spline_u.h"

class TLevel;
class TBoost;
class TSplineAnim;
class TWind;
class TFrmAnim;
class TParticleSystem_Emiter;
class TMassFileStream;

class TSplineObj {
 public:
  explicit TSplineObj(TLevel* Level);
  ~TSplineObj();
  TSplineObj(const TSplineObj&) = delete;
  TSplineObj& operator=(const TSplineObj&) = delete;

  uint8_t Visible = 1;
  TLevel* Level = nullptr;
  int32_t Layer = 0;
  std::string Name = "Untitled";
  uint8_t Uni_Style = 0;  // the single mesh is traced from a texture
  int32_t Trace_Alpha = 200;
  uint8_t Solid = 1;
  uint8_t Vuxters_Fly_Through = 0;
  uint8_t Particles_Fly_Through = 0;
  TBoost* Boost = nullptr;
  TSplineAnim* Spline_Anim = nullptr;
  std::vector<TParticleSystem_Emiter*> Emiters;
  TFrmAnim* Frame_Anim = nullptr;
  TWind* Wind = nullptr;
  std::string Mesh_File;
  TMultiMesh Meshes;
  TMultiMesh Sidewalk;
  float Sidewalk_Stretch = 0.01f, Sidewalk_Width = 4.0f, Sidewalk_Shift = -2.0f;
  int32_t Sidewalk_Texture = -1;
  std::string Sidewalk_Texture_Name;
  int32_t Uni_Texture = -1;
  std::string Uni_Texture_Name;
  TSpline Home_Splines[4];
  TSpline Splines[4];
  int32_t Grid_Cols = 10, Grid_Rows = 10;
  uint8_t Inverted = 0;

  // One spline-object record; false when an appearance record of a mesh-file object ends the
  // mesh list early (the level then stops reading the file).
  bool Load_From_Stream(TMassFileStream& S);
  // Forgets every link without unlinking (level destruction).
  void Clear_Refs();
  void Remove_Emiter(TParticleSystem_Emiter* E);
};
