// TMesh: creation, array sizes, accessors, bounds, outline helpers, transforms; the registry.
#include "render/Mesh_u.h"

#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"

// Filled with the game's callbacks before any mesh is built; the constructor calls Materials and
// Set_Anim calls Anim_First_Texture through it.
TMesh_Hooks Mesh_Hooks;
// Allocated and never deleted, so the registry outlives every static object and a mesh destroyed
// during program exit can still remove itself from it.
TAll_Meshes& All_Meshes = *new TAll_Meshes;

std::string Object_Library_Folder;

std::string Objects_Base_Path() {
  // A set library folder is returned as it stands, with no separator added.
  return Object_Library_Folder.empty() ? Exe_Dir + "Objects\\" : Object_Library_Folder;
}

TMesh::TMesh(TMultiMesh* Owner, TLevel* Level)
    : Owner(Owner),
      Level(Level),
      Vertex_Buffer(std::make_unique<TMDX_VertexBuffer>()),
      Index_Buffer(std::make_unique<TMDX_IndexBuffer>()) {
  Set_Err_Site(219001);
  // A mesh gets a material only when the level has a material manager; it is then registered so
  // that Invalidate_All can rebuild its buffers.
  if (TMaterialMan* Man = Mesh_Hooks.Materials(Level)) Material = Man->New_Material();
  All_Meshes.Add(this);
}

TMesh::~TMesh() {
  // Any mesh that shared this geometry has its Source cleared, so that Geometry and Get_Bounds
  // fall back to that mesh's own arrays.
  All_Meshes.Remove(this);
  // No mesh may go on drawing points that are gone.
  for (TMesh* M : All_Meshes.Items)
    if (M->Source == this) M->Source = nullptr;
}

void TMesh::Point_Views() {
  Set_Err_Site(219002);
  // The raw views must be refreshed after every resize, because a vector may move its data when it
  // grows. An empty store gives a null view, which callers such as Geometry_Points test.
  Vertices = Vertex_Store.empty() ? nullptr : Vertex_Store.data();
  Deformed = Deformed_Store.empty() ? nullptr : Deformed_Store.data();
  Colors = Color_Store.empty() ? nullptr : Color_Store.data();
  UVs = UV_Store.empty() ? nullptr : UV_Store.data();
}

void TMesh::Set_Vertex_Count(int32_t N) {
  Set_Err_Site(219003);
  // A negative count is taken as zero.
  N = std::max(N, 0);
  Vertex_Store.resize(static_cast<size_t>(N));
  Vertex_Count = N;
  Point_Views();
}

void TMesh::Set_Deformed_Count(int32_t N) {
  Set_Err_Site(219004);
  N = std::max(N, 0);
  Deformed_Store.resize(static_cast<size_t>(N));
  Deformed_Count = N;
  Point_Views();
}

void TMesh::Set_Color_Count(int32_t N) {
  Set_Err_Site(219005);
  N = std::max(N, 0);
  // Existing colours are kept and only the added entries are white.
  Color_Store.resize(static_cast<size_t>(N), 0xFFFFFFFFu);
  Color_Count = N;
  Point_Views();
}

void TMesh::Set_UV_Count(int32_t N) {
  Set_Err_Site(219006);
  N = std::max(N, 0);
  UV_Store.resize(static_cast<size_t>(N));
  UV_Count = N;
  Point_Views();
}

void TMesh::Set_Triangle_Count(int32_t N) {
  Set_Err_Site(219007);
  N = std::max(N, 0);
  Triangles.resize(static_cast<size_t>(N));
  Triangle_Count = N;
}

bool TMesh::Ensure_Color_Count(bool Fill_White) {
  Set_Err_Site(219008);
  // The target is the vertex count of the drawn geometry, which is Source's when the mesh is
  // shared. With 4 colours and 6 shared vertices, entries 4 and 5 are added white and the result
  // is true; equal counts change nothing and return false.
  int32_t N = Geometry().Vertex_Count;
  if (Color_Count == N) return false;
  Set_Color_Count(N);
  if (Fill_White) std::fill(Color_Store.begin(), Color_Store.end(), 0xFFFFFFFFu);
  return true;
}

const TFloatPoint* TMesh::Geometry_Points(int32_t& Count) const {
  Set_Err_Site(219009);
  const TMesh& G = Geometry();
  // Deformed points win whenever there are any.
  if (G.Deformed && G.Deformed_Count > 0) {
    Count = G.Deformed_Count;
    return G.Deformed;
  }
  Count = G.Vertex_Count;
  return G.Vertices;
}

TFloatPoint TMesh::Get_Centre() const { return Source ? Source->Centre : Centre; }
TFloatRect TMesh::Get_Bounds() const { return Source ? Source->Bounds : Bounds; }
void TMesh::Set_Centre(float X, float Y) { Centre = Make_Point(X, Y); }
// A mesh cannot be its own source; that request is stored as no source.
void TMesh::Set_Source(TMesh* Mesh) { Source = Mesh == this ? nullptr : Mesh; }

