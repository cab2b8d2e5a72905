/*
 * Evaluates single cubic splines, keeps arrays of them linked as rings, and turns a four-spline
 * ring into a curved grid that points can be warped onto. Spline_Warp_Points ties these together:
 * it lays a regular grid over a rectangle, builds the matching curved grid with Spline_Grid, finds
 * each point's cell, and maps the point through one of that cell's two triangles. The ring helpers
 * take one array of Count splines and wrap around from the last spline to the first. Spline_Grid
 * relies on the edge order 0 top, 1 right, 2 bottom, 3 left.
 */
#include "world/Spline_u.h"

#include <algorithm>
#include <cmath>

#include "core/MassFile_u.h"
#include "core/My_Geometry.h"

namespace {
using LD = long double;
}

// Apart from both values being 10, the result matches a default spline passed through Set_Values.
TSpline TSpline::Create_Points(float P0X, float P0Y, float T0X, float T0Y, float P1X, float P1Y,
                               float T1X, float T1Y) {
  Set_Err_Site(427001);
  TSpline S;
  S.Set_Values(P0X, P0Y, T0X, T0Y, P1X, P1Y, T1X, T1Y);
  S.Value_A = S.Value_B = 10.0f;
  return S;
}

void TSpline::Set_Values(float P0X, float P0Y, float T0X, float T0Y, float P1X, float P1Y,
                         float T1X, float T1Y) {
  Set_Err_Site(427002);
  P0 = {P0X, P0Y};
  T0 = {T0X, T0Y};
  P1 = {P1X, P1Y};
  T1 = {T1X, T1Y};
}

void TSpline::Set_Points(const TFloatPoint& P0_, const TFloatPoint& T0_, const TFloatPoint& P1_,
                         const TFloatPoint& T1_) {
  Set_Err_Site(427003);
  P0 = P0_;
  T0 = T0_;
  P1 = P1_;
  T1 = T1_;
}

// Unlike Copy_Splines, this leaves Value_A and Value_B untouched as well as the links.
void TSpline::Assign(const TSpline& Source) {
  Set_Err_Site(427004);
  P0 = Source.P0;
  P1 = Source.P1;
  T0 = Source.T0;
  T1 = Source.T1;
  Subdivisions = Source.Subdivisions;
  Flag_A = Source.Flag_A;
  Flag_B = Source.Flag_B;
}

TFloatPoint TSpline::Evaluate(float T) const {
  Set_Err_Site(427005);
  // The powers are rounded to float; the blend runs in extended precision.
  const float T2 = T * T;
  const float T3 = T * T * T;
  const LD A = 2 * LD(T3) - 3 * LD(T2) + 1;
  const LD B = 3 * LD(T2) - 2 * LD(T3);
  const LD C = 3 * (LD(T3) - 2 * LD(T2) + T);
  const LD D = 3 * (LD(T3) - LD(T2));
  return {static_cast<float>(A * P0.X + B * P1.X + C * T0.X - D * T1.X),
          static_cast<float>(A * P0.Y + B * P1.Y + C * T0.Y - D * T1.Y)};
}

// The file stores P0, P1, T0, T1, which is not the order Set_Values takes. Prev and Next are not
// touched, so the caller must relink the ring afterwards.
void TSpline::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(427006);
  S.Read_Vector(P0);
  S.Read_Vector(P1);
  S.Read_Vector(T0);
  S.Read_Vector(T1);
  Value_A = S.Read_Single();
  Value_B = S.Read_Single();
  Subdivisions = S.Read_Int();
  Flag_A = S.Read_Byte();
  Flag_B = S.Read_Byte();
  S.Skip(32);
}

// The links wrap around. With Count 4, spline 0's Prev is spline 3 and spline 3's Next is spline
// 0. With Count 1, a spline is linked to itself.
bool Link_Spline_Ring(TSpline* Splines, int32_t Count) {
  Set_Err_Site(427007);
  if (Count < 1 || !Splines) return false;
  for (int32_t I = 0; I < Count; ++I) {
    Splines[I].Prev = &Splines[I == 0 ? Count - 1 : I - 1];
    Splines[I].Next = &Splines[I == Count - 1 ? 0 : I + 1];
  }
  return true;
}

