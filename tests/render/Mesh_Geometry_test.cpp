// Mesh geometry: triangulation, subdivision, builders, texture coordinates, light cells, warping
// and the container's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/My_Geometry.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Mesh_Fixtures.h"

namespace {

using Pts = std::vector<TFloatPoint>;

// Gives half the cross product, computed in double. It is positive when A, B, C turn the same way
// as the test outlines. For example, (0,0), (10,0), (0,10) gives 0.5 x (10 x 10 - 0 x 0) = 50.
double Tri_Area(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C) {
  return 0.5 *
         ((double(B.X) - A.X) * (double(C.Y) - A.Y) - (double(C.X) - A.X) * (double(B.Y) - A.Y));
}

// Copies the triangle indices into arrays so whole meshes can be compared with EXPECT_EQ.
std::vector<std::array<int, 3>> Tris(const TMesh& M) {
  std::vector<std::array<int, 3>> Out;
  for (int i = 0; i < M.Triangle_Count; ++i)
    Out.push_back({M.Triangles[i].A, M.Triangles[i].B, M.Triangles[i].C});
  return Out;
}

// Every triangle keeps the outline's turn, the areas add up to the outline's, and sample points
// inside the outline lie in exactly one triangle.
void Expect_Exact_Cover(const TMesh& M, const Pts& Outline) {
  // Cutting ears from a ring of n points adds no points, so it must give exactly n - 2 triangles.
  ASSERT_EQ(M.Triangle_Count, int(Outline.size()) - 2);
  double Sum = 0;
  for (auto& T : Tris(M)) {
    double A = Tri_Area(M.Vertices[T[0]], M.Vertices[T[1]], M.Vertices[T[2]]);
    EXPECT_GT(A, 0) << "a triangle turns against the outline";
    Sum += A;
  }
  // The tolerance is relative to the outline's area, but never below 1e-3 absolute.
  EXPECT_NEAR(Sum, Polygon_Area(Outline), 1e-3 * std::max(1.0, Polygon_Area(Outline)));
  TFloatRect B;
  Points_Bounds(Outline.data(), int(Outline.size()), B);
  // The samples start 0.37 and 0.41 inside the bounds and step by 1/23 and 1/29 of its size, so
  // they seldom land on an edge. The strict test counts nothing on an edge, so an inside point
  // must lie in exactly one triangle.
  for (double Y = B.Y1 + 0.37; Y < B.Y2; Y += (B.Y2 - B.Y1) / 23.0)
    for (double X = B.X1 + 0.41; X < B.X2; X += (B.X2 - B.X1) / 29.0) {
      TFloatPoint P{float(X), float(Y)};
      int Hits = 0;
      for (auto& T : Tris(M))
        Hits += Point_In_Triangle_Strict(M.Vertices[T[0]], M.Vertices[T[1]], M.Vertices[T[2]], P);
      EXPECT_LE(Hits, 1) << X << "," << Y;
      if (Point_In_Polygon(Outline, P)) {
        EXPECT_EQ(Hits, 1) << X << "," << Y;
      }
    }
}

TEST(Mesh_Triangulate, Outlines_Are_Covered_Exactly_Once) {
  struct TCase {
    const char* Name;
    Pts Outline;
  } Cases[] = {
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}},
      {"hexagon", Regular_Outline(6, 50, 100, 100)},
      {"circle of 64", Regular_Outline(64, 200, 0, 0)},
      {"L", {{0, 0}, {10, 0}, {10, 20}, {30, 20}, {30, 30}, {0, 30}}},
      {"U", {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 0}, {30, 0}, {30, 30}, {0, 30}}},
      {"comb", Comb_Outline(6)},
      {"spiral", Spiral_Outline(2.5, 40)},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_GT(Polygon_Area(C.Outline), 0);
    TMesh M(nullptr, nullptr);
    M.Set_Outline(C.Outline.data(), int(C.Outline.size()));
    ASSERT_TRUE(M.Triangulate());
    Expect_Exact_Cover(M, C.Outline);
    // Triangulation keeps the ring as one edge record per outline side.
    EXPECT_EQ(M.Edge_Count, int(C.Outline.size()));
  }
}

// The key is the squared distance from a node to the node two ahead. For the kite the keys are
// 400, 100, 400, 100. Built from node 0, the list is [3, 1, 0, 2], because equal or smaller keys
// go to the front. So the ear 3-0-1 is cut first. In the square all keys are 200, giving [3, 2, 1,
// 0]. After the cut, the keys are 3: 100, 1: 200, 2: 100, and the list [2, 3, 1] yields 2-3-1.
TEST(Mesh_Triangulate, Candidate_Order_On_Small_Cases) {
  struct TCase {
    const char* Name;
    Pts Outline;
    std::vector<std::array<int, 3>> Expected;
  } Cases[] = {
      // Equal diagonals: the latest node at the smallest key comes first, closing 3-1.
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 0, 1}, {2, 3, 1}}},
      // The shorter diagonal 1-3 is cut first.
      {"kite", {{0, 5}, {10, 0}, {20, 5}, {10, 10}}, {{3, 0, 1}, {1, 2, 3}}},
      {"rectangle", {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{3, 0, 1}, {2, 3, 1}}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMesh M(nullptr, nullptr);
    M.Set_Outline(C.Outline.data(), int(C.Outline.size()));
    ASSERT_TRUE(M.Triangulate());
    EXPECT_EQ(Tris(M), C.Expected);
  }
}