void TMesh::Set_Texture(TMyTexture* Tex) {
  Set_Err_Site(219010);
  Texture = Tex;
  Texture_Index = Tex ? Tex->Index : -1;
}

void TMesh::Set_Texture_Index(int32_t Index) {
  Set_Err_Site(219011);
  if (Index < 0 || !TexLib) {
    Texture = nullptr;
    Texture_Index = -1;
    return;
  }
  Texture = TexLib->Get(Index);
  // The stored index is the found texture's own Index, and -1 when the lookup fails.
  Texture_Index = Texture ? Texture->Index : -1;
  if (Texture) Texture->Load();
}

void TMesh::Set_Anim(TFrmAnim* A) {
  Set_Err_Site(219012);
  Anim = A;
  // A null animation, or one without a first frame, leaves the texture as it was.
  if (A)
    if (TMyTexture* T = Mesh_Hooks.Anim_First_Texture(A)) Set_Texture(T);
}

void TMesh::Set_Color(TColor C) {
  Set_Err_Site(219013);
  // Dropping per-vertex colours also marks the vertices dirty, so the single colour is uploaded.
  Clear_Colors();
  Color = C;
}

void TMesh::Clear_Colors() {
  Set_Err_Site(219014);
  Set_Color_Count(0);
  Vertices_Dirty = 1;
}

bool TMesh::Is_Visible() const { return Rects_Overlap(Get_Bounds(), View_Rect); }

// --- Bounds ---------------------------------------------------------------------------------

void TMesh::Update_Bounds() {
  Set_Err_Site(219015);
  // A shared mesh reports Source's bounds through Get_Bounds, so it has nothing of its own to
  // compute.
  if (Source) return;
  if (Deformed && Deformed_Count > 0)
    Points_Bounds(Deformed, Deformed_Count, Bounds);
  else
    Points_Bounds(Vertices, Vertex_Count, Bounds);
  // Margins are added in X1, Y1, X2, Y2 order, so a negative first or second margin widens the
  // box; {-5, 0, 5, 0} widens it by 5 on both sides.
  Bounds.X1 += Margins[0];
  Bounds.Y1 += Margins[1];
  Bounds.X2 += Margins[2];
  Bounds.Y2 += Margins[3];
  // The owner reads this mesh's new Bounds here; Bounds_Centre is updated only after that.
  if (Owner) Owner->Update_Bounds();
  Bounds_Centre = Make_Point((Bounds.X1 + Bounds.X2) / 2, (Bounds.Y1 + Bounds.Y2) / 2);
}

void TMesh::Update_Vertex_Bounds() { Points_Bounds(Vertices, Vertex_Count, Vertex_Bounds); }

// --- Outline ---------------------------------------------------------------------------------

void TMesh::Set_Outline(const TFloatPoint* Points, int32_t Count) {
  Set_Err_Site(219016);
  Count = std::max(Count, 0);
  // When Points is Outline itself, the points are already in place and must not be overwritten
  // from Source_Outline.
  bool From_Outline = Points && !Outline.empty() && Points == Outline.data();
  // Source_Outline keeps the given points. It is left alone when Points already is Source_Outline,
  // and then keeps its own count.
  if (Points && Points != Source_Outline.data()) {
    Source_Outline.assign(Points, Points + Count);
    Source_Outline_Count = Count;
  }
  Outline.resize(static_cast<size_t>(Count));
  Outline_Count = Count;
  if (Points && !From_Outline)
    for (int32_t i = 0; i < Count && i < Source_Outline_Count; ++i) Outline[i] = Source_Outline[i];
  // Only the size follows the outline; the normals are filled by Compute_Outline_Normals.
  Outline_Info.resize(static_cast<size_t>(Count));
}

void TMesh::Outline_From_Texture(int32_t Threshold, bool Reverse) {
  Set_Err_Site(219017);
  if (!Texture) return;
  Source_Outline.assign(20000, TFloatPoint{});
  int32_t N = 0;
  // On success only Source_Outline changes and Outline stays as it was. On failure both are
  // emptied.
  if (Texture->Trace_Outline(Source_Outline, 19999, N, 20000, 10, Threshold) && N > 0) {
    Source_Outline.resize(static_cast<size_t>(std::min(N, 20000)));
    Source_Outline_Count = static_cast<int32_t>(Source_Outline.size());
    if (Reverse) std::reverse(Source_Outline.begin(), Source_Outline.end());
  } else {
    Source_Outline.clear();
    Source_Outline_Count = 0;
    Set_Outline(nullptr, 0);
  }
}

