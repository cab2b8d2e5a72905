#include "core/My_Geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(Geometry, Vectors) {
  float X = 0, Y = 0;
  Normalize_XY(X, Y);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 1);
  X = 3, Y = 4;
  Normalize_XY(X, Y);
  EXPECT_NEAR(X, 0.6f, 1e-6);
  EXPECT_NEAR(Y, 0.8f, 1e-6);
  X = 1, Y = 0;
  Rotate_XY(X, Y, static_cast<float>(M_PI / 2));
  EXPECT_NEAR(X, 0, 1e-6);
  EXPECT_NEAR(Y, -1, 1e-6);
  TFloatPoint R;
  // Direction of (1, 2), the halfway point; length 3, halfway between 2 and 4.
  Lerp_Direction({2, 0}, {0, 4}, R, 0.5f);
  EXPECT_NEAR(R.X, 3 / std::sqrt(5.0f), 1e-5);
  EXPECT_NEAR(R.Y, 6 / std::sqrt(5.0f), 1e-5);
}

TEST(Geometry, RectanglesAreInclusive) {
  TFloatRect R{0, 0, 10, 5};
  EXPECT_TRUE(Point_In_Rect({10, 2}, R));
  EXPECT_TRUE(Point_In_Rect_XY(R, 0, 5));
  EXPECT_FALSE(Point_In_Rect({10.001f, 2}, R));
  EXPECT_TRUE(Rects_Overlap(R, {10, 0, 20, 5}));
  EXPECT_FALSE(Rects_Overlap(R, {10.5f, 0, 20, 5}));
  // Far means more than the tolerance outside some edge: each edge at and just past it.
  const struct {
    TFloatPoint P;
    bool Far;
  } Far_Cases[] = {
      {{5, 2}, false},     {{11, 2}, false},     {{11.5f, 2}, true},  {{-1, 2}, false},
      {{-1.5f, 2}, true},  {{5, -1}, false},     {{5, -2}, true},     {{5, 6}, false},
      {{5, 6.5f}, true},   {{11, 6}, false},     {{-1.5f, -1.5f}, true},
  };
  for (const auto& C : Far_Cases)
    EXPECT_EQ(Point_Far_From_Rect(C.P, R, 1), C.Far) << C.P.X << ", " << C.P.Y;
}

TEST(Geometry, SidesSegmentsTriangles) {
  EXPECT_FALSE(Point_Side({0, 0}, {1, 1}, {0, 0}));
  EXPECT_TRUE(Point_Side({0, 0}, {0, 1}, {1, 0}));
  EXPECT_FALSE(Point_Side({0, 0}, {0, 1}, {-1, 0}));

  EXPECT_TRUE(Point_On_Segment({0, 0}, {2, 2}, {1, 1}));
  EXPECT_FALSE(Point_On_Segment({0, 0}, {2, 2}, {2, 2}));
  EXPECT_FALSE(Point_On_Segment({0, 0}, {2, 2}, {1, 1.0001f}));
  EXPECT_TRUE(Point_On_Segment({0, 0}, {4, 0}, {1, 0}));  // horizontal: the X quotients decide
  EXPECT_FALSE(Point_On_Segment({0, 0}, {4, 0}, {5, 0}));
  // Quotients equal in double precision but not in extended: not on the segment.
  EXPECT_FALSE(Point_On_Segment({-0x1.293262p+11f, -0x1.59e47ep+21f}, {-0x1.e698bp-4f, 0x1.c310bap+0f},
                                {-0x1.6f6f8cp+9f, -0x1.ab977ep+19f}));

  const TFloatPoint A{0, 0}, B{4, 0}, C{0, 4};
  for (bool Reverse : {false, true}) {
    const TFloatPoint& P = Reverse ? C : B;
    const TFloatPoint& Q = Reverse ? B : C;
    EXPECT_TRUE(Point_In_Triangle(A, P, Q, {0, 0}));
    EXPECT_FALSE(Point_In_Triangle_Strict(A, P, Q, {0, 0}));
    EXPECT_TRUE(Point_In_Triangle(A, P, Q, {2, 2}));  // on the long edge
    EXPECT_FALSE(Point_In_Triangle_Strict(A, P, Q, {2, 2}));
    EXPECT_TRUE(Point_In_Triangle_Strict(A, P, Q, {1, 1}));
    EXPECT_FALSE(Point_In_Triangle(A, P, Q, {3, 3}));
  }
}

