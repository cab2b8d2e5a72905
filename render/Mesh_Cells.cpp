// Light cells of a mesh, and the container TMultiMesh with its warping through four splines.
#include <algorithm>

#include "core/My_Geometry.h"
#include "render/Mesh_u.h"

namespace {

// The box of a triangle's points; false when an index lies outside the points.
bool Triangle_Box(const TMesh_Triangle& T, const TFloatPoint* P, int32_t N, TFloatRect& R) {
  Set_Err_Site(215001);
  if (T.A < 0 || T.B < 0 || T.C < 0 || T.A >= N || T.B >= N || T.C >= N) return false;
  const TFloatPoint Pts[3] = {P[T.A], P[T.B], P[T.C]};
  return Points_Bounds(Pts, 3, R);
}

// Widens R to also cover B, with X1/Y1 as the minimum corner and X2/Y2 as the maximum; R must
// already hold a real box, which is why every caller seeds it with the first box before growing.
void Grow(TFloatRect& R, const TFloatRect& B) {
  Set_Err_Site(215002);
  R.X1 = std::min(R.X1, B.X1);
  R.Y1 = std::min(R.Y1, B.Y1);
  R.X2 = std::max(R.X2, B.X2);
  R.Y2 = std::max(R.Y2, B.Y2);
}

// Cell grids stay within this per side, whatever the extent of the points.
constexpr int32_t Max_Cell_Side = 4096;

}  // namespace

