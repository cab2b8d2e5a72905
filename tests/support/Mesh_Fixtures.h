// Mesh fixtures: outlines of known shape, a stand-in for the spline warp, and writers of the mesh
// records (Mesh_Sections, the appearance record, the mesh record of an object-library file).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/Mesh_u.h"
#include "tests/support/Record_Writer.h"

// Area by the shoelace formula; positive for outlines that turn clockwise on screen (y down), the
// turn the triangulation accepts.
double Polygon_Area(const std::vector<TFloatPoint>& P);
bool Point_In_Polygon(const std::vector<TFloatPoint>& P, const TFloatPoint& Q);  // even-odd rule
std::vector<TFloatPoint> Regular_Outline(int32_t N, float Radius, float CX, float CY);
// A comb: a bar along the top with Teeth teeth hanging down.
std::vector<TFloatPoint> Comb_Outline(int32_t Teeth);
// A band winding Turns times round the centre, Per_Turn points a turn on each side.
std::vector<TFloatPoint> Spiral_Outline(double Turns, int32_t Per_Turn);

// Moves every point by (DX, DY): a ring of straight splines over the square 0..100, shifted.
class TShift_Warp : public TMesh_Warp {
 public:
  TShift_Warp(float DX, float DY) : DX(DX), DY(DY) {}
  TFloatPoint Corner(int32_t Index) const override;
  void Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, int32_t Columns, int32_t Rows,
                   const TFloatRect* Bounds) const override;
  float DX, DY;
};

// Sections of a Mesh_Sections record. Write_Mesh_Sections writes the count and then, for each tag,
// the section made from the mesh's fields.
void Write_Points_Section(TRecord_Writer& W, int32_t Tag, const std::vector<TFloatPoint>& P);
void Write_Triangles_Section(TRecord_Writer& W, const std::vector<std::array<int32_t, 3>>& T);
void Write_Edges_Section(TRecord_Writer& W, const std::vector<TMesh_Edge>& E);
void Write_Colors_Section(TRecord_Writer& W, const std::vector<TColor>& C);
void Write_Material_Section(TRecord_Writer& W, const TMaterial* M);  // nil: has-material 0
void Write_Surface_Section(TRecord_Writer& W, float Friction, float Stickiness, const TColor* Color,
                           const TColor* Color2, const float* Alpha_Ref);
void Write_Sharp_Section(TRecord_Writer& W, const std::vector<uint8_t>& Flags);
void Write_Mesh_Sections(TRecord_Writer& W, const TMesh& M, std::initializer_list<int32_t> Tags);

struct TAppearance_Fixture {
  int32_t Source_Index = -1, Value = 0;
  float Subdivide_Length = 0;
  int32_t Texture_Index = -1;
  std::string Texture_Name;
  uint8_t Fixed_UVs = 0;
  float UV[5] = {0, 0, 1, 1, 0};  // offset x, y, scale x, y, angle
};
void Write_Appearance(TRecord_Writer& W, const TAppearance_Fixture& A);

// A mesh-only object-library file's mesh record: the sections of tags 4, 10 (and 9, 8 when given)
// of an outline, then the subdivision length and 32 reserved bytes.
void Write_Library_Mesh(TRecord_Writer& W, const TMesh& M, std::initializer_list<int32_t> Tags);
