#include "world/Fragments_u.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/Numbers.h"
#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Water_u.h"

namespace {

TCollisionSegment Seg(float AX, float AY, float BX, float BY) {
  TCollisionSegment S;
  S.A = {AX, AY};
  S.B = {BX, BY};
  S.Min_X = std::min(AX, BX);
  S.Max_X = std::max(AX, BX);
  S.Min_Y = std::min(AY, BY);
  S.Max_Y = std::max(AY, BY);
  return S;
}

int Cells_Holding(const TFragments& G, const TCollisionSegment* S) {
  int N = 0;
  for (int32_t C = 0; C < G.Cols; ++C)
    for (int32_t R = 0; R < G.Rows; ++R)
      for (const TCollisionSegment* X : G.Cell_Segments(C, R)) N += X == S;
  return N;
}

TEST(Fragments, GridSizeFromBounds) {
  struct Case {
    float W, H;
    int32_t Cols, Rows;
  } Cases[] = {{19, 19, 1, 1}, {20, 40, 1, 2}, {41, 100, 2, 5}, {0, 100, 1, 5}};
  for (const Case& C : Cases) {
    std::vector<TCollisionSegment> S = {Seg(0, 0, C.W, C.H)};
    TFragments G;
    G.Build(S.data(), 1, nullptr, 0);
    EXPECT_EQ(G.Cols, C.Cols) << C.W;
    EXPECT_EQ(G.Rows, C.Rows) << C.H;
    EXPECT_EQ(G.Col_Borders.size(), size_t(C.Cols + 1));
    EXPECT_EQ(G.Col_Borders.front(), 0.0f);
    EXPECT_EQ(G.Col_Borders.back(), C.W);
  }
}

// A point's cell is (V - Min) x cells per unit in long double, cut toward zero and held to
// int32: on cell borders and a float either side of them, on grids of awkward scale, far out
// and for values that are no numbers.
TEST(Fragments, CellOfAPointIsTheExtendedOne) {
  struct TGrid {
    float Min, Per;
  } Grids[] = {{0, 0.05f}, {-1234.5f, 0.05f}, {3.3f, 0.0371f}, {-1e7f, 3.1e-5f}, {7e-3f, 1.7e3f},
               {0, 1e-30f}, {-2.5f, 1e9f},
               // 2^23 lies 2^-31 + 2^-54 short of cell 2^23 + 1: in double the difference
               // rounds to 2^23 and the product to that cell.
               {0x1p-31f, 1 + 0x1p-23f}};
  std::mt19937 R(5);
  for (const TGrid& Gr : Grids) {
    TFragments G;
    G.Min_X = G.Min_Y = Gr.Min;
    G.Cells_Per_X = G.Cells_Per_Y = Gr.Per;
    std::vector<float> Values = {Gr.Min, -0.0f, 0.0f, 1e-45f, -1e-45f, 3e38f, -3e38f, INFINITY,
                                 -INFINITY, NAN, 0x1p23f, 0x1p22f, -0x1p23f};
    for (int64_t K = -40; K <= 4000; K += K < 40 ? 1 : 97) {
      // The border K cells from Min, and the floats either side of it.
      const float B = static_cast<float>(Gr.Min + K / static_cast<long double>(Gr.Per));
      for (float V : {B, std::nextafter(B, -INFINITY), std::nextafter(B, INFINITY)}) Values.push_back(V);
    }
    for (int I = 0; I < 2000; ++I) {
      const uint32_t Bits = R();
      float V;
      std::memcpy(&V, &Bits, 4);
      Values.push_back(V);
      Values.push_back(Gr.Min + float(R() % 2000000) * 0.01f - 10000);
    }
    for (const float V : Values) {
      const int32_t Want = Checked_Trunc((static_cast<long double>(V) - Gr.Min) * Gr.Per, INT32_MIN, INT32_MAX);
      ASSERT_EQ(G.Col_Of(V), Want) << V << " on the grid from " << Gr.Min << ", " << Gr.Per << " cells a unit";
      ASSERT_EQ(G.Row_Of(V), Want) << V;
    }
  }
}

TEST(Fragments, SegmentEndingOnABorderIsInBothCells) {
  // A 100 x 100 level: 5 x 5 cells of 20; the segment ends on the border x = 40.
  std::vector<TCollisionSegment> S = {Seg(0, 0, 100, 100), Seg(30, 10, 40, 10)};
  TFragments G;
  G.Build(S.data(), 2, nullptr, 0);
  ASSERT_EQ(G.Cols, 5);
  int In = 0;
  for (const TCollisionSegment* X : G.Cell_Segments(1, 0)) In += X == &S[1];
  for (const TCollisionSegment* X : G.Cell_Segments(2, 0)) In += X == &S[1];
  EXPECT_EQ(In, 2);
  EXPECT_EQ(Cells_Holding(G, &S[1]), 2);
}

TEST(Fragments, NearestHitAndSkipFlags) {
  std::vector<TCollisionSegment> S = {Seg(0, 0, 200, 200), Seg(50, 0, 50, 200), Seg(120, 0, 120, 200)};
  S[0].Vuxters_Fly_Through = 1;  // the diagonal is passable for figures only
  TFragments G;
  G.Build(S.data(), 3, nullptr, 0);
  float HX, HY;
  TCollisionSegment* Hit = nullptr;
  // Leftwards from 190: the wall at 120 is nearer than the one at 50.
  ASSERT_TRUE(G.Segment_Hit(HX, HY, 190, 100, 10, 100, Hit, true, false));
  EXPECT_EQ(Hit, &S[2]);
  EXPECT_FLOAT_EQ(HX, 120);
  // Figures skip the diagonal; particles do not.
  ASSERT_TRUE(G.Segment_Hit(HX, HY, 60, 100, 110, 100, Hit, false, true));
  EXPECT_EQ(Hit, &S[0]);
  EXPECT_FALSE(G.Segment_Hit(HX, HY, 60, 100, 110, 100, Hit, true, false));
  // A zero-length query on a segment still tests its cell.
  Hit = nullptr;
  G.Segment_Hit(HX, HY, 50, 100, 50, 100, Hit, true, false);
  // Far outside the grid: clamped into the border cells, no crash.
  EXPECT_FALSE(G.Segment_Hit(HX, HY, -1e9f, -1e9f, -1e9f + 1, -1e9f, Hit, false, false));
}

TEST(Fragments, DegenerateAndHostileExtents) {
  const float Inf = std::numeric_limits<float>::infinity();
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Name;
    std::vector<TCollisionSegment> S;
  } Cases[] = {
      {"no segment", {}},
      {"all share one x", {Seg(30, 0, 30, 500), Seg(30, 500, 30, 900)}},
      {"a point", {Seg(5, 5, 5, 5)}},
      {"very large", {Seg(-3e7f, -2e7f, 3e7f, 2e7f), Seg(0, 0, 10, 10)}},
      {"infinite", {Seg(0, 0, Inf, 10)}},
      {"not a number", {Seg(NaN, 0, 10, NaN)}},
  };
  for (Case& C : Cases) {
    TFragments G;
    G.Build(C.S.data(), static_cast<int32_t>(C.S.size()), nullptr, 0);
    EXPECT_GE(G.Cols, 1) << C.Name;
    EXPECT_GE(G.Rows, 1) << C.Name;
    EXPECT_LE(int64_t(G.Cols) * G.Rows, TFragments::Max_Cells) << C.Name;
    EXPECT_EQ(G.Cell_Count(), int64_t(G.Cols) * G.Rows) << C.Name;
    float HX, HY;
    TCollisionSegment* Hit = nullptr;
    G.Segment_Hit(HX, HY, -100, 200, 100, 200, Hit, false, false);
    G.Segment_Hit(HX, HY, NaN, 0, 0, Inf, Hit, false, false);
    TWater* W = nullptr;
    EXPECT_FALSE(G.Water_At({1, 1}, W)) << C.Name;
    EXPECT_FALSE(G.Water_At({NaN, NaN}, W)) << C.Name;
  }
  // A vertical wall is still hit across its shared x.
  std::vector<TCollisionSegment> S = {Seg(30, 0, 30, 500)};
  TFragments G;
  G.Build(S.data(), 1, nullptr, 0);
  float HX, HY;
  TCollisionSegment* Hit = nullptr;
  ASSERT_TRUE(G.Segment_Hit(HX, HY, 0, 250, 60, 250, Hit, false, false));
  EXPECT_FLOAT_EQ(HX, 30);
  // The very large level still finds a crossing.
  std::vector<TCollisionSegment> Big = {Seg(-3e7f, -2e7f, 3e7f, 2e7f), Seg(1000, -5000, 1000, 5000)};
  TFragments GB;
  GB.Build(Big.data(), 2, nullptr, 0);
  ASSERT_TRUE(GB.Segment_Hit(HX, HY, 900, 0, 1100, 0, Hit, false, false));
  EXPECT_EQ(Hit, &Big[1]);
}