// Rebuilds the light cells from scratch. It lays a grid of about Cell_Size units over the mesh
// bounds, within Max_Cells, and buckets each drawable triangle by the centre of its box. It then
// rewrites Sorted_Triangles so that every cell owns one contiguous slice, First..First+Count-1. It
// returns false, with no cells, when there are no points or triangles, or when a mesh with a
// Source has flat bounds.
bool TMesh::Build_Light_Fragments(float Cell_Size, int64_t Max_Cells) {
  Set_Err_Site(215003);
  Clear_Light_Fragments();
  Light_Grid_Cells = 0;
  // A Max_Cells of zero or less becomes 1, which forces the single-cell path below.
  Max_Cells = std::clamp<int64_t>(Max_Cells, 1, Max_Light_Cells);
  const TMesh& G = Geometry();
  // A mesh that shares another mesh's geometry starts from that mesh's bounds. A zero width or
  // height there stops the build before any cell is made.
  if (Source) {
    Bounds = Source->Bounds;
    if (Bounds.X2 - Bounds.X1 == 0 || Bounds.Y2 - Bounds.Y1 == 0) return false;
  }
  int32_t N = 0;
  const TFloatPoint* Pts = Geometry_Points(N);
  if (!Pts || N <= 0 || G.Triangle_Count <= 0) return false;
  Update_Bounds();
  long double W = static_cast<long double>(Bounds.X2) - Bounds.X1;
  long double H = static_cast<long double>(Bounds.Y2) - Bounds.Y1;
  // A flat extent or a cell size that is not positive gives one cell along that axis.
  auto Side = [&](long double Extent) -> int32_t {
    // The negated tests also catch a NaN cell size. The 0 returned here is raised to 1 further
    // down, while the scale factor stays 0, so every triangle lands in index 0 on that axis.
    if (!(Cell_Size > 0) || !(Extent > 0)) return 0;
    long double K = Extent / Cell_Size;
    // For example, an extent of 1000 with a cell size of 300 gives K = 3.33 and so 3 cells. An
    // extent of 2,000,000 gives K above 4096, which is capped at 4096.
    return K >= Max_Cell_Side ? Max_Cell_Side : static_cast<int32_t>(Trunc(K));
  };
  int32_t Cols = Side(W), Rows = Side(H);
  if (Cols > Max_Cells) Cols = static_cast<int32_t>(Max_Cells);
  // The cell budget is kept by cutting rows, not columns. With Max_Cells 10, Cols 3 and Rows 5,
  // the product 15 is too many, so Rows becomes 10 / 3 = 3 and the grid has 9 cells.
  if (int64_t(Cols) * Rows > Max_Cells) Rows = static_cast<int32_t>(Max_Cells / std::max(Cols, 1));
  // These are grid cells per unit of extent, taken before Cols and Rows are raised to 1. W and H
  // are positive whenever the count is positive, because Side returns 0 for a flat extent, so the
  // division is defined.
  long double FX = Cols > 0 ? Cols / W : 0, FY = Rows > 0 ? Rows / H : 0;
  Cols = std::max(Cols, 1);
  Rows = std::max(Rows, 1);

  Light_Grid_Cells = int64_t(Cols) * Rows;
  if (Light_Grid_Cells == 1) {
    // One cell (a small mesh, a star tile): every triangle drawn keeps its place.
    Sorted_Triangles.clear();
    for (int32_t i = 0; i < G.Triangle_Count; ++i) {
      const TMesh_Triangle& T = G.Triangles[i];
      TFloatRect Box;
      if (!Triangle_Box(T, Pts, N, Box)) continue;
      if (Colors && Color_Count > 0) {
        // A colour's top byte is read as alpha, and a vertex past Color_Count counts as fully
        // opaque. A triangle is dropped only when all three of its vertices have alpha 15 or less.
        auto Alpha = [&](int32_t V) { return V < Color_Count ? (Colors[V] >> 24) : 255u; };
        if (Alpha(T.A) <= 15 && Alpha(T.B) <= 15 && Alpha(T.C) <= 15) continue;  // never drawn
      }
      Sorted_Triangles.push_back(T);
    }
    Sorted_Count = static_cast<int32_t>(Sorted_Triangles.size());
    // When every triangle is dropped no cell is made, so Cell_Count becomes 0 and Render draws
    // nothing for this mesh.
    if (Sorted_Count > 0) {
      TFragment_Of_Triangles Cell;
      Cell.Same_Lights = 1;
      Cell.Count = Sorted_Count;
      Light_Cells.push_back(Cell);
    }
    Cell_Count = static_cast<int32_t>(Light_Cells.size());
    Indices_Dirty = 1;
    // This path never sets Cell.Bounds itself, so the bounds of the cell and of all cells come
    // from here.
    Update_Cell_Bounds();
    return true;
  }
  // Only the cells that receive a triangle are made, in grid order: a wide grid costs nothing
  // for its empty cells, and a kept cell's bounds come from its triangles alone.
  std::vector<int64_t> Cell_Of(static_cast<size_t>(G.Triangle_Count), -1);
  std::vector<TFloatRect> Boxes(static_cast<size_t>(G.Triangle_Count));
  // Cell_Of stays -1 for a triangle with an index outside the points or with three
  // near-transparent vertices, and such a triangle joins no cell.
  for (int32_t i = 0; i < G.Triangle_Count; ++i) {
    const TMesh_Triangle& T = G.Triangles[i];
    TFloatRect& Box = Boxes[size_t(i)];
    if (!Triangle_Box(T, Pts, N, Box)) continue;
    if (Colors && Color_Count > 0) {
      auto Alpha = [&](int32_t V) { return V < Color_Count ? (Colors[V] >> 24) : 255u; };
      if (Alpha(T.A) <= 15 && Alpha(T.B) <= 15 && Alpha(T.C) <= 15) continue;  // never drawn
    }
    // Only the centre of the box picks the cell. A triangle that spans several cells belongs to
    // one of them, and that cell's bounds grow to cover the whole triangle.
    long double CX = (static_cast<long double>(Box.X1) + Box.X2) / 2,
                CY = (static_cast<long double>(Box.Y1) + Box.Y2) / 2;
    // With Bounds.X1 = 0, W = 1000 and Cols = 3, FX is 0.003. A centre at 999 gives 2.997, which
    // is column 2; a centre at exactly 1000 gives 3, which is held to the last column, Cols - 1 =
    // 2. The max with 0 keeps a centre left of the bounds at column 0.
    int32_t C = Checked_Trunc(std::max<long double>(0, (CX - Bounds.X1) * FX), 0, Cols - 1);
    int32_t R = Checked_Trunc(std::max<long double>(0, (CY - Bounds.Y1) * FY), 0, Rows - 1);
    // The key is row-major, so R = 1 and C = 2 with Cols = 3 give 5. Sorting the keys therefore
    // puts the cells in grid order.
    Cell_Of[size_t(i)] = int64_t(R) * Cols + C;
  }
  std::vector<int64_t> Keys;
  for (int64_t K : Cell_Of)
    if (K >= 0) Keys.push_back(K);
  // Sorting and then removing duplicates leaves one key per occupied cell. A key's position in
  // Keys is its cell slot.
  std::sort(Keys.begin(), Keys.end());
  Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
  std::vector<TFragment_Of_Triangles> Cells(Keys.size());
  std::vector<int32_t> Slot(Cell_Of.size(), -1);
  for (size_t i = 0; i < Cell_Of.size(); ++i) {
    if (Cell_Of[i] < 0) continue;
    // The key is always found, because Keys was built from these same Cell_Of values.
    const int32_t K = static_cast<int32_t>(std::lower_bound(Keys.begin(), Keys.end(), Cell_Of[i]) - Keys.begin());
    TFragment_Of_Triangles& Cell = Cells[size_t(K)];
    // The first triangle seeds the bounds, so the default Bounds of a new cell never leaks into
    // the union.
    if (Cell.Count == 0)
      Cell.Bounds = Boxes[i];
    else
      Grow(Cell.Bounds, Boxes[i]);
    ++Cell.Count;
    Slot[i] = K;
  }
  // Running offsets into Sorted_Triangles: cell counts 4, 2 and 5 give First values 0, 4 and 6,
  // for 11 triangles in all.
  int32_t First = 0;
  for (auto& Cell : Cells) {
    Cell.Same_Lights = 1;
    Cell.First = First;
    First += Cell.Count;
  }
  Sorted_Triangles.assign(static_cast<size_t>(First), TMesh_Triangle{});
  Sorted_Count = First;
  std::vector<int32_t> Fill(Cells.size(), 0);
  // Triangles are placed in their original order, so within a cell they keep the order they had in
  // the geometry. Fill[K] counts how many cell K has received so far.
  for (int32_t i = 0; i < G.Triangle_Count; ++i) {
    const int32_t K = Slot[size_t(i)];
    if (K < 0) continue;
    Sorted_Triangles[Cells[K].First + Fill[K]++] = G.Triangles[i];
  }
  Light_Cells = std::move(Cells);
  Cell_Count = static_cast<int32_t>(Light_Cells.size());
  Indices_Dirty = 1;
  // The cell bounds were already set above; this call also forms Cells_Bounds, the union of all
  // cells, which Render culls against.
  Update_Cell_Bounds();
  return true;
}

