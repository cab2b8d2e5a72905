/*
 * Tests cubic splines whose handles are offsets from their ends, the ring helpers that link, move
 * and copy four-spline rings, grid sizing from a texture's size, and warping points through a
 * ring. The warp tests check that points are clamped into the given bounds and written back in
 * place. They also check that straight rings map the bounds linearly, that a bulged edge pulls
 * nearby points onto its curve, and that bounds with no width still give finite output.
 */
#include "world/Spline_u.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each handle points a third of the way toward the other end, which makes the curve a straight
// line at even speed; for example, t = 0.25 gives (22.5, 7.5).
TSpline Straight(float AX, float AY, float BX, float BY) {
  return TSpline::Create_Points(AX, AY, (BX - AX) / 3, (BY - AY) / 3, BX, BY, (AX - BX) / 3,
                                (AY - BY) / 3);
}

// The ring of straight edges around the rectangle (L, T) - (R, B).
void Rect_Ring(TSpline* S, float L, float T, float R, float B) {
  // The ring runs top, right, bottom, left, and each spline ends where the next one starts.
  S[0] = Straight(L, T, R, T);
  S[1] = Straight(R, T, R, B);
  S[2] = Straight(R, B, L, B);
  S[3] = Straight(L, B, L, T);
  Link_Spline_Ring(S, 4);
}

void Expect_Near(const TFloatPoint& A, float X, float Y, float Tol = 1e-3f) {
  EXPECT_NEAR(A.X, X, Tol);
  EXPECT_NEAR(A.Y, Y, Tol);
}

TEST(Spline, EvaluateTable) {
  const TSpline Line = Straight(0, 0, 90, 30);
  // The control points are (0,0), (0,30), (30,30) and (30,0), so t = 0.5 gives ((0+0+90+30)/8,
  // (0+90+90+0)/8) = (15, 22.5).
  const TSpline Arch = TSpline::Create_Points(0, 0, 0, 30, 30, 0, 0, 30);
  struct Case {
    const TSpline* S;
    float T, X, Y;
  } Cases[] = {{&Line, 0, 0, 0},     {&Line, 1, 90, 30},    {&Line, 0.25f, 22.5f, 7.5f},
               {&Line, 0.5f, 45, 15}, {&Arch, 0, 0, 0},      {&Arch, 1, 30, 0},
               {&Arch, 0.5f, 15, 22.5f}};
  for (const Case& C : Cases) Expect_Near(C.S->Evaluate(C.T), C.X, C.Y, 1e-4f);
  EXPECT_EQ(Line.Value_A, 10.0f);
  EXPECT_EQ(TSpline().Value_A, 0.0f);
  EXPECT_EQ(TSpline().Subdivisions, 10);
}

TEST(Spline, RingHelpersRefuseEmptyInput) {
  TSpline S[4];
  Rect_Ring(S, 0, 0, 10, 10);
  EXPECT_EQ(S[0].Prev, &S[3]);
  EXPECT_EQ(S[3].Next, &S[0]);
  EXPECT_EQ(S[1].Next, &S[2]);
  // A count of zero or less, or a null pointer, returns false and leaves S unchanged, which the
  // S[1].P0 check confirms.
  EXPECT_FALSE(Link_Spline_Ring(S, 0));
  EXPECT_FALSE(Link_Spline_Ring(nullptr, 4));
  EXPECT_FALSE(Move_Splines(S, 0, 5, 5));
  EXPECT_FALSE(Copy_Splines(nullptr, S, 4));
  EXPECT_FALSE(Copy_Splines(S, S, -1));
  Expect_Near(S[1].P0, 10, 0);

  // Only the ends move; T0 keeps (0, 10/3) because handles are offsets.
  ASSERT_TRUE(Move_Splines(S, 4, 5, -2));
  Expect_Near(S[1].P0, 15, -2);
  Expect_Near(S[1].T0, 0, 10.0f / 3);  // handles are offsets
  TSpline T[4];
  Link_Spline_Ring(T, 4);
  S[2].Flag_B = 7;
  // The copy carries shape and flags but not the Prev and Next links.
  ASSERT_TRUE(Copy_Splines(S, T, 4));
  EXPECT_EQ(T[2].Flag_B, 7);
  EXPECT_EQ(T[0].Next, &T[1]);  // the target keeps its own links
}

// For finite sizes the expected counts match floor(|size| / 100) + 1, so 512 gives 6 and -250
// gives 3; NaN gives 1.
TEST(Spline, GridSizeForTexture) {
  struct Case {
    float W, H;
    int32_t Cols, Rows;
  } Cases[] = {{0, 0, 1, 1}, {99.9f, 100, 1, 2}, {-250, 512, 3, 6}, {NAN, 1e30f, 1, 10737419}};
  for (const Case& C : Cases) {
    int32_t Cols = 0, Rows = 0;
    Grid_Size_For_Texture(Cols, Rows, C.W, C.H);
    EXPECT_EQ(Cols, C.Cols) << C.W;
    EXPECT_EQ(Rows, C.Rows) << C.H;
  }
}