// The candidate list built literally, one sorted insertion at a time, on star-shaped outlines of
// integer points (many equal keys): the triangulation must cut the same ears in the same order.
std::vector<std::array<int, 3>> Literal_Triangulation(const Pts& P) {
  const int N = int(P.size());
  std::vector<int> Next(N), Prev(N);
  std::vector<float> Key(N);
  for (int i = 0; i < N; ++i) Next[i] = (i + 1) % N, Prev[i] = (i + N - 1) % N;
  auto Update = [&](int A) {
    const TFloatPoint &X = P[A], &Y = P[Next[Next[A]]];
    long double DX = (long double)Y.X - X.X, DY = (long double)Y.Y - X.Y;
    // The key is computed in long double and then rounded to float, so equal integer distances
    // give exactly equal keys.
    Key[A] = float(DX * DX + DY * DY);
  };
  for (int i = 0; i < N; ++i) Update(i);
  auto Valid = [&](int A, int B, int C) {
    if (P[A].Y == P[B].Y && P[B].Y == P[C].Y) return false;
    if (P[A].X == P[B].X && P[B].X == P[C].X) return false;
    if (Point_Side(P[A], P[B], P[C]) || Point_Side(P[B], P[C], P[A]) ||
        Point_Side(P[C], P[A], P[B]))
      return false;
    for (int i = 0; i < N; ++i)
      if (i != A && i != B && i != C && Point_In_Triangle_Strict(P[A], P[B], P[C], P[i]))
        return false;
    return true;
  };
  std::vector<std::array<int, 3>> Out;
  int A = 0, Left = N;
  while (int(Out.size()) < N - 2) {
    std::vector<int> List;
    int Node = A;
    for (int k = 0; k < Left; ++k, Node = Next[Node]) {
      // A key that is not larger than the head's goes in front, so among equal keys the node
      // reached later comes first. Any other node goes after the last entry whose key is not
      // larger than its own.
      if (List.empty() || Key[Node] <= Key[List[0]]) {
        List.insert(List.begin(), Node);
        continue;
      }
      size_t After = 0;
      for (size_t j = 0; j < List.size(); ++j)
        if (Key[List[j]] <= Key[Node]) After = j;
      List.insert(List.begin() + After + 1, Node);
    }
    int Found = -1;
    for (int C : List)
      if (Valid(C, Next[C], Next[Next[C]])) {
        Found = C;
        break;
      }
    if (Found < 0) break;
    A = Found;
    int B = Next[A], C = Next[B];
    Out.push_back({A, B, C});
    // Cutting B changes the node two ahead for both A and its predecessor, so only those two keys
    // are recomputed. The next list is walked from A.
    Next[A] = C;
    Prev[C] = A;
    --Left;
    Update(A);
    Update(Prev[A]);
  }
  return Out;
}

TEST(Mesh_Triangulate, Same_Ears_As_The_Literal_Candidate_List) {
  // The fixed seed makes the rounds repeat. There are 5 to 34 points at radius 4 to 7, rounded to
  // integers, which yields many equal keys.
  RandSeed = 77;
  int Checked = 0;
  for (int Round = 0; Round < 60; ++Round) {
    int N = 5 + Random(30);
    Pts O;
    for (int i = 0; i < N; ++i) {
      double A = 2 * M_PI * i / N, R = 4 + Random(4);
      O.push_back({float(std::lround(R * std::cos(A))), float(std::lround(R * std::sin(A)))});
    }
    // Rounding can repeat a point or fold the ring: keep the rings that stay simple.
    bool Simple = true;
    for (int i = 0; i < N && Simple; ++i)
      for (int j = i + 1; j < N; ++j)
        if (O[i].X == O[j].X && O[i].Y == O[j].Y) Simple = false;
    if (!Simple || Polygon_Area(O) <= 0) continue;
    SCOPED_TRACE(Round);
    TMesh M(nullptr, nullptr);
    M.Set_Outline(O.data(), N);
    auto Expected = Literal_Triangulation(O);
    // Success must be reported exactly when the literal list reached N - 2 ears. Only the common
    // prefix is compared, because a failed triangulation can hold a different number of triangles.
    EXPECT_EQ(M.Triangulate(), int(Expected.size()) == N - 2);
    auto Got = Tris(M);
    Got.resize(std::min(Got.size(), Expected.size()));
    EXPECT_EQ(Got, Expected);
    ++Checked;
  }
  // More than 30 rounds must survive the filter, so the comparison cannot pass on an almost empty
  // set.
  EXPECT_GT(Checked, 30);
}