// Recomputes each cell's bounds from its slice of Sorted_Triangles using the current points, and
// Cells_Bounds as their union. Deform calls it after moving the points, so triangles keep their
// cells while the boxes follow. A cell none of whose triangles gives a box keeps its old Bounds
// and still joins the union.
void TMesh::Update_Cell_Bounds() {
  Set_Err_Site(215004);
  // With no cells, Cells_Bounds is left as it was.
  if (Cell_Count == 0) return;
  int32_t N = 0;
  const TFloatPoint* Pts = Geometry_Points(N);
  bool Any = false;
  for (int32_t c = 0; c < Cell_Count; ++c) {
    TFragment_Of_Triangles& Cell = Light_Cells[c];
    bool First = true;
    // The second test stops a cell whose slice runs past Sorted_Count from reading beyond the
    // sorted triangles.
    for (int32_t i = Cell.First; i < Cell.First + Cell.Count && i < Sorted_Count; ++i) {
      TFloatRect Box;
      if (!Pts || !Triangle_Box(Sorted_Triangles[i], Pts, N, Box)) continue;
      if (First)
        Cell.Bounds = Box;
      else
        Grow(Cell.Bounds, Box);
      First = false;
    }
    if (!Any)
      Cells_Bounds = Cell.Bounds;
    else
      Grow(Cells_Bounds, Cell.Bounds);
    Any = true;
  }
}

