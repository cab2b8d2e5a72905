#include "world/Fragments_u.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/My_Geometry.h"
#include "world/Vuxter_World.h"
#include "render/Mesh_u.h"
#include "world/Water_u.h"

using LD = long double;

namespace {

// Checked_Trunc(X, INT_MIN, INT_MAX) without switching the x87 rounding mode: the value rounded
// to double and cut by the SSE conversion is at most one off, and the extended comparison
// corrects it.
inline int32_t Trunc_To_Int(LD X) {
  Set_Err_Site(405010);
  if (!(X >= INT_MIN)) return INT_MIN;
  if (X > INT_MAX) return INT_MAX;
  int64_t T = static_cast<int64_t>(static_cast<double>(X));
  if (X >= 0) {
    if (LD(T) > X) --T;
  } else if (LD(T) < X) {
    ++T;
  }
  return static_cast<int32_t>(T);
}

// Trunc_To_Int((LD(V) - Min) * Per), taken from the double form where that form lies clear of
// every integer: the double and the long double forms each lie within 2^-52 |D| of the exact
// value (two roundings), so a D farther than 2^-49 |D| from an integer truncates alike in both.
// Inline work of the routines that take a point's cells (Cell_Index takes one).
constexpr auto Cell_Of = [](float V, float Min, float Per) -> int32_t {
  const double D = (double(V) - Min) * Per;
  if (std::fabs(D) < 0x1p30) {
    const int64_t T = static_cast<int64_t>(D);
    const double F = std::fabs(D - double(T)), Margin = std::fabs(D) * 0x1p-49;
    if (F > Margin && 1 - F > Margin) return static_cast<int32_t>(T);
  }
  return Trunc_To_Int((LD(V) - Min) * Per);
};

inline int32_t Cell_Index(float V, float Min, float Per) {
  Set_Err_Site(405011);
  return Cell_Of(V, Min, Per);
}

}  // namespace

int32_t TFragments::Col_Of(float X) const { return Cell_Index(X, Min_X, Cells_Per_X); }

int32_t TFragments::Row_Of(float Y) const { return Cell_Index(Y, Min_Y, Cells_Per_Y); }

namespace {

void Widen(float& Lo, float& Hi, float V) {
  Set_Err_Site(405002);
  if (V < Lo) Lo = V;
  if (V > Hi) Hi = V;
}

// Cells per unit of an axis; 0 for an axis without extent (or one too wide to measure), where
// every point maps to the first cell.
float Cells_Per(LD Extent, int32_t Count) {
  Set_Err_Site(405003);
  if (!(Extent > 0) || !std::isfinite(static_cast<double>(Extent))) return 0;
  return static_cast<float>(1 / (Extent / Count));
}

int32_t Clamp(int32_t V, int32_t Hi) { return V < 0 ? 0 : (V > Hi ? Hi : V); }

}  // namespace