TEST(Mesh_Triangulate, Degenerate_Outlines) {
  struct TCase {
    const char* Name;
    Pts Outline;
  } Cases[] = {
      {"empty", {}},
      {"two points", {{0, 0}, {1, 1}}},
      {"flat", {{0, 0}, {5, 0}, {10, 0}}},
      {"against the turn", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMesh M(nullptr, nullptr);
    M.Set_Outline(C.Outline.data(), int(C.Outline.size()));
    EXPECT_FALSE(M.Triangulate());
  }
  // More points than 16-bit indices reach.
  TMesh Big(nullptr, nullptr);
  // Max_Mesh_Vertices + 1 points cannot be indexed. Triangulate fails and leaves no vertices.
  Pts Many = Regular_Outline(Max_Mesh_Vertices + 1, 1e5f, 0, 0);
  Big.Set_Outline(Many.data(), int(Many.size()));
  EXPECT_FALSE(Big.Triangulate());
  EXPECT_EQ(Big.Vertex_Count, 0);
}

TEST(Mesh_Triangulate, Three_Points_On_A_Horizontal_Line_Never_Form_An_Ear) {
  // The three points on y = 0 must never be cut as one ear, but the ring of five must still be
  // covered.
  Pts O = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  TMesh M(nullptr, nullptr);
  M.Set_Outline(O.data(), 5);
  ASSERT_TRUE(M.Triangulate());
  for (auto& T : Tris(M))
    EXPECT_FALSE(M.Vertices[T[0]].Y == 0 && M.Vertices[T[1]].Y == 0 && M.Vertices[T[2]].Y == 0);
  Expect_Exact_Cover(M, O);
}

// --- Subdivision -------------------------------------------------------------------------------

TMesh* Square(TMesh& M, float S = 10) {
  Pts O = {{0, 0}, {S, 0}, {S, S}, {0, S}};
  M.Set_Outline(O.data(), 4);
  EXPECT_TRUE(M.Triangulate());
  return &M;
}

TEST(Mesh_Subdivide, Limits_And_Shared_Midpoints) {
  {
    SCOPED_TRACE("max edge equal to the longest edge");
    TMesh M(nullptr, nullptr);
    Square(M, 3);
    // Only edges longer than the limit are split. With side 3, the diagonal is exactly sqrt(18),
    // so nothing changes.
    M.Subdivide(float(std::sqrt(18.0L)));  // the diagonal
    EXPECT_EQ(M.Triangle_Count, 2);
    EXPECT_EQ(M.Vertex_Count, 4);
  }
  {
    SCOPED_TRACE("diagonal split once, midpoint shared");
    TMesh M(nullptr, nullptr);
    Square(M);
    // At a limit of 12, the sides (10) stay whole and the diagonal (about 14.1) is split once.
    // Both triangles share the new point 4 at (5, 5), so there are 5 points and 4 triangles.
    M.Subdivide(12);
    EXPECT_EQ(M.Triangle_Count, 4);
    EXPECT_EQ(M.Vertex_Count, 5);
    EXPECT_FLOAT_EQ(M.Vertices[4].X, 5);
    EXPECT_FLOAT_EQ(M.Vertices[4].Y, 5);
    EXPECT_EQ(M.Edge_Count, 4);  // the diagonal is inside: the ring is unchanged
  }
  {
    SCOPED_TRACE("sides split: the ring takes the midpoints");
    TMesh M(nullptr, nullptr);
    Square(M);
    // At a limit of 6, every side of 10 is halved into 5. The ring takes the 4 midpoints and has 8
    // records, and no edge may exceed 6.
    M.Subdivide(6);
    double Sum = 0;
    for (auto& T : Tris(M)) {
      const TFloatPoint &A = M.Vertices[T[0]], &B = M.Vertices[T[1]], &C = M.Vertices[T[2]];
      for (auto [P, Q] : {std::pair{A, B}, {B, C}, {C, A}})
        EXPECT_LE(std::hypot(P.X - Q.X, P.Y - Q.Y), 6.0 + 1e-6);
      Sum += Tri_Area(A, B, C);
    }
    EXPECT_NEAR(Sum, 100, 1e-4);
    ASSERT_EQ(M.Edge_Count, 8);
    // Walk the ring: every record once, Prev the inverse of Next.
    std::set<int> Seen;
    int E = 0;
    for (int i = 0; i < M.Edge_Count; ++i) {
      Seen.insert(E);
      EXPECT_EQ(M.Edges[M.Edges[E].Next].Prev, E);
      E = M.Edges[E].Next;
    }
    EXPECT_EQ(E, 0);
    EXPECT_EQ(Seen.size(), 8u);
    // Outline_From_Edges reads Deformed, so the rest points are copied there first. The ring is
    // then read from (0, 0) along the top.
    M.Set_Deformed_Count(M.Vertex_Count);
    std::copy(M.Vertices, M.Vertices + M.Vertex_Count, M.Deformed);
    M.Outline_From_Edges();
    Pts Expected = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    ASSERT_EQ(M.Outline_Count, 8);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(M.Outline[i].X, Expected[i].X) << i;
      EXPECT_EQ(M.Outline[i].Y, Expected[i].Y) << i;
    }
  }
  {
    SCOPED_TRACE("a tiny edge limit stops at the vertex cap");
    TMesh M(nullptr, nullptr);
    Square(M, 1000);
    // A limit of 0.5 on a side of 1000 would need far more points than the cap allows. Subdividing
    // must stop at Max_Mesh_Vertices with every index still valid.
    M.Subdivide(0.5f);
    EXPECT_LE(M.Vertex_Count, Max_Mesh_Vertices);
    for (auto& T : Tris(M))
      for (int I : T) EXPECT_LT(I, M.Vertex_Count);
  }
  {
    SCOPED_TRACE("zero and NaN limits do nothing");
    TMesh M(nullptr, nullptr);
    Square(M);
    M.Subdivide(0);
    M.Subdivide(NAN);
    EXPECT_EQ(M.Triangle_Count, 2);
  }
}