// Each target keeps its own Prev and Next, so a copied ring never points into the Source array.
bool Copy_Splines(const TSpline* Source, TSpline* Target, int32_t Count) {
  Set_Err_Site(427008);
  if (Count < 1 || !Source || !Target) return false;
  for (int32_t I = 0; I < Count; ++I) {
    TSpline* Prev = Target[I].Prev;
    TSpline* Next = Target[I].Next;
    Target[I] = Source[I];
    Target[I].Prev = Prev;
    Target[I].Next = Next;
  }
  return true;
}

bool Move_Splines(TSpline* Splines, int32_t Count, float DX, float DY) {
  Set_Err_Site(427009);
  if (Count < 1 || !Splines) return false;
  for (int32_t I = 0; I < Count; ++I) {
    TSpline& S = Splines[I];
    S.P0 = {S.P0.X + DX, S.P0.Y + DY};
    S.P1 = {S.P1.X + DX, S.P1.Y + DY};
  }
  return true;
}

// Each column U gets one crossing curve. It runs from the top edge at U to the bottom edge at 1 -
// U, because the bottom edge runs right to left. Its handles come from the left and right edges'
// handles combined by U. With Columns = 2, U takes the values 0, 0.5 and 1.
void Spline_Grid(const TSpline* S, int32_t Columns, int32_t Rows, std::vector<TFloatPoint>& Out) {
  Set_Err_Site(427010);
  Columns = std::max(Columns, 1);
  Rows = std::max(Rows, 1);
  Out.assign(static_cast<size_t>(Columns + 1) * static_cast<size_t>(Rows + 1), TFloatPoint{});
  TSpline Across;
  for (int32_t C = 0; C <= Columns; ++C) {
    const float U = static_cast<float>(LD(C) / Columns);
    TFloatPoint Start, End;
    Lerp_Direction(S[3].T1, S[1].T0, Start, U);
    Lerp_Direction(S[3].T0, S[1].T1, End, U);
    // From the top edge down to the bottom edge, which runs backwards.
    Across.Set_Points(S[0].Evaluate(U), Start, S[2].Evaluate(1.0f - U), End);
    for (int32_t R = 0; R <= Rows; ++R)
      Out[static_cast<size_t>(R) * (Columns + 1) + C] =
          Across.Evaluate(static_cast<float>(LD(R) / Rows));
  }
}

namespace {

// A cell index from an offset into the bounds; not-a-number and overflow land in range.
int32_t Grid_Cell_Index(LD Offset, LD Factor, int32_t Last) {
  // For example, Offset 250 with Factor 0.01 (cells 100 wide) and Last 9 gives cell 2. A point on
  // the far edge gives V = Columns, which is cut back to Last, so it falls in the last cell.
  Set_Err_Site(427011);
  const LD V = Offset * Factor;
  if (!(V >= 0)) return 0;
  if (V >= Last) return Last;
  return static_cast<int32_t>(Trunc(V));
}

// The affine map of P from triangle A, B, C onto UA, UB, UC (the original point when the
// triangle has no area).
TFloatPoint Affine_Map(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                       const TFloatPoint& UA, const TFloatPoint& UB, const TFloatPoint& UC,
                       const TFloatPoint& P) {
  // L0, L1 and L2 are P's barycentric weights in triangle A, B, C. D is twice the triangle's
  // signed area.
  Set_Err_Site(427012);
  const LD D = (LD(B.X) - A.X) * (LD(C.Y) - A.Y) - (LD(C.X) - A.X) * (LD(B.Y) - A.Y);
  if (D == 0) return UA;
  const LD L1 = ((LD(P.X) - A.X) * (LD(C.Y) - A.Y) - (LD(C.X) - A.X) * (LD(P.Y) - A.Y)) / D;
  const LD L2 = ((LD(B.X) - A.X) * (LD(P.Y) - A.Y) - (LD(P.X) - A.X) * (LD(B.Y) - A.Y)) / D;
  const LD L0 = 1 - L1 - L2;
  return {static_cast<float>(L0 * UA.X + L1 * UB.X + L2 * UC.X),
          static_cast<float>(L0 * UA.Y + L1 * UB.Y + L2 * UC.Y)};
}

}  // namespace