void TMesh::Outline_From_Edges() {
  Set_Err_Site(219018);
  // The outline is taken from the deformed positions, in ring order from edge 0. For the ring
  // 0→2→1 it reads the vertices of edges 0, 2 and 1, in that order. An edge whose vertex is out of
  // range leaves that entry as it was.
  if (Edge_Count <= 0 || !Deformed) return;
  if (Outline_Count != Edge_Count) {
    Outline.resize(static_cast<size_t>(Edge_Count));
    Outline_Count = Edge_Count;
  }
  int32_t E = 0;
  for (int32_t i = 0; i < Edge_Count; ++i) {
    if (E < 0 || E >= Edge_Count) break;  // a broken ring from a file
    int32_t V = Edges[E].Vertex;
    if (V >= 0 && V < Deformed_Count) Outline[i] = Deformed[V];
    E = Edges[E].Next;
  }
}

void TMesh::Reverse_Outline() {
  Set_Err_Site(219019);
  // Pixel-space meshes flip their source outline. Others swap Prev and Next in every edge record,
  // which reverses the direction of the ring walk without moving any record.
  if (Pixel_Space) {
    std::reverse(Source_Outline.begin(), Source_Outline.begin() + Source_Outline_Count);
    return;
  }
  for (int32_t i = 0; i < Edge_Count; ++i) std::swap(Edges[i].Prev, Edges[i].Next);
}

void TMesh::Compute_Outline_Normals() {
  Set_Err_Site(219020);
  int32_t N = Outline_Count;
  Outline_Info.resize(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) {
    const TFloatPoint& P = Outline[i];
    const TFloatPoint& Prev = Outline[(i + N - 1) % N];
    const TFloatPoint& Next = Outline[(i + 1) % N];
    float AX = Prev.X - P.X, AY = Prev.Y - P.Y, BX = Next.X - P.X, BY = Next.Y - P.Y;
    Normalize_XY(AX, AY);
    Normalize_XY(BX, BY);
    // The negated sum of the unit vectors to both neighbours. At P = (0, 0) with Prev = (1, 0) and
    // Next = (0, 1), it gives -(1, 1), which normalises to about (-0.707, -0.707).
    float NX = -(AX + BX), NY = -(AY + BY);
    Normalize_XY(NX, NY);
    Outline_Info[i].Normal_X = NX;
    Outline_Info[i].Normal_Y = NY;
  }
}

void TMesh::Compute_Edge_Normals() {
  Set_Err_Site(219021);
  int32_t N = Outline_Count;
  Edge_Normals.resize(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) {
    const TFloatPoint& P = Outline[i];
    const TFloatPoint& Q = Outline[(i + 1) % N];
    long double DX = Q.X - P.X, DY = Q.Y - P.Y;
    long double L = std::sqrt(DX * DX + DY * DY);
    long double K = L == 0 ? 1 : 1 / L;
    // This is (DY, -DX) / L, so the edge (0, 0)→(2, 0) gets (0, -1). A zero-length edge keeps K =
    // 1 and gets (0, 0).
    Edge_Normals[i] = Make_Point(static_cast<float>(DY * K), static_cast<float>(-DX * K));
  }
}

void TMesh::Update_Edge_Surface() {
  Set_Err_Site(219022);
  if (Pixel_Space) {
    int32_t N = Outline_Count;
    Edges.resize(static_cast<size_t>(N));
    Edge_Count = N;
    // Pixel-space meshes rebuild the ring as a plain loop over the outline, with this mesh's own
    // surface values on every edge.
    for (int32_t i = 0; i < N; ++i)
      Edges[i] = TMesh_Edge{i, (i + N - 1) % N, (i + 1) % N, Friction, Stickiness};
    return;
  }
  if (!Owner || Edge_Count <= 0) return;
  int32_t E = 0;
  // The walk follows the ring from edge 0 for at most Outline_Count steps. Each textured mesh that
  // is this one or shares its geometry is blended in list order, weighted by its alpha at the
  // edge's vertex. Mesh 1, opaque with F = 0.5, gives 0.5; mesh 2 at alpha 255 then replaces that
  // value entirely.
  for (int32_t k = 0; k < Outline_Count; ++k) {
    if (E < 0 || E >= Edge_Count) break;
    TMesh_Edge& Rec = Edges[E];
    long double F = 0, S = 0;
    for (auto& M : Owner->Meshes) {
      if (!M->Texture || (M.get() != this && M->Source != this)) continue;
      long double W = 1;
      if (M->Colors && M->Color_Count > 0) {
        if (Rec.Vertex < 0 || Rec.Vertex >= M->Color_Count) continue;
        // The alpha is the top byte of the colour. A mesh with colours that do not reach this
        // vertex is skipped.
        W = (M->Colors[Rec.Vertex] >> 24) / 255.0L;
      }
      F = (1 - W) * F + W * M->Friction;
      S = (1 - W) * S + W * M->Stickiness;
    }
    Rec.Friction = static_cast<float>(F);
    Rec.Stickiness = static_cast<float>(S);
    E = Rec.Next;
  }
}

