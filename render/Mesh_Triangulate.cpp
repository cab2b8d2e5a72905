// Ear-clipping triangulation of a mesh outline and the subdivision of long edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/My_Geometry.h"
#include "render/Mesh_u.h"

namespace {

struct TRing_Node {
  int32_t Next = 0, Prev = 0;
  float Key = 0;  // squared length of the diagonal that would close the ear at Next
};

float Squared_Distance(const TFloatPoint& A, const TFloatPoint& B) {
  Set_Err_Site(218001);
  long double DX = static_cast<long double>(B.X) - A.X, DY = static_cast<long double>(B.Y) - A.Y;
  return static_cast<float>(DX * DX + DY * DY);
}

}  // namespace

bool TMesh::Triangulate() {
  Set_Err_Site(218002);
  const int32_t N = Outline_Count;
  if (N < 3 || static_cast<int32_t>(Outline.size()) < N) return false;
  if (N > Max_Mesh_Vertices) return false;  // the triangles could not index every point
  const TFloatPoint* P = Outline.data();
  // A point that is no number has no place on the outline: nothing can be cut around it.
  for (int32_t i = 0; i < N; ++i)
    if (!std::isfinite(P[i].X) || !std::isfinite(P[i].Y)) return false;
  Points_Centroid(P, N, Centre.X, Centre.Y);

  std::vector<TRing_Node> Ring(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) {
    Ring[i].Next = (i + 1) % N;
    Ring[i].Prev = (i + N - 1) % N;
  }
  auto Update_Key = [&](int32_t A) {
    Ring[A].Key = Squared_Distance(P[A], P[Ring[Ring[A].Next].Next]);
  };
  for (int32_t i = 0; i < N; ++i) Update_Key(i);

  Set_Vertex_Count(N);
  std::copy(P, P + N, Vertex_Store.begin());
  Edges.resize(static_cast<size_t>(N));
  Edge_Count = N;
  Vertex_Edge.resize(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) {
    Edges[i] = TMesh_Edge{i, (i + N - 1) % N, (i + 1) % N, 0, 0};
    Vertex_Edge[i] = i;
  }
  Set_Triangle_Count(N - 2);

  // An ear (A, B, C) may be cut when it is not flat, turns the outline's way, and no other
  // outline point (clipped ones included) lies strictly inside it.
  auto Valid_Ear = [&](int32_t A, int32_t B, int32_t C) {
    const TFloatPoint &PA = P[A], &PB = P[B], &PC = P[C];
    if (PA.Y == PB.Y && PB.Y == PC.Y) return false;
    if (PA.X == PB.X && PB.X == PC.X) return false;
    if (Point_Side(PA, PB, PC) || Point_Side(PB, PC, PA) || Point_Side(PC, PA, PB)) return false;
    float X1 = std::min({PA.X, PB.X, PC.X}), X2 = std::max({PA.X, PB.X, PC.X});
    float Y1 = std::min({PA.Y, PB.Y, PC.Y}), Y2 = std::max({PA.Y, PB.Y, PC.Y});
    for (int32_t i = 0; i < N; ++i) {
      if (i == A || i == B || i == C) continue;
      const TFloatPoint& Q = P[i];
      if (Q.X < X1 || Q.X > X2 || Q.Y < Y1 || Q.Y > Y2) continue;
      if (Point_In_Triangle_Strict(PA, PB, PC, Q)) return false;
    }
    return true;
  };

  // The candidates in the order the sorted insertion gives: ascending key; among equal keys first
  // the nodes that were at or below the smallest key so far when met (latest met first), then
  // the others in walk order.
  struct TCandidate {
    float Key;
    int32_t Group;  // 0: went to the front of the list
    int32_t Order;  // position among equals
    int32_t Node;
  };
  std::vector<TCandidate> List;
  List.reserve(static_cast<size_t>(N));

  int32_t A = 0, Stored = 0, Remaining = N;
  for (int32_t Step = 0; Step < 100000; ++Step) {
    List.clear();
    float Min = 0;
    int32_t Node = A;
    for (int32_t k = 0; k < Remaining; ++k) {
      float Key = Ring[Node].Key;
      if (k == 0 || Key <= Min) {
        List.push_back({Key, 0, -k, Node});
        Min = Key;
      } else {
        List.push_back({Key, 1, k, Node});
      }
      Node = Ring[Node].Next;
    }
    std::sort(List.begin(), List.end(), [](const TCandidate& X, const TCandidate& Y) {
      if (X.Key != Y.Key) return X.Key < Y.Key;
      if (X.Group != Y.Group) return X.Group < Y.Group;
      return X.Order < Y.Order;
    });
    int32_t Found = -1;
    for (const TCandidate& C : List) {
      int32_t B = Ring[C.Node].Next, D = Ring[B].Next;
      if (Valid_Ear(C.Node, B, D)) {
        Found = C.Node;
        break;
      }
    }
    if (Found < 0) {
      Set_Triangle_Count(Stored);
      return false;
    }
    A = Found;
    int32_t B = Ring[A].Next, C = Ring[B].Next;
    Triangles[Stored++] =
        TMesh_Triangle{static_cast<int16_t>(A), static_cast<int16_t>(B), static_cast<int16_t>(C)};
    Ring[A].Next = C;
    Ring[C].Prev = A;
    --Remaining;
    Update_Key(A);
    Update_Key(Ring[A].Prev);
    if (Ring[A].Next == A || Stored >= N - 2) break;
  }
  Update_Bounds();
  Update_Vertex_Bounds();
  return Stored == N - 2;
}