void TFragments::Build(TCollisionSegment* Segments, int32_t Segment_Count, TWater* const* Waters,
                       int32_t Water_Count) {
  Set_Err_Site(405004);
  if (Segment_Count >= 1 && Segments) {
    Min_X = Max_X = Segments[0].A.X;
    Min_Y = Max_Y = Segments[0].A.Y;
    for (int32_t I = 0; I < Segment_Count; ++I) {
      const TCollisionSegment& S = Segments[I];
      Widen(Min_X, Max_X, S.A.X);
      Widen(Min_X, Max_X, S.B.X);
      Widen(Min_Y, Max_Y, S.A.Y);
      Widen(Min_Y, Max_Y, S.B.Y);
    }
    for (int32_t I = 0; I < Water_Count; ++I) {
      if (!Waters || !Waters[I]) continue;
      const TFloatRect& R = Waters[I]->Bounds;
      Widen(Min_X, Max_X, R.X1);
      Widen(Min_X, Max_X, R.X2);
      Widen(Min_Y, Max_Y, R.Y1);
      Widen(Min_Y, Max_Y, R.Y2);
    }
  }
  const LD Width = LD(Max_X) - Min_X, Height = LD(Max_Y) - Min_Y;
  int64_t C = std::max<int64_t>(1, Checked_Trunc(Width / Cell_Size, 0, INT_MAX));
  int64_t R = std::max<int64_t>(1, Checked_Trunc(Height / Cell_Size, 0, INT_MAX));
  if (C * R > Max_Cells) {
    // Wider cells, the same factor on both axes, until the grid fits.
    const long double F = std::sqrt(static_cast<long double>(C) * R / Max_Cells);
    C = std::max<int64_t>(1, static_cast<int64_t>(C / F));
    R = std::max<int64_t>(1, static_cast<int64_t>(R / F));
    while (C * R > Max_Cells) (C >= R ? C : R) = std::max<int64_t>(1, (C >= R ? C : R) - 1);
  }
  Cols = static_cast<int32_t>(C);
  Rows = static_cast<int32_t>(R);
  Inv_Cols = static_cast<float>(1.0L / Cols);
  Inv_Rows = static_cast<float>(1.0L / Rows);
  Cells_Per_X = Cells_Per(Width, Cols);
  Cells_Per_Y = Cells_Per(Height, Rows);
  Col_Borders.resize(static_cast<size_t>(Cols) + 1);
  Row_Borders.resize(static_cast<size_t>(Rows) + 1);
  for (int32_t I = 0; I <= Cols; ++I) Col_Borders[I] = static_cast<float>(Min_X + Width * I * Inv_Cols);
  for (int32_t I = 0; I <= Rows; ++I) Row_Borders[I] = static_cast<float>(Min_Y + Height * I * Inv_Rows);

  // (cell, segment) pairs in level order, then sorted by cell keeping that order: each cell's
  // run lists its segments as appending them one by one would.
  std::vector<std::pair<int32_t, int32_t>> Pairs;
  for (int32_t I = 0; I < Segment_Count && Segments; ++I) {
    const TCollisionSegment& S = Segments[I];
    const int32_t C0 = Clamp(Col_Of(std::min(S.A.X, S.B.X)), Cols - 1);
    const int32_t C1 = Clamp(Col_Of(std::max(S.A.X, S.B.X)), Cols - 1);
    const int32_t R0 = Clamp(Row_Of(std::min(S.A.Y, S.B.Y)), Rows - 1);
    const int32_t R1 = Clamp(Row_Of(std::max(S.A.Y, S.B.Y)), Rows - 1);
    // The borders are rounded to f32 and can land a hair beside the line where a point's cell
    // changes, so a segment lying on a border (a floor at a border's y) could touch neither
    // neighbour by the border test and be listed nowhere. Cells the segment certainly meets as
    // points map to cells are taken without it: every cell of a range one row high or one
    // column wide (the segment runs through each), and the cells of its two ends.
    const bool Straight = C0 == C1 || R0 == R1;
    const int32_t AC = Clamp(Col_Of(S.A.X), Cols - 1), AR = Clamp(Row_Of(S.A.Y), Rows - 1);
    const int32_t BC = Clamp(Col_Of(S.B.X), Cols - 1), BR = Clamp(Row_Of(S.B.Y), Rows - 1);
    const LD Slope = Straight ? 0 : (LD(S.B.Y) - S.A.Y) / (LD(S.B.X) - S.A.X);
    for (int32_t Cx = C0; Cx <= C1; ++Cx) {
      // Of the range's rows only those the segment's stretch in this column may reach are tested
      // (one row more either way for rounding); the rest it cannot touch.
      int32_t Lo = R0, Hi = R1;
      if (!Straight) {
        const LD X0 = Cx == C0 ? S.Min_X : std::max<LD>(Col_Borders[Cx], S.Min_X);
        const LD X1 = Cx == C1 ? S.Max_X : std::min<LD>(Col_Borders[Cx + 1], S.Max_X);
        const LD Y0 = S.A.Y + (X0 - S.A.X) * Slope, Y1 = S.A.Y + (X1 - S.A.X) * Slope;
        if (std::isfinite(static_cast<double>(Y0)) && std::isfinite(static_cast<double>(Y1))) {
          Lo = static_cast<int32_t>(std::max<int64_t>(R0, int64_t(Row_Of(static_cast<float>(std::min(Y0, Y1)))) - 1));
          Hi = static_cast<int32_t>(std::min<int64_t>(R1, int64_t(Row_Of(static_cast<float>(std::max(Y0, Y1)))) + 1));
        }
      }
      for (int32_t Ry = Lo; Ry <= Hi; ++Ry)
        if (Straight || (Cx == AC && Ry == AR) || (Cx == BC && Ry == BR) ||
            Segment_Touches_Cell(S, Cx, Ry))
          Pairs.push_back({Cell_Key(Cx, Ry), I});
    }
  }
  std::stable_sort(Pairs.begin(), Pairs.end(),
                   [](const auto& X, const auto& Y) { return X.first < Y.first; });
  Segment_List.resize(Pairs.size());
  for (size_t I = 0; I < Pairs.size(); ++I) Segment_List[I] = &Segments[Pairs[I].second];
  // A grid with few cells for what it holds keeps a start for every cell; a wide one keeps its
  // cells that hold something, in order, and finds a cell by searching them.
  const int64_t Total = int64_t(Cols) * Rows;
  Dense = Total <= std::max<int64_t>(Dense_Cells, Dense_Factor * int64_t(Pairs.size()));
  Segment_Keys.clear();
  Segment_First.clear();
  if (Dense) {
    Segment_First.assign(static_cast<size_t>(Total) + 1, 0);
    for (const auto& P : Pairs) ++Segment_First[size_t(P.first) + 1];
    for (int64_t C = 0; C < Total; ++C) Segment_First[size_t(C) + 1] += Segment_First[size_t(C)];
  } else {
    for (size_t I = 0; I < Pairs.size(); ++I)
      if (I == 0 || Pairs[I].first != Pairs[I - 1].first) {
        Segment_Keys.push_back(Pairs[I].first);
        Segment_First.push_back(static_cast<int32_t>(I));
      }
    Segment_First.push_back(static_cast<int32_t>(Pairs.size()));
  }

  // A water covers the cells of its bounds; a cell's waters are those covering it, in level
  // order.
  Water_Cells.clear();
  for (int32_t I = 0; I < Water_Count && Waters; ++I) {
    TWater* W = Waters[I];
    if (!W) continue;
    Water_Cells.push_back({W, Clamp(Col_Of(W->Bounds.X1), Cols - 1), Clamp(Col_Of(W->Bounds.X2), Cols - 1),
                           Clamp(Row_Of(W->Bounds.Y1), Rows - 1), Clamp(Row_Of(W->Bounds.Y2), Rows - 1)});
  }
}