TEST(Spline, WarpTable) {
  // Points outside Bounds are clamped into it, and the clamped points are written back into Src
  // exactly (tolerance 0).
  const TFloatRect Bounds{0, 0, 100, 200};
  // Points inside, on the right and bottom edges, at the corners, and outside (clamped).
  const std::vector<TFloatPoint> Points = {{10, 20},  {55.5f, 133}, {100, 200}, {0, 0},
                                           {100, 37}, {64, 200},    {-5, 50},   {130, -9}};
  const std::vector<TFloatPoint> Clamped = {{10, 20},  {55.5f, 133}, {100, 200}, {0, 0},
                                            {100, 37}, {64, 200},    {0, 50},    {100, 0}};
  struct Case {
    const char* Name;
    float L, T, R, B;  // the ring's rectangle
    int32_t Cols, Rows;
  } Cases[] = {{"identity", 0, 0, 100, 200, 10, 10},
               {"identity, one cell", 0, 0, 100, 200, 1, 1},
               {"identity, no cells", 0, 0, 100, 200, 0, -3},
               {"moved", 50, -20, 150, 180, 7, 3},
               {"scaled", 0, 0, 200, 100, 4, 9}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSpline S[4];
    Rect_Ring(S, C.L, C.T, C.R, C.B);
    std::vector<TFloatPoint> Src = Points, Out(Points.size());
    Spline_Warp_Points(Src.data(), Out.data(), static_cast<int32_t>(Src.size()), S, C.Cols,
                       C.Rows, &Bounds);
    // A straight ring maps the bounds linearly; for example, "moved" sends (10, 20) to (60, 0),
    // and "scaled" uses SX = 2 and SY = 0.5.
    const float SX = (C.R - C.L) / 100, SY = (C.B - C.T) / 200;
    for (size_t I = 0; I < Points.size(); ++I) {
      Expect_Near(Src[I], Clamped[I].X, Clamped[I].Y, 0);
      Expect_Near(Out[I], C.L + Clamped[I].X * SX, C.T + Clamped[I].Y * SY, 2e-3f);
    }
  }
}

TEST(Spline, WarpFollowsCurvedEdges) {
  // Bulging the top edge upwards lifts the top row of the grid onto the curve; the bottom row
  // stays where it was.
  TSpline S[4];
  Rect_Ring(S, 0, 0, 100, 100);
  // Both handles rise by 60, so the top edge's midpoint sits at y = (3·-60 + 3·-60)/8 = -45, which
  // is below -40.
  S[0].T0 = {33.333f, -60};
  S[0].T1 = {-33.333f, -60};
  std::vector<TFloatPoint> Src = {{50, 0}, {50, 100}, {0, 0}, {100, 100}}, Out(4);
  Spline_Warp_Points(Src.data(), Out.data(), 4, S, 10, 10, nullptr);
  Expect_Near(Out[0], S[0].Evaluate(0.5f).X, S[0].Evaluate(0.5f).Y);
  EXPECT_LT(Out[0].Y, -40);
  Expect_Near(Out[1], 50, 100);
  Expect_Near(Out[2], 0, 0);

  std::vector<TFloatPoint> Grid;
  // Two by two cells give 3 × 3 points stored row by row, so Grid[1] is the top middle point and
  // Grid[8] is the bottom-right corner.
  Spline_Grid(S, 2, 2, Grid);
  ASSERT_EQ(Grid.size(), 9u);
  Expect_Near(Grid[1], Out[0].X, Out[0].Y);
  Expect_Near(Grid[8], 100, 100);
}

TEST(Spline, DegenerateBoundsWriteEveryPoint) {
  // Points on one vertical line give bounds with no width: every output is still written and
  // finite.
  TSpline S[4];
  Rect_Ring(S, 0, 0, 10, 10);
  // Out starts as NaN so that any point left unwritten fails the finiteness check.
  std::vector<TFloatPoint> Src = {{5, 0}, {5, 3}, {5, 10}}, Out(3, TFloatPoint{NAN, NAN});
  Spline_Warp_Points(Src.data(), Out.data(), 3, S, 10, 10, nullptr);
  for (const TFloatPoint& P : Out) {
    EXPECT_TRUE(std::isfinite(P.X));
    EXPECT_TRUE(std::isfinite(P.Y));
  }
  // A count of 0 must return without reading or writing any point.
  Spline_Warp_Points(Src.data(), Out.data(), 0, S, 10, 10, nullptr);  // nothing to do
}

}  // namespace