// Points in line with an axis-parallel or slanted segment: inside it, on an end, and beyond
// either end, with the segment given in both directions; and points a hair beside it.
TEST(Geometry, PointsInLineWithASegment) {
  const struct {
    TFloatPoint A, B;
  } Segments[] = {
      {{0, 3}, {4, 3}},   // horizontal
      {{-2, 0}, {-2, 4}}, // vertical
      {{0, 0}, {4, 2}},   // slanted
  };
  // Positions along the segment (0 at A, 1 at B) and whether they lie strictly between.
  const struct {
    float T;
    bool On;
  } Along[] = {{-1, false}, {-0.25f, false}, {0, false}, {0.25f, true},
               {0.5f, true}, {1, false},      {1.25f, false}, {2, false}};
  for (const auto& S : Segments)
    for (bool Reverse : {false, true}) {
      const TFloatPoint& A = Reverse ? S.B : S.A;
      const TFloatPoint& B = Reverse ? S.A : S.B;
      for (const auto& C : Along) {
        const TFloatPoint P{A.X + (B.X - A.X) * C.T, A.Y + (B.Y - A.Y) * C.T};
        EXPECT_EQ(Point_On_Segment(A, B, P), C.On)
            << "(" << A.X << ", " << A.Y << ")-(" << B.X << ", " << B.Y << ") at " << C.T;
        // In line is on neither side, whatever the direction.
        EXPECT_FALSE(Point_Side(A, B, P)) << C.T;
        EXPECT_FALSE(Point_Side(B, A, P)) << C.T;
        if (!C.On) continue;
        // Beside the segment by a little, across it: off it, and on opposite sides.
        const float NX = -(B.Y - A.Y) * 0.001f, NY = (B.X - A.X) * 0.001f;
        const TFloatPoint Left{P.X + NX, P.Y + NY}, Right{P.X - NX, P.Y - NY};
        EXPECT_FALSE(Point_On_Segment(A, B, Left)) << C.T;
        EXPECT_FALSE(Point_On_Segment(A, B, Right)) << C.T;
        EXPECT_NE(Point_Side(A, B, Left), Point_Side(A, B, Right)) << C.T;
      }
    }
}

// A line through an axis-parallel segment's extension meets the edge only within its ends (ends
// included), on both sides and with the edge given either way round.
TEST(Geometry, LinesMeetEdgesWithinTheirEnds) {
  const struct {
    TFloatPoint P1, P2, Q1, Q2;
    bool Meets;
    TFloatPoint At;
  } Cases[] = {
      // Vertical lines across a slanted edge from (0, 0) to (4, 4).
      {{-1, 0}, {-1, 1}, {0, 0}, {4, 4}, false, {}},
      {{0, 0}, {0, 1}, {0, 0}, {4, 4}, true, {0, 0}},
      {{4, 0}, {4, 1}, {0, 0}, {4, 4}, true, {4, 4}},
      {{5, 0}, {5, 1}, {0, 0}, {4, 4}, false, {}},
      {{5, 0}, {5, 1}, {4, 4}, {0, 0}, false, {}},
      {{-1, 0}, {-1, 1}, {4, 4}, {0, 0}, false, {}},
      // Horizontal lines across it.
      {{0, -1}, {1, -1}, {0, 0}, {4, 4}, false, {}},
      {{0, 4}, {1, 4}, {4, 4}, {0, 0}, true, {4, 4}},
      {{0, 5}, {1, 5}, {0, 0}, {4, 4}, false, {}},
      {{0, 5}, {1, 5}, {4, 4}, {0, 0}, false, {}},
      // A slanted line across a vertical and a horizontal edge, and past their ends.
      {{0, 0}, {1, 1}, {2, 0}, {2, 4}, true, {2, 2}},
      {{0, 0}, {1, 1}, {2, 3}, {2, 4}, false, {}},
      {{0, 0}, {1, 1}, {2, -4}, {2, 1}, false, {}},
      {{0, 0}, {1, 1}, {0, 2}, {4, 2}, true, {2, 2}},
      {{0, 0}, {1, 1}, {3, 2}, {4, 2}, false, {}},
      {{0, 0}, {1, 1}, {-4, 2}, {1, 2}, false, {}},
  };
  for (const auto& C : Cases) {
    TFloatPoint R{-9, -9};
    EXPECT_EQ(Line_Edge_Intersection(C.P1, C.P2, C.Q1, C.Q2, R), C.Meets)
        << C.P1.X << "," << C.P1.Y << " " << C.Q1.X << "," << C.Q1.Y << "-" << C.Q2.X << "," << C.Q2.Y;
    if (!C.Meets) continue;
    EXPECT_EQ(R.X, C.At.X);
    EXPECT_EQ(R.Y, C.At.Y);
  }
}