// --- Transforms ------------------------------------------------------------------------------

void TMesh::Move_By(float DX, float DY) {
  Set_Err_Site(219023);
  Centre.X += DX;
  Centre.Y += DY;
  // A translation leaves directions unchanged, so Edge_Normals need no update; the rectangles are
  // shifted rather than recomputed.
  Points_Translate(Outline.data(), Outline_Count, DX, DY);
  Points_Translate(Vertices, Vertex_Count, DX, DY);
  auto Move = [&](TFloatRect& R) {
    R.X1 += DX;
    R.X2 += DX;
    R.Y1 += DY;
    R.Y2 += DY;
  };
  Move(Bounds);
  for (int32_t i = 0; i < Cell_Count; ++i) Move(Light_Cells[i].Bounds);
  Move(Cells_Bounds);
}

void TMesh::Rotate_About(float Angle, float CX, float CY) {
  Set_Err_Site(219024);
  Points_Rotate(&Centre, 1, Angle, CX, CY);
  Points_Rotate(Outline.data(), Outline_Count, Angle, CX, CY);
  Points_Rotate(Vertices, Vertex_Count, Angle, CX, CY);
  // Unlike Move_By, a rotation changes the edge directions, and the box is computed again from the
  // points.
  Compute_Edge_Normals();
  Update_Bounds();
}

void TMesh::Scale_About(float SX, float SY, float CX, float CY) {
  Set_Err_Site(219025);
  Points_Scale(&Centre, 1, SX, SY, CX, CY);
  Points_Scale(Outline.data(), Outline_Count, SX, SY, CX, CY);
  Points_Scale(Vertices, Vertex_Count, SX, SY, CX, CY);
  // The box is scaled through its two corners rather than recomputed from the points.
  TFloatPoint Corners[2] = {{Bounds.X1, Bounds.Y1}, {Bounds.X2, Bounds.Y2}};
  Points_Scale(Corners, 2, SX, SY, CX, CY);
  Bounds = TFloatRect{Corners[0].X, Corners[0].Y, Corners[1].X, Corners[1].Y};
  Compute_Edge_Normals();
}

bool TMesh::Contains_Point(const TFloatPoint& P) const {
  Set_Err_Site(219026);
  // Points on a triangle edge do not count, because the test is strict. Only Sorted_Triangles are
  // searched, in the cells whose bounds hold P when there are cells, and each cell's range is cut
  // at Sorted_Count.
  if (!Point_In_Rect(P, Get_Bounds())) return false;
  int32_t N = 0;
  const TFloatPoint* Pts = Geometry_Points(N);
  if (!Pts) return false;
  auto Hit = [&](const TMesh_Triangle& T) {
    if (T.A < 0 || T.B < 0 || T.C < 0 || T.A >= N || T.B >= N || T.C >= N) return false;
    return Point_In_Triangle_Strict(Pts[T.A], Pts[T.B], Pts[T.C], P);
  };
  if (Cell_Count == 0) {
    for (int32_t i = 0; i < Sorted_Count; ++i)
      if (Hit(Sorted_Triangles[i])) return true;
    return false;
  }
  for (int32_t c = 0; c < Cell_Count; ++c) {
    const TFragment_Of_Triangles& Cell = Light_Cells[c];
    if (!Point_In_Rect(P, Cell.Bounds)) continue;
    for (int32_t i = Cell.First; i < Cell.First + Cell.Count && i < Sorted_Count; ++i)
      if (Hit(Sorted_Triangles[i])) return true;
  }
  return false;
}

// --- Registry --------------------------------------------------------------------------------

void TAll_Meshes::Add(TMesh* Mesh) { Items.push_back(Mesh); }

void TAll_Meshes::Remove(TMesh* Mesh) {
  Set_Err_Site(219027);
  for (size_t i = Items.size(); i-- > 0;)
    if (Items[i] == Mesh) {
      // The last item fills the hole, so order is not kept; a mesh that is not listed changes
      // nothing.
      Items[i] = Items.back();
      Items.pop_back();
      return;
    }
}

void TAll_Meshes::Invalidate_All() {
  Set_Err_Site(219028);
  for (size_t i = Items.size(); i-- > 0;) {
    Items[i]->Create_Buffers();
    Items[i]->Upload_Buffers(true);
  }
}

void Install_Mesh_Hooks() {
  // After a device reset, the renderer rebuilds and refills every live mesh's buffers through this
  // hook.
  MDX_Hooks.Invalidate_Meshes = [] { All_Meshes.Invalidate_All(); };
}
