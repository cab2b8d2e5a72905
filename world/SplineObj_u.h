// Spline objects: the level's solid, textured shapes. Each is one or more meshes warped through
// four boundary splines; the first mesh's outline is what collides. Here are the object's fields
// and its record reader; warping and drawing come with the splines and meshes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Mesh_u.h"
#include "world/Spline_u.h"

class TWorld_Level;
class TBoost;
class TSplineAnim;
class TWind;
class TFrmAnim;
class TParticleSystem_Emiter;
class TMassFileStream;
class TMyTexture;
class TSplineObj;

class TSplineObj {
 public:
  explicit TSplineObj(TWorld_Level* Level);
  ~TSplineObj();
  TSplineObj(const TSplineObj&) = delete;
  TSplineObj& operator=(const TSplineObj&) = delete;

  uint8_t Visible = 1;
  TWorld_Level* Level = nullptr;
  int32_t Layer = 0;
  std::string Name = "Untitled";
  // The single mesh is traced from a texture; clear, the meshes come from a mesh file (and the
  // containers' Colors_Whole is set, Set_Colors_Whole).
  uint8_t Uni_Style = 0;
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
  uint8_t Has_Home = 0;  // Home_Splines hold a saved shape
  TSpline Splines[4];
  int32_t Grid_Cols = 10, Grid_Rows = 10;
  uint8_t Inverted = 0;

  // One spline-object record; false when an appearance record of a mesh-file object ends the
  // mesh list early (the level then stops reading the file).
  bool Load_From_Stream(TMassFileStream& S);
  // --- Shape ---------------------------------------------------------------------------------
  // Moves the ring (and every keyframe of its animation); unless Keep_Home the moved ring
  // becomes the home shape. Nothing for a zero move.
  void Move_By(bool Keep_Home, float DX, float DY);
  void Save_Home_Splines();
  void Restore_Home_Splines();
  // Warps the meshes through Splines over the first mesh's vertex bounds, then redoes the light
  // cells, lights and sidewalk.
  void Rewarp();
  // The quick warp through the animation's current ring (outlines only with emitters).
  void Animate_Warp();
  // A straight rectangle ring around the first mesh, centred on the origin.
  void Fit_Splines_To_Mesh();
  void Add_Mesh();
  void Build_Mesh();
  bool Make_Uni_Style(int32_t Texture_Index, bool Fit);
  // The meshes of a mesh-file object read a colour record's planes whole (Uni_Style clear).
  void Set_Colors_Whole() { Meshes.Colors_Whole = Sidewalk.Colors_Whole = Uni_Style ? 0 : 1; }
  void Set_Mesh_File(const std::string& File_Name);
  void Build_Sidewalk(TMyTexture* Texture);
  void Choose_Texture_Levels();
  void Restore_Textures();

  // --- Drawing and links -----------------------------------------------------------------------
  void Draw(int32_t& Triangles, int32_t& Particles);
  int32_t Draw_Emiters(bool Behind);
  // Unless Quiet, a change fires the emitters set to fire on show or on hide.
  void Set_Visible(bool Value, bool Quiet);
  void Add_Emiter(TParticleSystem_Emiter* E);
  void Unlink_Emiters();

  // Forgets every link without unlinking (level destruction).
  void Clear_Refs();
  void Remove_Emiter(TParticleSystem_Emiter* E);
  // Every listed emitter for which Which holds is reset without its burst rule, which makes a
  // drops emitter fire its burst.
  void Fire_Emiters(const std::function<bool(const TParticleSystem_Emiter&)>& Which);
  // Emitters that react to this object's frame animation starting (those that emit only while
  // it plays), and those that react to its boost's events (lighting up, opening, running out).
  void Fire_Anim_Start_Emiters();
  void Fire_Boost_Event_Emiters();
  // The frame animation shown on the first mesh (two-way link).
  void Set_Frame_Anim(TFrmAnim* Anim);
  void Clear_Frame_Anim();
  // The level's quests forget this object.
  void Notify_Quests_Removed();
};