// Outlines from damaged files: points that are no number are refused, a limit below a unit is
// raised to one, and repeated points, whose splits land on vertices already made, stop at the
// triangle cap. Every index stays within the vertices.
TEST(Mesh_Subdivide, Damaged_Outlines_Finish_Bounded) {
  const float Nan = std::nanf(""), Inf = INFINITY;
  struct TCase {
    const char* Name;
    Pts Outline;
    float Limit;
    bool Triangulated;
    int32_t Vertices, Triangles;  // -1: only bounded
  } Cases[] = {
      {"a point that is no number", {{0, 0}, {Nan, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 30, false, 0, 0},
      {"an infinite point", {{0, 0}, {1000, 0}, {1000, Inf}, {0, 1000}}, 30, false, 0, 0},
      {"repeated and denormal points, limit 1e-30", {{0, 0}, {0, 0}, {1e-40f, 2e-40f}}, 1e-30f, true, 3, 1},
      {"a repeated point, limit 1", {{0, 0}, {0, 0}, {1000, 2000}}, 1, true, -1, -1},
      // As with a limit of one: the sides halved, every diagonal of the halves split once more.
      {"a sound square, limit below a unit", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0.25f, true, 13, 16},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMesh M(nullptr, nullptr);
    M.Set_Outline(C.Outline.data(), int(C.Outline.size()));
    ASSERT_EQ(M.Triangulate(), C.Triangulated);
    if (!C.Triangulated) continue;
    M.Subdivide(C.Limit);
    // Subdivide stores the limit after raising it to Min_Subdivide_Length. The denormal triangle,
    // far smaller than the raised limit, therefore stays at 3 points and 1 triangle.
    EXPECT_EQ(M.Subdivide_Length, std::max(C.Limit, Min_Subdivide_Length));
    if (C.Vertices >= 0) {
      EXPECT_EQ(M.Vertex_Count, C.Vertices);
    }
    if (C.Triangles >= 0) {
      EXPECT_EQ(M.Triangle_Count, C.Triangles);
    }
    // Whatever the outline, the counts stay within the caps, and no triangle refers to a point
    // past Vertex_Count.
    EXPECT_LE(M.Vertex_Count, Max_Mesh_Vertices);
    EXPECT_LE(M.Triangle_Count, 2 * Max_Mesh_Vertices);
    for (auto& T : Tris(M))
      for (int I : T) EXPECT_LT(I, M.Vertex_Count);
  }
}

// --- Builders ----------------------------------------------------------------------------------

TEST(Mesh_Builders, Rect_Grid_And_Fans) {
  TFloatRect R{0, 0, 20, 10};
  {
    TMesh M(nullptr, nullptr);
    // A 2 x 1 grid has 3 x 2 points numbered row by row. Point 5 is the corner (20, 10), with u =
    // 1. Each cell is two triangles, for example {4, 3, 0} and {0, 1, 4}. A column count of 0 is
    // refused.
    ASSERT_TRUE(M.Build_Grid_Rect(R, nullptr, 2, 1));
    EXPECT_EQ(M.Vertex_Count, 6);
    EXPECT_EQ(Tris(M),
              (std::vector<std::array<int, 3>>{{4, 3, 0}, {0, 1, 4}, {5, 4, 1}, {1, 2, 5}}));
    EXPECT_FLOAT_EQ(M.Vertices[5].X, 20);
    EXPECT_FLOAT_EQ(M.UVs[5].X, 1);
    EXPECT_GE(M.Cell_Count, 1);
    EXPECT_FALSE(M.Build_Grid_Rect(R, nullptr, 0, 1));
  }
  {
    TMesh M(nullptr, nullptr);
    // Point 0 of the centred fan is the centre (10, 5). The 4 border points follow, and the last
    // triangle closes back to point 1.
    ASSERT_TRUE(M.Build_Rect_Fan(R, nullptr, 1, 1, true));
    ASSERT_EQ(M.Vertex_Count, 5);
    EXPECT_FLOAT_EQ(M.Vertices[0].X, 10);
    EXPECT_FLOAT_EQ(M.Vertices[3].X, 20);
    EXPECT_FLOAT_EQ(M.Vertices[3].Y, 10);
    EXPECT_EQ(Tris(M),
              (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}));
  }
  {
    TMesh M(nullptr, nullptr);
    ASSERT_TRUE(M.Build_Rect_Fan(R, nullptr, 1, 1, false));
    ASSERT_EQ(M.Vertex_Count, 8);
    EXPECT_EQ(Tris(M),
              (std::vector<std::array<int, 3>>{{0, 1, 3}, {2, 3, 5}, {4, 5, 7}, {6, 7, 1}}));
    // A row count of 0 is refused.
    EXPECT_FALSE(M.Build_Rect_Fan(R, nullptr, 1, 0, false));
  }
  {
    SCOPED_TRACE("a 2x3 fan walks the border clockwise");
    TMesh M(nullptr, nullptr);
    // The border of a 2 x 3 fan has 2 x (2 + 3) = 10 points after the centre. It runs from (0, 0)
    // along the top, down the right side, then back along the bottom and up the left.
    ASSERT_TRUE(M.Build_Rect_Fan(TFloatRect{0, 0, 20, 30}, nullptr, 2, 3, true));
    ASSERT_EQ(M.Vertex_Count, 11);
    Pts Border = {{0, 0},   {10, 0},  {20, 0}, {20, 10}, {20, 20},
                  {20, 30}, {10, 30}, {0, 30}, {0, 20},  {0, 10}};
    for (int i = 0; i < 10; ++i) {
      EXPECT_FLOAT_EQ(M.Vertices[i + 1].X, Border[i].X) << i;
      EXPECT_FLOAT_EQ(M.Vertices[i + 1].Y, Border[i].Y) << i;
    }
  }
}

TEST(Mesh_Builders, Strip_Along_A_Ring) {
  Pts Ring = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}};
  TMesh M(nullptr, nullptr);
  // Five ring points plus a repeat of the first give 6 pairs, so 12 points. Each of the 5 segments
  // makes 2 triangles, so 10 triangles. In each pair, the ring point comes first and the point 10
  // out comes second.
  M.Build_Strip(Ring.data(), 5, 0, 0.01f, 10, nullptr);
  ASSERT_EQ(M.Vertex_Count, 12);
  ASSERT_EQ(M.Triangle_Count, 10);
  EXPECT_TRUE(M.Fixed_UVs);
  // On a straight run the strip stands square on the ring, on the outer side.
  EXPECT_FLOAT_EQ(M.Vertices[2].X, 50);
  EXPECT_FLOAT_EQ(M.Vertices[2].Y, 0);
  EXPECT_NEAR(M.Vertices[3].X, 50, 1e-4);
  EXPECT_NEAR(M.Vertices[3].Y, -10, 1e-4);
  // u sums the segments ending at each point, the closing one first.
  EXPECT_FLOAT_EQ(M.UVs[0].X, 0);
  EXPECT_FLOAT_EQ(M.UVs[2].X, 1);
  EXPECT_FLOAT_EQ(M.UVs[4].X, 1.5f);
  EXPECT_FLOAT_EQ(M.UVs[10].X, 4);
  EXPECT_FLOAT_EQ(M.UVs[0].Y, 1);
  EXPECT_FLOAT_EQ(M.UVs[1].Y, 0);
  EXPECT_EQ(M.Vertices[10].X, M.Vertices[0].X);
  EXPECT_EQ(Tris(M)[9], (std::array<int, 3>{9, 10, 11}));
  TMesh Empty(nullptr, nullptr);
  // With zero ring points, nothing is built.
  Empty.Build_Strip(Ring.data(), 0, 0, 1, 1, nullptr);
  EXPECT_EQ(Empty.Vertex_Count, 0);
}