// A segment is listed, in level order, in exactly the cells of its range it touches (an end
// inside, or an edge crossed; every cell of a range one cell wide or high), however far it
// reaches: short segments of every slope, segments ending on borders, and segments across a
// grid widened to its cap by a damaged level.
TEST(Fragments, SegmentsAreListedWhereTheyTouch) {
  uint32_t Seed = 77;
  auto Next = [&](float Lo, float Hi) {
    Seed = Seed * 1664525u + 1013904223u;
    return Lo + (Hi - Lo) * float(Seed >> 8) / float(1 << 24);
  };
  std::vector<TCollisionSegment> Short;
  for (int I = 0; I < 300; ++I) {
    const float X = Next(0, 2000), Y = Next(0, 1500);
    Short.push_back(Seg(X, Y, X + Next(-90, 90), Y + Next(-90, 90)));
  }
  Short.push_back(Seg(0, 0, 2000, 1500));
  Short.push_back(Seg(40, 40, 80, 60));   // both ends on borders
  Short.push_back(Seg(100, 7, 1900, 9));  // long and nearly flat
  Short.push_back(Seg(7, 100, 9, 1400));  // long and nearly upright
  struct TCase {
    const char* Name;
    std::vector<TCollisionSegment> S;
  } Cases[] = {
      {"short segments of every slope", Short},
      {"a diagonal to the far corner of the world",
       {Seg(0, 0, 1e7f, 1e7f), Seg(0, 0, 10, 10), Seg(5e6f, 0, 0, 4e6f), Seg(1e7f, 3, 2, 1e7f)}},
      {"far apart", {Seg(-1e7f, 0, -1e7f + 30, 25), Seg(1e7f, 5, 1e7f - 40, 0), Seg(0, -1e7f, 3, 1e7f)}},
  };
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFragments G;
    G.Build(C.S.data(), int32_t(C.S.size()), nullptr, 0);
    ASSERT_LE(G.Cell_Count(), TFragments::Max_Cells);
    for (const TCollisionSegment& S : C.S) {
      auto Clamped = [](int32_t V, int32_t Hi) { return std::clamp(V, 0, Hi); };
      const int32_t C0 = Clamped(G.Col_Of(S.Min_X), G.Cols - 1), C1 = Clamped(G.Col_Of(S.Max_X), G.Cols - 1);
      const int32_t R0 = Clamped(G.Row_Of(S.Min_Y), G.Rows - 1), R1 = Clamped(G.Row_Of(S.Max_Y), G.Rows - 1);
      const bool Straight = C0 == C1 || R0 == R1;
      auto End_Cell = [&](const TFloatPoint& P, int32_t Cx, int32_t Ry) {
        return Clamped(G.Col_Of(P.X), G.Cols - 1) == Cx && Clamped(G.Row_Of(P.Y), G.Rows - 1) == Ry;
      };
      int Expected = 0;
      for (int32_t Cx = C0; Cx <= C1; ++Cx)
        for (int32_t Ry = R0; Ry <= R1; ++Ry) {
          const bool Touches = Straight || End_Cell(S.A, Cx, Ry) || End_Cell(S.B, Cx, Ry) ||
                               G.Segment_Touches_Cell(S, Cx, Ry);
          int Held = 0;
          for (const TCollisionSegment* X : G.Cell_Segments(Cx, Ry)) Held += X == &S;
          ASSERT_EQ(Held, Touches ? 1 : 0) << "cell " << Cx << "," << Ry;
          Expected += Touches;
        }
      EXPECT_EQ(Cells_Holding(G, &S), Expected);
    }
    // Level order within a cell.
    for (int32_t Cx = 0; Cx < G.Cols; Cx += 7)
      for (int32_t Ry = 0; Ry < G.Rows; Ry += 5) {
        const auto List = G.Cell_Segments(Cx, Ry);
        EXPECT_TRUE(std::is_sorted(List.begin(), List.end()));
      }
  }
}