TEST(Geometry, SegmentCrossings) {
  float X = -1, Y = -1;
  EXPECT_TRUE(Segment_Intersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, X, Y));
  EXPECT_EQ(X, 1);
  EXPECT_EQ(Y, 1);
  EXPECT_TRUE(Segments_Intersect_8(0, 0, 2, 2, 0, 2, 2, 0));
  EXPECT_FALSE(Segments_Intersect({0, 0}, {2, 2}, {0, 0}, {2, -2}));  // meeting at A
  EXPECT_FALSE(Segments_Intersect({0, 0}, {2, 0}, {1, 0}, {3, 0}));   // collinear overlap
  EXPECT_FALSE(Segments_Intersect({0, 0}, {1, 1}, {5, 0}, {6, 1}));   // far apart
  EXPECT_FALSE(Segments_Intersect({0, 0}, {1, 0}, {0, 1}, {1, 1}));   // parallel
  // A crossing of a line lying on an axis is on that line, even where the formula's rounding
  // would put it a hair beside a floor at y 0 or a wall at x 0.
  X = Y = -1;
  EXPECT_TRUE(Segment_Intersection({0.3f, -0.7f}, {0.37f, 1.9f}, {-10, 0}, {10, 0}, X, Y));
  EXPECT_EQ(Y, 0);
  EXPECT_TRUE(Segments_Intersect({-0.7f, 0.3f}, {1.9f, 0.37f}, {0, -10}, {0, 10}));
  // Without the box rejection the result is the same for a real crossing.
  X = Y = -1;
  EXPECT_TRUE(Segment_Intersection_Pair({0, 0}, {2, 2}, {0, 2}, {2, 0}, X, Y));
  EXPECT_EQ(X, 1);

  TFloatPoint R{-1, -1};
  EXPECT_TRUE(Line_Edge_Intersection({1, 0}, {1, 5}, {0, 0}, {2, 2}, R));
  EXPECT_EQ(R.X, 1);
  EXPECT_EQ(R.Y, 1);
  EXPECT_TRUE(Line_Edge_Intersection({0, 3}, {1, 3}, {0, 0}, {6, 6}, R));  // horizontal line
  EXPECT_EQ(R.X, 3);
  EXPECT_FALSE(Line_Edge_Intersection({1, 0}, {1, 5}, {2, 0}, {4, 2}, R));  // misses the edge
  // The line runs beyond its two points.
  EXPECT_TRUE(Line_Edge_Intersection({0, 0}, {1, 1}, {5, 0}, {5, 10}, R));
  EXPECT_EQ(R.Y, 5);
}

// Boxes that only touch (a segment ending exactly on a horizontal or a vertical one) are not
// apart: the crossing is the end point, on the other segment's line. One that starts there
// does not cross (N is 0 at A), nor does one that stops short of it.
TEST(Geometry, SegmentsWhoseBoxesOnlyTouch) {
  const struct {
    const char* Name;
    TFloatPoint A, B, C, D;
    bool Crosses;
    TFloatPoint At;
  } Cases[] = {
      {"ends on a floor from above", {1, -1}, {1, 0}, {0, 0}, {2, 0}, true, {1, 0}},
      {"ends on a floor from below", {1, 1}, {1, 0}, {0, 0}, {2, 0}, true, {1, 0}},
      {"a slope ends on a floor", {3, -2}, {1.5f, 0}, {0, 0}, {2, 0}, true, {1.5f, 0}},
      {"the floor as the moving segment", {0, 0}, {2, 0}, {1, -1}, {1, 0}, true, {1, 0}},
      {"ends on a wall", {-1, 1}, {0, 1}, {0, 0}, {0, 2}, true, {0, 1}},
      {"starts on the floor", {1, 0}, {1, -1}, {0, 0}, {2, 0}, false, {}},
      {"stops short of the floor", {1, -1}, {1, -0.001f}, {0, 0}, {2, 0}, false, {}},
      {"ends on the floor's line beyond it", {3, -1}, {3, 0}, {0, 0}, {2, 0}, false, {}},
  };
  for (const auto& C : Cases) {
    float X = -7, Y = -7;
    EXPECT_EQ(Segments_Intersect(C.A, C.B, C.C, C.D), C.Crosses) << C.Name;
    EXPECT_EQ(Segments_Intersect_8(C.A.X, C.A.Y, C.B.X, C.B.Y, C.C.X, C.C.Y, C.D.X, C.D.Y),
              C.Crosses)
        << C.Name;
    ASSERT_EQ(Segment_Intersection(C.A, C.B, C.C, C.D, X, Y), C.Crosses) << C.Name;
    if (!C.Crosses) continue;
    EXPECT_EQ(X, C.At.X) << C.Name;
    EXPECT_EQ(Y, C.At.Y) << C.Name;
  }
}