TEST(Mesh_Builders, Random_Quads_Draw_In_Order) {
  // Three quads give 12 points and 6 triangles. Each quad takes six draws from the generator, so
  // replaying the first quad's six draws and then twelve more must end at the same seed. Either
  // branch for O takes one draw.
  RandSeed = 12345;
  TMesh M(nullptr, nullptr);
  M.Build_Random_Quads(3, 0xFFFFFFFF, 1000, 4, 12, 0x00000000);
  ASSERT_EQ(M.Deformed_Count, 12);
  ASSERT_EQ(M.Triangle_Count, 6);
  uint32_t After = RandSeed;
  // The same draws by hand: four reals and two integers per quad.
  RandSeed = 12345;
  float F = Ease_In_Twice(float(Random()));
  Random();
  float GX = float(Random() * 1000), GY = float(Random() * 1000);
  int32_t T = Random(256);
  int32_t O = F <= 0.6f ? Random(256) : 201 + Random(55);
  for (int i = 0; i < 12; ++i) Random();
  EXPECT_EQ(RandSeed, After);
  // The quad's centre is its draw times 1000. Its colour packs the alpha O above the grey T, which
  // is repeated in the three low bytes.
  EXPECT_NEAR((M.Deformed[0].X + M.Deformed[2].X) / 2, GX, 1e-3);
  EXPECT_NEAR((M.Deformed[1].Y + M.Deformed[3].Y) / 2, GY, 1e-3);
  EXPECT_EQ(M.Colors[0],
            (uint32_t(O) << 24) | (uint32_t(T) << 16) | (uint32_t(T) << 8) | uint32_t(T));
  EXPECT_EQ(M.Cell_Count, 1);
}

TEST(Mesh_Builders, Texture_Grids) {
  TMyTexture Tex("grid.png", nullptr, 0);
  Tex.Used_Width = 100;
  Tex.Used_Height = 50;
  auto P = std::make_unique<TPicture>();
  P->Width = P->Height = 1;
  P->Bytes_Per_Pixel = 4;
  P->Data.assign(4, 255);
  Tex.Set_Picture(std::move(P));
  // Of a 2 x 1 grid, the left cell is clear, and the lower-right half of the right one.
  Tex.Clear_Cells_List.push_back(TClear_Tex_Fragments{2, 1, {1, 1, 0, 1}});
  TMesh M(nullptr, nullptr);
  M.Set_Texture(&Tex);
  // The cleared cells drop all but one triangle. Only the three points it uses are kept, and they
  // lie on the right cell at x 50 and 100 within the used 100 x 50 area.
  ASSERT_TRUE(M.Tessellate_Grid(2, 1));
  ASSERT_EQ(M.Triangle_Count, 1);
  ASSERT_EQ(M.Vertex_Count, 3);  // only the points used
  auto T = Tris(M)[0];
  EXPECT_FLOAT_EQ(M.Vertices[T[0]].X, 50);
  EXPECT_FLOAT_EQ(M.Vertices[T[1]].X, 100);
  EXPECT_FLOAT_EQ(M.Vertices[T[2]].Y, 50);
  // The full grid ignores the clear list, so all 6 points and 4 triangles are kept.
  ASSERT_TRUE(M.Tessellate_Full_Grid(2, 1));
  EXPECT_EQ(M.Vertex_Count, 6);
  EXPECT_EQ(Tris(M), (std::vector<std::array<int, 3>>{{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}}));
  EXPECT_FALSE(M.Tessellate_Grid(0, 1));
  // A 400 x 400 grid needs 401 x 401 points, which is past the index range. Without a texture,
  // tessellation fails.
  EXPECT_FALSE(M.Tessellate_Full_Grid(400, 400));  // past the index range
  M.Set_Texture(nullptr);
  EXPECT_FALSE(M.Tessellate_Grid(1, 1));
}