// Only the cells are dropped; Sorted_Triangles and Sorted_Count keep their old contents until the
// next build.
void TMesh::Clear_Light_Fragments() {
  Set_Err_Site(215005);
  Light_Cells.clear();
  Cell_Count = 0;
}

// --- TMultiMesh --------------------------------------------------------------------------------

TMultiMesh::TMultiMesh(void* Owner, TLevel* Level) : Owner(Owner), Level(Level) {
  Set_Err_Site(215006);
}

TMultiMesh::~TMultiMesh() { Clear(); }

TMesh* TMultiMesh::Add_Mesh() {
  Set_Err_Site(215007);
  // The new mesh gets this container as its owner and becomes the current mesh.
  Meshes.push_back(std::make_unique<TMesh>(this, Level));
  Select_Mesh(Count() - 1);
  return Meshes.back().get();
}

bool TMultiMesh::Select_Mesh(int32_t Index) {
  Set_Err_Site(215008);
  // The index is clamped into the list: with 3 meshes, an index of 7 becomes 2. On an empty list
  // the index ends as 0, Current is null and the result is false.
  if (Index > Count() - 1) Index = Count() - 1;
  if (Index < 0) Index = 0;
  Current_Index = Index;
  Current = Meshes.empty() ? nullptr : Meshes[Index].get();
  return Current != nullptr;
}

void TMultiMesh::Delete_Mesh(int32_t Index) {
  Set_Err_Site(215009);
  if (Index < 0 || Index >= Count()) return;
  TMesh* Gone = Meshes[Index].get();
  // Any mesh that shares the doomed mesh's geometry drops that link before the mesh is freed.
  for (auto& M : Meshes)
    if (M.get() != Gone && M->Source == Gone) M->Clear_Source();
  Meshes.erase(Meshes.begin() + Index);
  // After deleting the last mesh, the one before it is selected. Otherwise the same index, which
  // now holds the following mesh, is selected.
  if (Index >= Count())
    Select_Mesh(Index - 1);
  else
    Select_Mesh(Index);
}

void TMultiMesh::Clear() {
  Set_Err_Site(215010);
  // Meshes sharing geometry point into the list; free the sharers first.
  for (auto& M : Meshes) M->Clear_Source();
  Meshes.clear();
  Current = nullptr;
  Current_Index = -1;
}

void TMultiMesh::Update_Bounds() {
  Set_Err_Site(215011);
  // An empty list leaves Bounds as it was.
  if (Meshes.empty()) return;
  Bounds = Meshes[0]->Get_Bounds();
  for (size_t i = 1; i < Meshes.size(); ++i) Grow(Bounds, Meshes[i]->Get_Bounds());
}

TFloatPoint TMultiMesh::Get_Centre() const {
  Set_Err_Site(215012);
  // The centre is that of the first mesh, not of the combined bounds. The bounds are used only
  // when the list is empty.
  if (!Meshes.empty()) return Meshes[0]->Get_Centre();
  return Make_Point((Bounds.X1 + Bounds.X2) / 2, (Bounds.Y1 + Bounds.Y2) / 2);
}

bool TMultiMesh::Is_Visible() const { return Rects_Overlap(Bounds, View_Rect); }

bool TMultiMesh::Render(int32_t& Triangle_Total) {
  Set_Err_Site(215013);
  // The whole container is culled on its combined Bounds first, then each mesh culls its own
  // cells. Triangle_Total accumulates across all meshes.
  if (!Is_Visible()) return false;
  bool Drew = false;
  for (auto& M : Meshes)
    if (M->Render_Culled(Triangle_Total)) Drew = true;
  return Drew;
}