std::span<TCollisionSegment* const> TFragments::Cell_Segments(int32_t Col, int32_t Row) const {
  Set_Err_Site(405007);
  if (Col < 0 || Row < 0 || Col >= Cols || Row >= Rows || Segment_First.empty()) return {};
  const int32_t Key = Cell_Key(Col, Row);
  size_t At = static_cast<size_t>(Key);
  if (!Dense) {
    const auto It = std::lower_bound(Segment_Keys.begin(), Segment_Keys.end(), Key);
    if (It == Segment_Keys.end() || *It != Key) return {};
    At = static_cast<size_t>(It - Segment_Keys.begin());
  }
  return {Segment_List.data() + Segment_First[At], Segment_List.data() + Segment_First[At + 1]};
}

std::vector<TWater*> TFragments::Cell_Waters(int32_t Col, int32_t Row) const {
  Set_Err_Site(405008);
  std::vector<TWater*> R;
  for (const TWater_Cells& W : Water_Cells)
    if (W.Covers(Col, Row)) R.push_back(W.Water);
  return R;
}

bool TFragments::Segment_Touches_Cell(const TCollisionSegment& S, int32_t Cx, int32_t Ry) const {
  Set_Err_Site(405009);
  const float L = Col_Borders[Cx], Rt = Col_Borders[Cx + 1];
  const float T = Row_Borders[Ry], Bm = Row_Borders[Ry + 1];
  const TFloatRect Rect{L, T, Rt, Bm};
  // A cell without width or height (a level whose segments all share one x or one y) has no
  // edges to cross; there the bounds decide.
  const bool Flat = L == Rt || T == Bm;
  return (Flat && S.Min_X <= Rt && S.Max_X >= L && S.Min_Y <= Bm && S.Max_Y >= T) ||
         Point_In_Rect(S.A, Rect) || Point_In_Rect(S.B, Rect) ||
         Segments_Intersect_8(S.A.X, S.A.Y, S.B.X, S.B.Y, L, T, Rt, T) ||
         Segments_Intersect_8(S.A.X, S.A.Y, S.B.X, S.B.Y, Rt, T, Rt, Bm) ||
         Segments_Intersect_8(S.A.X, S.A.Y, S.B.X, S.B.Y, L, Bm, Rt, Bm) ||
         Segments_Intersect_8(S.A.X, S.A.Y, S.B.X, S.B.Y, L, T, L, Bm);
}