TEST(Mesh_Builders, UVs_Gradient_And_Texture_Swap) {
  TMyTexture Tex("uv.png", nullptr, 0), Other("other.png", nullptr, 1);
  Tex.Pic_Width = 100;
  Tex.Pic_Height = 50;
  Tex.U0 = 0, Tex.V0 = 0, Tex.UV_Width = 1, Tex.UV_Height = 1;
  Other.U0 = 0.5f, Other.V0 = 0, Other.UV_Width = 0.5f, Other.UV_Height = 0.25f;
  TMesh M(nullptr, nullptr);
  Pts O = {{10, 20}, {30, 20}, {30, 60}};
  M.Set_Outline(O.data(), 3);
  ASSERT_TRUE(M.Triangulate());
  M.Set_Texture(&Tex);
  M.Fixed_UVs = 1;
  // Point (10, 20) against a 100 x 50 picture gives (-10 / 100, -20 / 50) = (-0.1, -0.4).
  M.Compute_UVs();
  ASSERT_EQ(M.UV_Count, 3);
  EXPECT_FLOAT_EQ(M.UVs[0].X, -0.1f);  // the picture turned half a turn about the origin
  EXPECT_FLOAT_EQ(M.UVs[0].Y, -0.4f);
  M.UVs[0] = {0.5f, 1};
  // UVs are moved from the old texture's rectangle into the new one's: u 0.5 becomes 0.5 + 0.5 x
  // 0.5 = 0.75, and v 1 becomes 0 + 1 x 0.25.
  ASSERT_TRUE(M.Replace_Texture(&Other));
  EXPECT_FLOAT_EQ(M.UVs[0].X, 0.75f);
  EXPECT_FLOAT_EQ(M.UVs[0].Y, 0.25f);
  EXPECT_EQ(M.Texture, &Other);

  // The points at y 20 get the first colour, and the point at y 60 gets the second.
  M.Set_Gradient(0x00000000, 0xFFFFFFFF);
  EXPECT_EQ(M.Colors[0], 0x00000000u);
  EXPECT_EQ(M.Colors[2], 0xFFFFFFFFu);
  TMesh Flat(nullptr, nullptr);
  Flat.Set_Vertex_Count(2);
  Flat.Vertices[1] = {5, 0};
  Flat.Set_Gradient(0x11223344, 0xFFFFFFFF);  // no height: the top colour everywhere
  EXPECT_EQ(Flat.Colors[1], 0x11223344u);
}

// --- Light cells -------------------------------------------------------------------------------

TEST(Mesh_Cells, Grouping_Culling_Alpha_And_Flat_Meshes) {
  {
    SCOPED_TRACE("a 4 x 1 grid in cells of 100 keeps each cell's triangles together");
    TMesh M(nullptr, nullptr);
    ASSERT_TRUE(M.Build_Grid_Rect(TFloatRect{0, 0, 400, 100}, nullptr, 4, 1));
    ASSERT_TRUE(M.Build_Light_Fragments(100));
    // After a build, every cell starts with Same_Lights 1. Cell c holds triangles 2c and 2c + 1
    // and begins at x = 100c.
    ASSERT_EQ(M.Cell_Count, 4);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(M.Light_Cells[c].First, 2 * c);
      EXPECT_EQ(M.Light_Cells[c].Count, 2);
      EXPECT_EQ(M.Light_Cells[c].Same_Lights, 1);
      EXPECT_FLOAT_EQ(M.Light_Cells[c].Bounds.X1, 100.0f * c);
    }
    EXPECT_FLOAT_EQ(M.Cells_Bounds.X2, 400);
  }
  {
    SCOPED_TRACE("empty cells are removed; smaller than a cell gives one");
    TMesh M(nullptr, nullptr);
    M.Set_Vertex_Count(6);
    Pts P = {{0, 0}, {10, 0}, {0, 10}, {990, 990}, {1000, 990}, {990, 1000}};
    std::copy(P.begin(), P.end(), M.Vertices);
    M.Set_Triangle_Count(2);
    M.Triangles[0] = {0, 1, 2};
    M.Triangles[1] = {3, 4, 5};
    // In cells of 100, the two triangles fall in two distant cells, and the empty cells between
    // them are dropped. A size of 5000 covers both in one cell. The edge point (5, 0) counts as
    // outside.
    ASSERT_TRUE(M.Build_Light_Fragments(100));
    EXPECT_EQ(M.Cell_Count, 2);
    ASSERT_TRUE(M.Build_Light_Fragments(5000));
    EXPECT_EQ(M.Cell_Count, 1);
    EXPECT_TRUE(M.Contains_Point({2, 2}));
    EXPECT_TRUE(M.Contains_Point({992, 992}));
    EXPECT_FALSE(M.Contains_Point({500, 500}));
    EXPECT_FALSE(M.Contains_Point({5, 0}));  // on an edge: not inside
  }
  {
    SCOPED_TRACE("two small triangles far apart: the grid is capped and only their cells are made");
    TMesh M(nullptr, nullptr);
    M.Set_Vertex_Count(6);
    Pts P = {{-1e30f, -1e30f}, {-9e29f, -1e30f}, {-1e30f, -9e29f},
             {1e30f, 1e30f},   {9e29f, 1e30f},   {1e30f, 9e29f}};
    std::copy(P.begin(), P.end(), M.Vertices);
    M.Set_Triangle_Count(2);
    M.Triangles[0] = {0, 1, 2};
    M.Triangles[1] = {3, 4, 5};
    // A grid of 300 over about 2e30 would be enormous. The grid is capped at Max_Light_Cells, or
    // at the given 16, and still only the two occupied cells are made.
    ASSERT_TRUE(M.Build_Light_Fragments(300));
    EXPECT_EQ(M.Light_Grid_Cells, Max_Light_Cells);
    ASSERT_EQ(M.Cell_Count, 2);
    EXPECT_EQ(M.Light_Cells[0].Count + M.Light_Cells[1].Count, 2);
    ASSERT_TRUE(M.Build_Light_Fragments(300, 16));
    EXPECT_EQ(M.Light_Grid_Cells, 16);
    EXPECT_EQ(M.Cell_Count, 2);
  }
  {
    SCOPED_TRACE("a triangle of alphas 15 is dropped, one with 16 kept");
    TMesh M(nullptr, nullptr);
    Square(M);
    M.Set_Color_Count(4);
    for (int i = 0; i < 4; ++i) M.Colors[i] = 0x0FFFFFFF;
    M.Colors[2] = 0x10FFFFFF;  // only the second triangle (2, 3, 1) holds it
    // Only the triangle with a point of alpha 16 survives, even though its other two points are at
    // 15, so one point at 16 is enough. The sorted list begins with that triangle's A, which is 2.
    ASSERT_TRUE(M.Build_Light_Fragments(300));
    EXPECT_EQ(M.Sorted_Count, 1);
    EXPECT_EQ(M.Sorted_Triangles[0].A, 2);
  }
  {
    SCOPED_TRACE("flat meshes and bad cell sizes give one cell, no division by zero");
    // A mesh of zero height, or a size of 0, negative or NaN, still succeeds with a single cell.
    for (float Size : {100.0f, 0.0f, -5.0f, NAN}) {
      TMesh M(nullptr, nullptr);
      M.Set_Vertex_Count(3);
      Pts P = {{0, 0}, {10, 0}, {20, 0}};
      std::copy(P.begin(), P.end(), M.Vertices);
      M.Set_Triangle_Count(1);
      M.Triangles[0] = {0, 1, 2};
      ASSERT_TRUE(M.Build_Light_Fragments(Size));
      EXPECT_EQ(M.Cell_Count, 1);
    }
  }
  {
    SCOPED_TRACE("a sharer of a flat source builds nothing");
    TMesh Src(nullptr, nullptr), Sharer(nullptr, nullptr);
    Src.Set_Vertex_Count(3);
    Src.Vertices[1] = {10, 0};
    Src.Vertices[2] = {20, 0};
    Src.Set_Triangle_Count(1);
    Src.Triangles[0] = {0, 1, 2};
    Src.Update_Bounds();
    Sharer.Set_Source(&Src);
    // A sharer of a source with no height fails to build.
    EXPECT_FALSE(Sharer.Build_Light_Fragments(100));
  }
}