bool TMultiMesh::Contains_Point(const TFloatPoint& P) const {
  Set_Err_Site(215014);
  // The combined bounds act as a cheap reject before any per-mesh test.
  if (!Point_In_Rect(P, Bounds)) return false;
  for (auto& M : Meshes)
    if (M->Contains_Point(P)) return true;
  return false;
}

void TMultiMesh::Build_Light_Fragments(bool Only_Missing) {
  Set_Err_Site(215015);
  // Cells are built with a cell size of 300. With Only_Missing, only meshes that have no cells are
  // rebuilt, which includes meshes whose last build produced none.
  for (auto& M : Meshes)
    if (!Only_Missing || M->Cell_Count == 0) M->Build_Light_Fragments(300);
}

void TMultiMesh::Pick_Lights(int32_t Layer) {
  Set_Err_Site(215016);
  for (auto& M : Meshes) Mesh_Hooks.Pick_Lights_For_Mesh(Level, M.get(), Layer);
}

// Warps every mesh through the four splines over Rect, using a Columns by Rows grid. Vertices are
// written into Deformed, and for outline work the outline too. Quick mode warps only as many
// points as Deformed already holds and skips normals and UVs. Bounds of each mesh, its cells and
// the container are refreshed after the warp.
void TMultiMesh::Deform(const TMesh_Warp& Splines, const TFloatRect& Rect, int32_t Columns,
                        int32_t Rows, bool Quick, bool With_Outline) {
  Set_Err_Site(215017);
  // A grid size of zero or less is treated as 1.
  Columns = std::max(Columns, 1);
  Rows = std::max(Rows, 1);
  for (auto& Ptr : Meshes) {
    TMesh& M = *Ptr;
    M.Vertices_Dirty = M.Indices_Dirty = 1;
    // Outside Quick mode, a mesh that shares another mesh's geometry, or that has no vertices, is
    // not warped; it only gets its UVs refreshed.
    bool Warp = Quick || (M.Vertex_Count > 0 && !M.Source);
    if (!Warp) {
      if (!M.Fixed_UVs && !M.Pixel_Space) M.Compute_UVs();
      continue;
    }
    // The new centre is the average of the four spline corners.
    long double CX = 0, CY = 0;
    for (int32_t i = 0; i < 4; ++i) {
      CX += Splines.Corner(i).X;
      CY += Splines.Corner(i).Y;
    }
    M.Centre = Make_Point(static_cast<float>(CX / 4), static_cast<float>(CY / 4));
    if (!Quick) M.Set_Deformed_Count(M.Vertex_Count);
    // In Quick mode Deformed is not resized, so if it is shorter than Vertices only its own length
    // is warped.
    int32_t N = std::min(M.Vertex_Count, M.Deformed_Count);
    if (N > 0) Splines.Warp_Points(M.Vertices, M.Deformed, N, Columns, Rows, &Rect);
    if (With_Outline) {
      // A Pixel_Space mesh rebuilds its outline by warping Source_Outline. Other meshes derive the
      // outline from their edges.
      if (M.Pixel_Space) {
        M.Outline.resize(static_cast<size_t>(M.Source_Outline_Count));
        M.Outline_Count = M.Source_Outline_Count;
        M.Outline_Info.resize(static_cast<size_t>(M.Outline_Count));
        if (M.Outline_Count > 0)
          Splines.Warp_Points(M.Source_Outline.data(), M.Outline.data(), M.Outline_Count, Columns,
                              Rows, &Rect);
        M.Compute_Edge_Normals();
      } else {
        M.Outline_From_Edges();
      }
    }
    if (!Quick) {
      M.Compute_Outline_Normals();
      if (!M.Fixed_UVs && !M.Pixel_Space) M.Compute_UVs();
    }
    M.Update_Bounds();
    // The cells are not rebuilt here, so triangles stay in the cells they had before the warp
    // while the cell boxes move with the points.
    M.Update_Cell_Bounds();
  }
  // The container's bounds are taken only once every mesh has been updated.
  Update_Bounds();
}