TEST(Geometry, TriangleUV) {
  const TFloatPoint A{0, 0}, B{3, 0}, C{0, 3}, UA{0, 0}, UB{1, 0}, UC{0, 1};
  TFloatPoint R;
  ASSERT_TRUE(Triangle_UV(A, B, C, UA, UB, UC, {1, 1}, R));
  EXPECT_NEAR(R.X, 1.0f / 3, 1e-6);
  EXPECT_NEAR(R.Y, 1.0f / 3, 1e-6);
  ASSERT_TRUE(Triangle_UV(A, B, C, UA, UB, UC, B, R));
  EXPECT_EQ(R.X, 1);
  ASSERT_TRUE(Triangle_UV(A, B, C, UA, UB, UC, {1.5f, 0}, R));  // on an edge
  EXPECT_NEAR(R.X, 0.5f, 1e-6);
  R = {7, 7};
  EXPECT_FALSE(Triangle_UV(A, B, C, UA, UB, UC, {5, 5}, R));
  EXPECT_EQ(R.X, 7);  // unchanged
}

TEST(Geometry, InterpolateOnEdgeEndPoint) {
  // The edge length is taken from unrounded differences, so the far end gets exactly UB.
  const TFloatPoint A{-0x1.ee1b0ep+0f, -0x1.c01cfep-1f}, B{-0x1.62cf1ap+7f, 0x1.247222p+1f};
  TFloatPoint R{9, 9};
  Interpolate_On_Edge(A, B, B, {0, 0}, {1, 1}, R);
  EXPECT_EQ(R.X, 1);
  EXPECT_EQ(R.Y, 1);
}