// --- Container ---------------------------------------------------------------------------------

TEST(Mesh_Container, Warping_Sharing_And_Deleting) {
  TMultiMesh Multi(nullptr, nullptr);
  TMesh* A = Multi.Add_Mesh();
  Square(*A, 100);
  A->Build_Light_Fragments(300);
  TMesh* B = Multi.Add_Mesh();
  // The mesh added last becomes current.
  B->Set_Source(A);
  EXPECT_EQ(Multi.Current, B);

  TShift_Warp Warp(50, 20);
  // The warp moves every point by (50, 20). Corner (100, 100) becomes x 150, and the bounds, cell
  // bounds, ring and container bounds all follow. The centre x is (50 + 150 + 150 + 50) / 4 = 100.
  Multi.Deform(Warp, TFloatRect{0, 0, 100, 100}, 4, 4, false, true);
  ASSERT_EQ(A->Deformed_Count, 4);
  EXPECT_FLOAT_EQ(A->Deformed[2].X, 150);
  EXPECT_FLOAT_EQ(A->Bounds.Y2, 120);
  EXPECT_FLOAT_EQ(A->Cells_Bounds.X1, 50);
  EXPECT_FLOAT_EQ(A->Outline[1].X, 150);
  EXPECT_FLOAT_EQ(A->Centre.X, 100);  // the mean of the ring's corners
  EXPECT_FLOAT_EQ(Multi.Bounds.X2, 150);
  EXPECT_EQ(B->Deformed_Count, 0);  // a sharer is not warped
  EXPECT_TRUE(Multi.Contains_Point({120, 70}));
  EXPECT_FALSE(Multi.Contains_Point({10, 10}));

  // Deleting the source clears the sharer's link and selects index 0. Selecting 7 still succeeds
  // on the only mesh, and deleting 5 changes nothing.
  Multi.Delete_Mesh(0);
  ASSERT_EQ(Multi.Count(), 1);
  EXPECT_EQ(Multi.Meshes[0]->Source, nullptr);
  EXPECT_EQ(Multi.Current_Index, 0);
  EXPECT_TRUE(Multi.Select_Mesh(7));
  EXPECT_EQ(Multi.Current_Index, 0);
  Multi.Delete_Mesh(5);  // outside: nothing
  EXPECT_EQ(Multi.Count(), 1);
  // After Clear there is no current mesh, the index is -1, and selection fails.
  Multi.Clear();
  EXPECT_EQ(Multi.Current, nullptr);
  EXPECT_EQ(Multi.Current_Index, -1);
  EXPECT_FALSE(Multi.Select_Mesh(0));
}