// G is the flat grid and W the curved grid, and both share the same index Row * Stride + C.
void Spline_Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, const TSpline* S,
                        int32_t Columns, int32_t Rows, const TFloatRect* Bounds) {
  Set_Err_Site(427013);
  if (Count < 1 || !Src || !Out || !S) return;
  Columns = std::max(Columns, 1);
  Rows = std::max(Rows, 1);
  TFloatRect R;
  if (Bounds) R = *Bounds;
  else Points_Bounds(Src, Count, R);

  const size_t Stride = static_cast<size_t>(Columns) + 1;
  std::vector<TFloatPoint> G(Stride * (static_cast<size_t>(Rows) + 1));
  for (int32_t Row = 0; Row <= Rows; ++Row)
    for (int32_t C = 0; C <= Columns; ++C)
      G[Row * Stride + C] = {static_cast<float>(R.X1 + LD(C) / Columns * (LD(R.X2) - R.X1)),
                             static_cast<float>(R.Y1 + LD(Row) / Rows * (LD(R.Y2) - R.Y1))};
  std::vector<TFloatPoint> W;
  Spline_Grid(S, Columns, Rows, W);

  // If the bounds have zero width, FX is infinite and every offset is 0. Their product 0 times
  // infinity is NaN, which Grid_Cell_Index sends to cell 0.
  const LD FX = 1 / ((LD(R.X2) - R.X1) / Columns);
  const LD FY = 1 / ((LD(R.Y2) - R.Y1) / Rows);
  for (int32_t I = 0; I < Count; ++I) {
    TFloatPoint& P = Src[I];
    // The clamping writes into Src itself, so the caller's points change too.
    if (P.X > R.X2) P.X = R.X2;
    if (P.Y > R.Y2) P.Y = R.Y2;
    if (P.X < R.X1) P.X = R.X1;
    if (P.Y < R.Y1) P.Y = R.Y1;
    const int32_t C = Grid_Cell_Index(LD(P.X) - R.X1, FX, Columns - 1);
    const int32_t Row = Grid_Cell_Index(LD(P.Y) - R.Y1, FY, Rows - 1);
    // G00 is the cell's top-left corner, G10 the corner to its right and G01 the corner below it.
    // The diagonal from G10 to G01 splits the cell into two triangles.
    const size_t G00 = Row * Stride + C, G10 = G00 + 1, G01 = G00 + Stride, G11 = G01 + 1;
    // The upper-left triangle is tried first, then the lower-right one.
    if (Triangle_UV(G[G00], G[G10], G[G01], W[G00], W[G10], W[G01], P, Out[I])) continue;
    if (Triangle_UV(G[G01], G[G10], G[G11], W[G01], W[G10], W[G11], P, Out[I])) continue;
    // Only rounding at a cell border leaves a point in neither half: map it through the half
    // on its side of the diagonal, so every entry is written.
    const bool Upper = Point_Side(G[G10], G[G01], P) == Point_Side(G[G10], G[G01], G[G00]);
    Out[I] = Upper ? Affine_Map(G[G00], G[G10], G[G01], W[G00], W[G10], W[G01], P)
                   : Affine_Map(G[G01], G[G10], G[G11], W[G01], W[G10], W[G11], P);
  }
}

// For example, a width of 250 gives 2 + 1 = 3 columns and a width of 0 gives 1. Because of fabs, a
// negative size counts by its magnitude.
void Grid_Size_For_Texture(int32_t& Columns, int32_t& Rows, float Width, float Height) {
  Set_Err_Site(427014);
  Columns = std::max<int32_t>(Checked_Trunc(std::fabs(LD(Width)), 0, 1 << 30) / 100 + 1, 1);
  Rows = std::max<int32_t>(Checked_Trunc(std::fabs(LD(Height)), 0, 1 << 30) / 100 + 1, 1);
}