TEST(Geometry, CircularRange) {
  // A plain range leaves out both ends; a range that wraps (From not below To) holds both.
  const struct {
    float A, From, To;
    bool In;
  } Cases[] = {
      {355, 350, 10, true}, {5, 350, 10, true},   {10, 350, 10, true},  {350, 350, 10, true},
      {20, 350, 10, false}, {349, 350, 10, false}, {11, 350, 10, false}, {10, 10, 20, false},
      {15, 10, 20, true},   {20, 10, 20, false},  {10.5f, 10, 20, true}, {19.5f, 10, 20, true},
      {10, 10, 10, true},   {200, 10, 10, true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(In_Circular_Range(C.A, C.From, C.To), C.In) << C.A << " in " << C.From << ".." << C.To;
}

TEST(Geometry, PointArrays) {
  TFloatPoint P[3] = {{0, 0}, {4, 0}, {2, 6}};
  float X, Y;
  EXPECT_FALSE(Points_Centroid(nullptr, 3, X, Y));
  EXPECT_FALSE(Points_Centroid(P, 0, X, Y));
  TFloatRect None{9, 9, 9, 9};
  EXPECT_FALSE(Points_Bounds(P, 0, None));
  EXPECT_FALSE(Points_Reverse(P, -1));
  EXPECT_FALSE(Points_Translate(nullptr, 3, 1, 1));
  EXPECT_EQ(None.X1, 9);
  EXPECT_TRUE(Points_Rotate(P, 0, 1, 0, 0));  // checks nothing
  EXPECT_EQ(P[0].X, 0);
  ASSERT_TRUE(Points_Centroid(P, 3, X, Y));
  EXPECT_EQ(X, 2);
  EXPECT_EQ(Y, 2);
  TFloatRect R;
  ASSERT_TRUE(Points_Bounds(P + 2, 1, R));
  EXPECT_EQ(R.X1, 2);
  EXPECT_EQ(R.X2, 2);
  EXPECT_EQ(R.Y1, 6);
  ASSERT_TRUE(Points_Bounds(P, 3, R));
  EXPECT_EQ(R.X2, 4);
  EXPECT_EQ(R.Y2, 6);
  ASSERT_TRUE(Points_Reverse(P, 3));
  EXPECT_EQ(P[0].Y, 6);
  EXPECT_EQ(P[2].X, 0);
  ASSERT_TRUE(Points_Translate(P, 3, 1, -1));
  EXPECT_EQ(P[0].X, 3);
  ASSERT_TRUE(Points_Scale(P, 3, 2, 2, 3, 5));
  EXPECT_EQ(P[0].X, 3);
  EXPECT_EQ(P[0].Y, 5);
  TFloatPoint Q[1] = {{2, 1}};
  ASSERT_TRUE(Points_Rotate(Q, 1, static_cast<float>(M_PI), 1, 1));
  EXPECT_NEAR(Q[0].X, 0, 1e-6);
  EXPECT_NEAR(Q[0].Y, 1, 1e-6);
}

TEST(Geometry, EaseCurves) {
  EXPECT_EQ(Ease_In_Out(0), 0);
  EXPECT_EQ(Ease_In_Out(0.5f), 0.5f);
  EXPECT_EQ(Ease_In_Out(1), 1);
  EXPECT_EQ(Ease_Table[0], 0);
  EXPECT_EQ(Ease_Table[255], 1);
  // The upper half goes through Ease_Out_Sin's float result.
  EXPECT_EQ(Ease_Table[131], 0x1.0b0908p-1f);
  EXPECT_EQ(Ease_Table[141], 0x1.2a61cp-1f);
  EXPECT_NEAR(Ease_In(1), 1, 1e-7);
  EXPECT_NEAR(Ease_Out_Sin(1), 0, 1e-7);
  EXPECT_NEAR(Ease_In_Twice(0.5f), Ease_In(Ease_In(0.5f)), 0);
  for (int i = 1; i < 256; ++i) EXPECT_GE(Ease_Table[i], Ease_Table[i - 1]);
}

// Rotations and the ease-in curve give, bit for bit, the floats of their extended-precision
// results (which they work out in double where that tells the same float): over a sweep of
// angles and times, near every multiple of a quarter turn, and at values far out of range.
TEST(Geometry, RotationsAndEaseInAsInExtendedPrecision) {
  using LD = long double;
  const LD Pi = 3.141592653589793238462643383279502884L;
  auto Same = [](float A, float B) {
    return (std::isnan(A) && std::isnan(B)) || std::bit_cast<uint32_t>(A) == std::bit_cast<uint32_t>(B);
  };
  std::vector<float> Values = {0.0f, -0.0f, 1e-45f, 1e-30f, 1e-7f, 0.5f, 1.0f, 1e10f, 1e30f,
                               -1e30f, INFINITY, -INFINITY, NAN, 3.4e38f};
  for (int K = -8; K <= 8; ++K) {
    float A = static_cast<float>(K * Pi / 4);
    for (int I = 0; I < 8; ++I, A = std::nextafter(A, INFINITY)) Values.push_back(A);
  }
  uint32_t Seed = 99;
  for (int I = 0; I < 200000; ++I) {
    Seed = Seed * 1664525u + 1013904223u;
    Values.push_back(static_cast<float>((Seed >> 8) * 0x1p-24L * 16 - 8));
  }
  int Bad = 0;
  for (float A : Values) {
    float X = 1.5f, Y = -0.25f;
    Rotate_XY(X, Y, A);
    float RX = 1.5f, RY = -0.25f;
    Rotate_Sin_Cos(RX, RY, static_cast<float>(std::sin(LD(A))), static_cast<float>(std::cos(LD(A))));
    const float T = A / 8;  // -1 .. 1 for the sweep
    const float E = static_cast<float>(1 - std::cos(LD(T) * Pi / 2));
    if (!Same(X, RX) || !Same(Y, RY) || !Same(Ease_In(T), E)) {
      if (++Bad < 5) ADD_FAILURE() << "differs at " << std::hexfloat << A;
    }
  }
  EXPECT_EQ(Bad, 0);
}

}  // namespace
