#include "render/Mesh_u.h"

#include <algorithm>

#include "core/My_Geometry.h"
#include "render/Materials_u.h"

TMesh::TMesh(TMultiMesh* Owner_, TLevel* Level_) : Owner(Owner_), Level(Level_) {}
TMesh::~TMesh() = default;

const std::vector<TFloatPoint>& TMesh::Geometry() const {
  const TMesh* G = Source ? Source : this;
  return G->Deformed.empty() ? G->Vertices : G->Deformed;
}

void TMesh::Set_Outline(const TFloatPoint* Points, int32_t Count) {
  if (Count < 0) Count = 0;
  Outline.resize(static_cast<size_t>(Count));
  if (Points) std::copy(Points, Points + Count, Outline.begin());
  Outline_Info.resize(static_cast<size_t>(Count));
}

void TMesh::Update_Bounds() {
  const std::vector<TFloatPoint>& P = Geometry();
  TFloatRect R;
  if (!P.empty()) Points_Bounds(P.data(), static_cast<int32_t>(P.size()), R);
  Bounds = {R.X1 + Margins[0], R.Y1 + Margins[1], R.X2 + Margins[2], R.Y2 + Margins[3]};
  Centre = {(R.X1 + R.X2) * 0.5f, (R.Y1 + R.Y2) * 0.5f};
  Bounds_Centre = {(Bounds.X1 + Bounds.X2) * 0.5f, (Bounds.Y1 + Bounds.Y2) * 0.5f};
}

bool TMesh::Contains_Point(const TFloatPoint& P) const {
  if (!Point_In_Rect(P, Bounds)) return false;
  const std::vector<TFloatPoint>& G = Geometry();
  const std::vector<TMesh_Triangle>& T = Source ? Source->Triangles : Triangles;
  const int32_t N = static_cast<int32_t>(G.size());
  for (const TMesh_Triangle& Tr : T) {
    if (Tr.A < 0 || Tr.B < 0 || Tr.C < 0 || Tr.A >= N || Tr.B >= N || Tr.C >= N) continue;
    if (Point_In_Triangle_Strict(G[Tr.A], G[Tr.B], G[Tr.C], P)) return true;
  }
  return false;
}

void TMesh::Update_Edge_Surface() {
  const int32_t N = Outline_Count();
  if (Pixel_Space) {
    Edges.assign(static_cast<size_t>(N), TMesh_Edge{});
    for (int32_t I = 0; I < N; ++I)
      Edges[I] = {I, I == 0 ? N - 1 : I - 1, I == N - 1 ? 0 : I + 1, Friction, Stickiness};
    return;
  }
  if (!Owner || Edges.empty()) return;
  const int32_t E_Count = Edge_Count();
  int32_t E = 0;
  for (int32_t Step = 0; Step < N; ++Step) {
    if (E < 0 || E >= E_Count) break;  // a broken ring ends the walk
    TMesh_Edge& Edge = Edges[E];
    long double F = 0, S = 0;
    for (const auto& M : Owner->Meshes) {
      if (M->Texture_Index < 0 && M->Texture_Name.empty()) continue;
      if (M.get() != this && M->Source != this) continue;
      long double W = 1;
      if (!M->Colors.empty()) {
        if (Edge.Vertex < 0 || Edge.Vertex >= static_cast<int32_t>(M->Colors.size())) continue;
        W = ((M->Colors[Edge.Vertex] >> 24) & 0xFF) / 255.0L;
      }
      F = (1 - W) * F + W * M->Friction;
      S = (1 - W) * S + W * M->Stickiness;
    }
    Edge.Friction = static_cast<float>(F);
    Edge.Stickiness = static_cast<float>(S);
    E = Edge.Next;
  }
}

TMultiMesh::TMultiMesh(TLevel* Level_) : Level(Level_) {}
TMultiMesh::~TMultiMesh() = default;

TMesh* TMultiMesh::Add_Mesh() {
  Meshes.push_back(std::make_unique<TMesh>(this, Level));
  Selected = Count() - 1;
  return Meshes.back().get();
}

void TMultiMesh::Clear() {
  Meshes.clear();
  Selected = -1;
}

void TMultiMesh::Update_Bounds() {
  bool First = true;
  for (auto& M : Meshes) {
    M->Update_Bounds();
    if (First) {
      Bounds = M->Bounds;
      First = false;
    } else {
      Bounds.X1 = std::min(Bounds.X1, M->Bounds.X1);
      Bounds.Y1 = std::min(Bounds.Y1, M->Bounds.Y1);
      Bounds.X2 = std::max(Bounds.X2, M->Bounds.X2);
      Bounds.Y2 = std::max(Bounds.Y2, M->Bounds.Y2);
    }
  }
}

TFloatPoint TMultiMesh::Get_Centre() const {
  return {(Bounds.X1 + Bounds.X2) * 0.5f, (Bounds.Y1 + Bounds.Y2) * 0.5f};
}

bool TMultiMesh::Contains_Point(const TFloatPoint& P) const {
  if (!Point_In_Rect(P, Bounds)) return false;
  for (auto& M : Meshes)
    if (M->Contains_Point(P)) return true;
  return false;
}