TEST(Mesh_Container, Painted_Meshes_Take_Over_The_Surface_And_Pixel_Outlines_Warp) {
  TMyTexture Tex("rock.png", nullptr, 0);
  TMultiMesh Multi(nullptr, nullptr);
  TMesh* A = Multi.Add_Mesh();
  Square(*A, 100);
  A->Set_Texture(&Tex);
  A->Friction = 1;
  A->Stickiness = 2;
  TMesh* B = Multi.Add_Mesh();
  B->Set_Source(A);
  B->Set_Texture(&Tex);
  B->Friction = 3;
  B->Stickiness = 4;
  B->Set_Color_Count(4);
  B->Colors[0] = 0x00FFFFFF;  // clear over vertex 0, opaque elsewhere
  // Edge 0 runs from point 0, where the painted sharer is clear, so it keeps A's friction 1 and
  // stickiness 2. Edge 1 runs between points that B covers opaquely, so it takes B's 3 and 4.
  A->Update_Edge_Surface();
  EXPECT_FLOAT_EQ(A->Edges[0].Friction, 1);
  EXPECT_FLOAT_EQ(A->Edges[0].Stickiness, 2);
  EXPECT_FLOAT_EQ(A->Edges[1].Friction, 3);
  EXPECT_FLOAT_EQ(A->Edges[1].Stickiness, 4);

  TMesh* P = Multi.Add_Mesh();
  P->Pixel_Space = 1;
  P->Source_Outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  P->Source_Outline_Count = 4;
  P->Set_Vertex_Count(1);
  // A pixel-space mesh warps its source ring. Corner (100, 100) moves to y 130, and each edge gets
  // an outward unit normal.
  Multi.Deform(TShift_Warp(0, 30), TFloatRect{0, 0, 100, 100}, 2, 2, false, true);
  ASSERT_EQ(P->Outline_Count, 4);
  EXPECT_FLOAT_EQ(P->Outline[2].Y, 130);
  ASSERT_EQ(P->Edge_Normals.size(), 4u);
  EXPECT_FLOAT_EQ(P->Edge_Normals[0].X, 0);  // the top edge's normal points up, out of the ring
  EXPECT_FLOAT_EQ(P->Edge_Normals[0].Y, -1);
}

// A soft-body figure with four points round its centre and triangles to the centre (-1).
class TSquare_Figure : public TMesh_Skin_Figure {
 public:
  TMyTexture* Skin = nullptr;
  // The entry {0, 9, 1} names a point past the four, so Skin_To_Figure drops it.
  std::vector<TMesh_Triangle> Tris = {{0, 1, -1}, {1, 2, -1}, {2, 3, -1}, {3, 0, -1}, {0, 9, 1}};
  TMyTexture* Skin_Texture() const override { return Skin; }
  const TMaterial* Type_Material() const override { return nullptr; }
  int32_t Point_Count() const override { return 4; }
  TFloatPoint Point(int32_t I) const override {
    return {100 + Rest_Point(I).X, 100 + Rest_Point(I).Y};
  }
  TFloatPoint Rest_Point(int32_t I) const override {
    const TFloatPoint R[4] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    return R[I];
  }
  TFloatPoint Centre() const override { return {100, 100}; }
  float Angle() const override { return float(M_PI / 2); }
  TColor Skin_Color() const override { return 0xFF8080FFu; }
  void Fill_UVs(TFloatPoint* UVs, int32_t Count) const override {
    for (int32_t i = 0; i < Count; ++i) UVs[i] = {float(i), 0};
  }
  const std::vector<TMesh_Triangle>& Type_Triangles() const override { return Tris; }
};

// A null figure fails. A figure without a skin texture succeeds and changes nothing.
TEST(Mesh_Skins, Figure_Skins_Index_Their_Centre) {
  TMyTexture Tex("skin.png", nullptr, 0);
  TSquare_Figure F;
  TMesh M(nullptr, nullptr);
  EXPECT_FALSE(M.Skin_To_Figure(nullptr));
  EXPECT_TRUE(M.Skin_To_Figure(&F));  // no skin texture: nothing changes
  EXPECT_EQ(M.Deformed_Count, 0);
  F.Skin = &Tex;
  ASSERT_TRUE(M.Skin_To_Figure(&F));
  // The four points plus the centre give 5, with the centre appended as index 4. Each -1 in a
  // triangle becomes 4, and the centre's UV comes from Fill_UVs as u = 4.
  ASSERT_EQ(M.Deformed_Count, 5);
  EXPECT_FLOAT_EQ(M.Deformed[4].X, 100);
  EXPECT_EQ(M.Outline_Count, 4);
  EXPECT_EQ(M.Color, 0xFF8080FFu);
  EXPECT_EQ(M.UVs[4].X, 4);
  ASSERT_EQ(M.Triangle_Count, 4);  // the one past the points is dropped
  EXPECT_EQ(M.Triangles[0].C, 4);
  EXPECT_GE(M.Cell_Count, 1);
  EXPECT_TRUE(M.Contains_Point({103, 103}));

  TMesh R(nullptr, nullptr);
  // The rest shape places the figure's rest points around its centre. For example, (10, 0) ends at
  // (100, 110), an offset of (0, 10).
  ASSERT_TRUE(R.Skin_To_Rest_Shape(&F));
  ASSERT_EQ(R.Vertex_Count, 5);
  EXPECT_NEAR(R.Vertices[0].X, 100, 1e-4);  // (10, 0) turned back a quarter, then moved
  EXPECT_NEAR(R.Vertices[0].Y, 110, 1e-4);
  EXPECT_FLOAT_EQ(R.Vertices[4].X, 100);
  EXPECT_EQ(R.Deformed_Count, 5);
  EXPECT_EQ(R.Triangles[3].C, 4);
}

TEST(Mesh_Container, Registry_Follows_Creation_And_Destruction) {
  // Every live TMesh is counted, including those owned by a TMultiMesh. Deleting one or leaving
  // its scope removes it.
  int32_t Before = All_Meshes.Count();
  {
    TMultiMesh Multi(nullptr, nullptr);
    Multi.Add_Mesh();
    Multi.Add_Mesh();
    TMesh Loose(nullptr, nullptr);
    EXPECT_EQ(All_Meshes.Count(), Before + 3);
    Multi.Delete_Mesh(0);
    EXPECT_EQ(All_Meshes.Count(), Before + 2);
    {
      TMesh Gone(nullptr, nullptr);
      // Destroying Gone must clear Loose.Source.
      Loose.Set_Source(&Gone);
    }
    EXPECT_EQ(Loose.Source, nullptr);  // a freed source leaves no link behind
  }
  EXPECT_EQ(All_Meshes.Count(), Before);
}

}  // namespace
