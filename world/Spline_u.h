// One cubic curve segment between two points with a handle at each end. Four of them, linked
// into a ring, bound a spline object and each keyframe of a spline animation: 0 the top edge
// (left to right), 1 the right edge (top to bottom), 2 the bottom edge (right to left), 3 the left
// edge (bottom to top); each spline ends where the next one starts.
//
// Spline record (78 bytes, little-endian): f32 P0 x, y; P1 x, y; T0 x, y; T1 x, y; f32 Value_A,
// Value_B; i32 Subdivisions; byte Flag_A, Flag_B; 32 reserved bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Declars.h"
#include "render/Mesh_u.h"

class TMassFileStream;

struct TSpline {
  TFloatPoint P0, P1;  // start and end point
  TFloatPoint T0, T1;  // handles, as offsets from P0 and P1
  float Value_A = 0, Value_B = 0;
  int32_t Subdivisions = 10;
  TSpline* Prev = nullptr;  // ring neighbours, set by Link_Spline_Ring
  TSpline* Next = nullptr;
  uint8_t Flag_A = 0, Flag_B = 0;

  // P0, T0, P1, T1 in that order; both values 10.
  static TSpline Create_Points(float P0X, float P0Y, float T0X, float T0Y, float P1X, float P1Y,
                               float T1X, float T1Y);
  void Set_Values(float P0X, float P0Y, float T0X, float T0Y, float P1X, float P1Y, float T1X,
                  float T1Y);
  void Set_Points(const TFloatPoint& P0_, const TFloatPoint& T0_, const TFloatPoint& P1_,
                  const TFloatPoint& T1_);
  // Copies the points, handles, subdivisions and flags (not the values or the links).
  void Assign(const TSpline& Source);
  // The Bezier curve P0, P0 + T0, P1 + T1, P1 at t.
  TFloatPoint Evaluate(float T) const;

  // The 78-byte spline record.
  void Load_From_Stream(TMassFileStream& S);
};

// Each answers false and changes nothing for Count < 1 or a null array.
bool Link_Spline_Ring(TSpline* Splines, int32_t Count);
// Every field but the ring links.
bool Copy_Splines(const TSpline* Source, TSpline* Target, int32_t Count);
// Moves the end points; the handles, being offsets, follow.
bool Move_Splines(TSpline* Splines, int32_t Count, float DX, float DY);

// The (Columns + 1) x (Rows + 1) points, row by row, of the curved grid the four-spline ring
// spans. Columns and rows below 1 count as 1.
void Spline_Grid(const TSpline* S, int32_t Columns, int32_t Rows, std::vector<TFloatPoint>& Out);
// Maps Src from a regular grid over Bounds (nil: the points' own bounds) onto the curved grid of
// the ring. Src points outside the bounds are moved onto them first, in Src too.
void Spline_Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, const TSpline* S,
                        int32_t Columns, int32_t Rows, const TFloatRect* Bounds);
// One grid cell per 100 pixels begun, at least one each way.
void Grid_Size_For_Texture(int32_t& Columns, int32_t& Rows, float Width, float Height);

// Four ring splines as the meshes' deformation sees them.
class TSpline_Warp : public TMesh_Warp {
 public:
  explicit TSpline_Warp(const TSpline* Ring) : Ring_(Ring) { Set_Err_Site(427015); }
  TFloatPoint Corner(int32_t Index) const override { return Ring_[Index & 3].P0; }
  void Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, int32_t Columns,
                   int32_t Rows, const TFloatRect* Bounds) const override {
    Spline_Warp_Points(Src, Out, Count, Ring_, Columns, Rows, Bounds);
  }

 private:
  const TSpline* Ring_;
};