bool TFragments::Segment_Hit_In_Cells(const TFloatPoint& A, const TFloatPoint& B, float& HX,
                                      float& HY, TCollisionSegment*& Segment,
                                      bool Skip_Figure_Passable,
                                      bool Skip_Particle_Passable) const {
  Set_Err_Site(405005);
  bool Result = false;
  const float QX1 = std::min(A.X, B.X), QX2 = std::max(A.X, B.X);
  const float QY1 = std::min(A.Y, B.Y), QY2 = std::max(A.Y, B.Y);
  const int32_t C0 = Clamp(Cell_Of(QX1, Min_X, Cells_Per_X), Cols - 1);
  const int32_t C1 = Clamp(Cell_Of(QX2, Min_X, Cells_Per_X), Cols - 1);
  const int32_t R0 = Clamp(Cell_Of(QY1, Min_Y, Cells_Per_Y), Rows - 1);
  const int32_t R1 = Clamp(Cell_Of(QY2, Min_Y, Cells_Per_Y), Rows - 1);
  auto Test = [&](size_t At) {
    for (int32_t I = Segment_First[At]; I < Segment_First[At + 1]; ++I) {
      TCollisionSegment* S = Segment_List[size_t(I)];
      if (Skip_Figure_Passable && S->Vuxters_Fly_Through) continue;
      if (Skip_Particle_Passable && S->Particles_Fly_Through) continue;
      if (QX2 < S->Min_X || QX1 > S->Max_X || QY2 < S->Min_Y || QY1 > S->Max_Y) continue;
      float X, Y;
      if (!Segment_Intersection_Pair(A, B, S->A, S->B, X, Y)) continue;
      if (std::fabs(LD(HX) - A.X) > std::fabs(LD(X) - A.X) ||
          std::fabs(LD(HY) - A.Y) > std::fabs(LD(Y) - A.Y)) {
        HX = X;
        HY = Y;
        Segment = S;
        Result = true;
      }
    }
  };
  // The cells of the range in grid order, columns outer, rows inner; a wide grid visits only
  // those holding something.
  for (int32_t Cx = C0; Cx <= C1; ++Cx) {
    if (Dense) {
      for (int32_t Ry = R0; Ry <= R1; ++Ry) Test(static_cast<size_t>(Cell_Key(Cx, Ry)));
      continue;
    }
    const int32_t Last = Cell_Key(Cx, R1);
    for (auto It = std::lower_bound(Segment_Keys.begin(), Segment_Keys.end(), Cell_Key(Cx, R0));
         It != Segment_Keys.end() && *It <= Last; ++It)
      Test(static_cast<size_t>(It - Segment_Keys.begin()));
  }
  return Result;
}

bool TFragments::Water_In_Cell(const TFloatPoint& P, TWater*& Water) const {
  Set_Err_Site(405012);
  const int32_t Cx = Cell_Of(P.X, Min_X, Cells_Per_X), Ry = Cell_Of(P.Y, Min_Y, Cells_Per_Y);
  if (Cx < 0 || Ry < 0 || Cx >= Cols || Ry >= Rows || Segment_First.empty()) return false;
  for (const TWater_Cells& W : Water_Cells)
    if (W.Covers(Cx, Ry) && W.Water->Mesh.Contains_Point(P)) {
      Water = W.Water;
      return true;
    }
  return false;
}