// --- Subdivision -------------------------------------------------------------------------------

namespace {

// Exact coordinates as a map key; -0 and +0 are the same point.
uint64_t Point_Key(const TFloatPoint& P) {
  Set_Err_Site(218003);
  float X = P.X == 0 ? 0.0f : P.X, Y = P.Y == 0 ? 0.0f : P.Y;
  uint32_t BX, BY;
  std::memcpy(&BX, &X, 4);
  std::memcpy(&BY, &Y, 4);
  return (uint64_t(BX) << 32) | BY;
}

}  // namespace

void TMesh::Subdivide(float Max_Edge) {
  Set_Err_Site(218004);
  if (!(Max_Edge > 0)) return;
  // Edges shorter than a world unit (about a pixel at the normal view, a twentieth of a
  // collision cell) add nothing a level can show; a smaller limit only runs into the caps below.
  Max_Edge = std::max(Max_Edge, Min_Subdivide_Length);
  Subdivide_Length = Max_Edge;
  // A split adds one triangle; a split at a midpoint that is already a vertex adds no vertex. On
  // a sound mesh such a split is the second half of an edge whose first half added the vertex,
  // so every new vertex brings at most two triangles and the count stays below twice the
  // vertex cap. Repeated or coinciding points would make triangles without end: stop there.
  const int32_t Max_Triangles = 2 * Max_Mesh_Vertices;
  Vertex_Edge.resize(static_cast<size_t>(Vertex_Count), -1);

  // The highest index of each exact position, so that a midpoint reuses the vertex a search from
  // the last vertex down would find.
  std::unordered_map<uint64_t, int32_t> Latest;
  for (int32_t i = 0; i < Vertex_Count; ++i)
    if (!std::isnan(Vertices[i].X) && !std::isnan(Vertices[i].Y))
      Latest[Point_Key(Vertices[i])] = i;

  // Edge lengths are kept as floats, so a limit equal to the longest edge splits nothing.
  auto Length = [&](int32_t I, int32_t J) {
    long double DX = static_cast<long double>(Vertices[J].X) - Vertices[I].X;
    long double DY = static_cast<long double>(Vertices[J].Y) - Vertices[I].Y;
    return static_cast<float>(std::sqrt(DX * DX + DY * DY));
  };
  bool Full = false;
  // The midpoint of I and J: an existing vertex at that place, or a new one (-1 when the mesh is
  // full). A new point between two neighbours of the outline ring joins the ring between them.
  auto Midpoint = [&](int32_t I, int32_t J) -> int32_t {
    TFloatPoint X{
        static_cast<float>((static_cast<long double>(Vertices[I].X) + Vertices[J].X) / 2),
        static_cast<float>((static_cast<long double>(Vertices[I].Y) + Vertices[J].Y) / 2)};
    auto It = Latest.find(Point_Key(X));
    if (It != Latest.end()) return It->second;
    if (Vertex_Count >= Max_Mesh_Vertices) {
      Full = true;
      return -1;
    }
    int32_t V = Vertex_Count;
    Set_Vertex_Count(V + 1);
    Vertices[V] = X;
    Latest[Point_Key(X)] = V;
    int32_t New_Edge = -1;
    int32_t EI = Vertex_Edge[I], EJ = Vertex_Edge[J];
    if (EI >= 0 && EJ >= 0 && EI < Edge_Count && EJ < Edge_Count) {
      int32_t From = -1, To = -1;
      if (Edges[EI].Next == EJ) {
        From = EI;
        To = EJ;
      } else if (Edges[EJ].Next == EI) {  // the ring runs the other way: keep it a ring
        From = EJ;
        To = EI;
      }
      if (From >= 0) {
        New_Edge = Edge_Count;
        Edges.push_back(TMesh_Edge{V, From, To, 0, 0});
        ++Edge_Count;
        Edges[From].Next = New_Edge;
        Edges[To].Prev = New_Edge;
      }
    }
    Vertex_Edge.push_back(New_Edge);
    return V;
  };

  int32_t K = 0;
  while (K < Triangle_Count && !Full && Triangle_Count < Max_Triangles) {
    TMesh_Triangle T = Triangles[K];
    int32_t A = T.A, B = T.B, C = T.C;
    if (A < 0 || B < 0 || C < 0 || A >= Vertex_Count || B >= Vertex_Count || C >= Vertex_Count) {
      ++K;
      continue;
    }
    float AB = Length(A, B), BC = Length(B, C), CA = Length(C, A);
    float M = std::max({AB, BC, CA});
    int32_t Edge = -1;
    if (!(M < Max_Edge)) {
      if (AB == M)
        Edge = AB > Max_Edge ? 0 : -1;
      else if (BC == M)
        Edge = BC > Max_Edge ? 1 : -1;
      else if (CA == M)
        Edge = CA > Max_Edge ? 2 : -1;
    }
    int32_t I = Edge == 0 ? A : Edge == 1 ? B : C, J = Edge == 0 ? B : Edge == 1 ? C : A;
    int32_t X = Edge < 0 ? -1 : Midpoint(I, J);
    // A midpoint that float precision puts on an endpoint would split forever.
    if (X < 0 || X == I || X == J) {
      ++K;
      continue;
    }
    auto Tri = [](int32_t P, int32_t Q, int32_t R) {
      return TMesh_Triangle{static_cast<int16_t>(P), static_cast<int16_t>(Q),
                            static_cast<int16_t>(R)};
    };
    TMesh_Triangle Added;
    if (Edge == 0) {
      Triangles[K] = Tri(A, X, C);
      Added = Tri(X, B, C);
    } else if (Edge == 1) {
      Triangles[K] = Tri(A, B, X);
      Added = Tri(X, C, A);
    } else {
      Triangles[K] = Tri(X, B, C);
      Added = Tri(X, A, B);
    }
    Triangles.resize(static_cast<size_t>(Triangle_Count));
    Triangles.push_back(Added);
    ++Triangle_Count;
  }
  Triangles.resize(static_cast<size_t>(Triangle_Count));
  Edges.resize(static_cast<size_t>(Edge_Count));
  Outline_From_Edges();
  Compute_UVs();
  Set_Color_Count(0);
}
