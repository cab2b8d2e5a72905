// Triangle meshes as plain data: rest and warped positions, colours, texture coordinates,
// triangles, the outline ring with its per-point information and its linked edge records, and
// the tagged mesh record that level and library files store them in. Drawing and the geometry
// builders come with the renderer; the world reads the fields directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TLevel;
class TMultiMesh;
class TMaterial;
class TMassFileStream;

struct TMesh_Triangle {
  int16_t A = 0, B = 0, C = 0;
};

// One outline edge: a closed ring through Prev/Next (edge indexes).
struct TMesh_Edge {
  int32_t Vertex = 0, Prev = 0, Next = 0;
  float Friction = 0, Stickiness = 0;
};

struct TOutline_Info {
  float Normal_X = 0, Normal_Y = 0;
  uint8_t Sharp = 0;
};

class TMesh {
 public:
  TMesh(TMultiMesh* Owner, TLevel* Level);
  ~TMesh();

  TFloatPoint Centre;
  TFloatRect Bounds;
  int32_t Texture_Index = -1;
  std::string Texture_Name;  // name the appearance record gave; resolved by the texture library
  TMultiMesh* Owner = nullptr;
  TLevel* Level = nullptr;
  int32_t Appearance_Value = 0;  // kept, not used
  uint8_t Pixel_Space = 0;
  TMesh* Source = nullptr;
  std::vector<TFloatPoint> Vertices;   // rest positions
  TFloatRect Vertex_Bounds;
  std::vector<TFloatPoint> Deformed;   // warped positions; drawn instead of Vertices when present
  std::vector<uint32_t> Colors;        // per-vertex colours; empty: every vertex takes Color
  uint32_t Color = 0xFFFFFFFFu;
  uint32_t Color2 = 0xFF373737u;
  float Alpha_Ref = 0;
  std::vector<TFloatPoint> UVs;
  std::vector<TMesh_Triangle> Triangles;
  float Margins[4] = {0, 0, 0, 0};
  std::vector<TFloatPoint> Source_Outline;
  std::vector<TFloatPoint> Outline;
  std::vector<TFloatPoint> Edge_Normals;
  std::vector<TOutline_Info> Outline_Info;
  float Subdivide_Length = 0;
  std::string File_Name;
  int32_t Grid_Cols = 0, Grid_Rows = 0;
  TFloatPoint Bounds_Centre;
  std::vector<int32_t> Vertex_Edge;
  std::vector<TMesh_Edge> Edges;
  std::unique_ptr<TMaterial> Material;
  float Friction = 0, Stickiness = 0;
  TFloatPoint UV_Offset{0, 0}, UV_Scale{1, 1};
  float UV_Angle = 0;
  uint8_t Fixed_UVs = 0;

  int32_t Vertex_Count() const { return static_cast<int32_t>(Vertices.size()); }
  int32_t Edge_Count() const { return static_cast<int32_t>(Edges.size()); }
  int32_t Outline_Count() const { return static_cast<int32_t>(Outline.size()); }
  // The points drawn and collided with: the warped ones when present, else the rest positions
  // (of Source when the geometry is shared).
  const std::vector<TFloatPoint>& Geometry() const;

  // Outline sized to Count (keeping what it held) and filled from Points when given;
  // Outline_Info sized to match.
  void Set_Outline(const TFloatPoint* Points, int32_t Count);
  void Update_Bounds();
  // Inside Bounds and inside a triangle (strict test) of the geometry.
  bool Contains_Point(const TFloatPoint& P) const;
  // Surface values of the edge ring from the mesh's own friction and stickiness (pixel-space
  // meshes, and meshes without an owner); blended over the owner's painted meshes otherwise.
  void Update_Edge_Surface();

  // One Mesh_Sections record. Colours_Any_Count: the container belongs to a spline object
  // that is not texture-traced, so per-vertex colours are taken with the record's own count.
  void Read_Sections(TMassFileStream& S, bool Cache_Mode, bool Colours_Any_Count = false);
  // One appearance record; false at the record that ends the sequence.
  bool Read_Appearance(TMassFileStream& S);
};

// The ordered meshes one world object draws.
class TMultiMesh {
 public:
  explicit TMultiMesh(TLevel* Level);
  ~TMultiMesh();
  TLevel* Level = nullptr;
  std::vector<std::unique_ptr<TMesh>> Meshes;
  int32_t Selected = -1;
  TFloatRect Bounds;
  bool Colours_Any_Count = false;  // set by owners whose records store colours of any count

  int32_t Count() const { return static_cast<int32_t>(Meshes.size()); }
  TMesh* Add_Mesh();
  void Clear();
  bool Is_Empty() const { return Meshes.empty(); }
  void Update_Bounds();
  TFloatPoint Get_Centre() const;
  bool Contains_Point(const TFloatPoint& P) const;
};