// A water is listed in every cell of its bounds, a huge one too, in level order.
TEST(Fragments, WatersCoverTheirBounds) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  Add_Outline_Object(L, {{0, 0}, {400, 0}, {400, 300}, {0, 300}});
  TWater* Small = Add_Box_Water(L, 100, 150, 300, 280);
  TWater* Huge = Add_Box_Water(L, -1e7f, -1e7f, 1e7f, 1e7f);
  L.Build_Collision_Segments();
  const TFragments& G = *L.Grid;
  EXPECT_GT(G.Cell_Count(), TFragments::Max_Cells / 2);  // widened to the cap
  EXPECT_LE(G.Cell_Count(), TFragments::Max_Cells);
  const auto Far = G.Cell_Waters(0, 0);
  ASSERT_EQ(Far.size(), 1u);
  EXPECT_EQ(Far[0], Huge);
  const auto Middle = G.Cell_Waters(G.Col_Of(200), G.Row_Of(200));
  ASSERT_EQ(Middle.size(), 2u);
  EXPECT_EQ(Middle[0], Small);
  EXPECT_EQ(Middle[1], Huge);
  TWater* Found = nullptr;
  EXPECT_TRUE(L.Water_At(Found, 200, 200));
  EXPECT_EQ(Found, Small);
}

TEST(Fragments, WaterAtThroughTheLevel) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  Add_Outline_Object(L, {{0, 0}, {400, 0}, {400, 300}, {0, 300}});
  TWater* W = Add_Box_Water(L, 100, 150, 300, 280);
  L.Build_Collision_Segments();
  TWater* Found = nullptr;
  EXPECT_TRUE(L.Water_At(Found, 200, 200));
  EXPECT_EQ(Found, W);
  Found = nullptr;
  EXPECT_FALSE(L.Water_At(Found, 50, 200));  // in the grid, outside the water
  EXPECT_FALSE(L.Water_At(Found, -500, 200));  // outside the grid
  EXPECT_EQ(Found, nullptr);
}

}  // namespace
