// Device buffers of a mesh, its drawing in runs of light cells, and the editor views.
#include <cstring>

#include "core/My_Geometry.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"

void TMesh::Create_Vertex_Buffer() {
  Set_Err_Site(216001);
  int32_t N = 0;
  Geometry_Points(N);
  if (N <= 0 || !MDX) return;
  // A mesh that grew past its buffer (a figure morphed into one with more points) gets a new one.
  if (Vertex_Buffer->Buffer && N <= Vertex_Capacity) return;
  // On success the buffer is marked dirty, so the next upload fills it. On failure the capacity is
  // unchanged and the mesh simply has no usable buffer.
  if (MDX->Create_Vertex_Buffer(N, Mesh_FVF, Vertex_Buffer.get(), Level)) {
    Vertex_Capacity = N;
    Vertices_Dirty = 1;
  }
}

void TMesh::Create_Index_Buffer() {
  Set_Err_Site(216002);
  if (Sorted_Count <= 0 || !MDX) return;
  if (Index_Buffer->Buffer && Sorted_Count <= Index_Capacity) return;
  // The buffer holds three indices per sorted triangle. Upload_Indices writes them as 16-bit
  // values, 6 bytes per triangle.
  if (MDX->Create_Index_Buffer(3 * Sorted_Count, Index_Buffer.get(), Level)) {
    Index_Capacity = Sorted_Count;
    Indices_Dirty = 1;
  }
}

void TMesh::Create_Buffers() {
  Set_Err_Site(216003);
  Create_Vertex_Buffer();
  Create_Index_Buffer();
}

namespace {

// Writes vertices First..First + Count - 1 of the mesh's geometry with its own colours and UVs.
void Write_Vertices(TMesh& M, int32_t First, int32_t Count) {
  Set_Err_Site(216004);
  gfx::TVertex_Buffer* B = M.Vertex_Buffer->Buffer.get();
  int32_t N = 0;
  const TFloatPoint* P = M.Geometry_Points(N);
  if (!B || !P || N <= 0) return;
  // A range that starts outside the points writes nothing. One that runs past them is trimmed:
  // with N = 10, First = 8 and Count = 5, only 2 vertices are written.
  if (First < 0 || Count <= 0 || First >= N) return;
  if (Count > N - First) Count = N - First;
  const uint32_t Stride = sizeof(TMesh_Vertex);
  // The product is taken in 64 bits so that a large range cannot wrap around before it is compared
  // with the buffer length.
  if (uint64_t(First + Count) * Stride > B->Length()) return;  // buffer too small: left as it was
  void* Data = nullptr;
  if (!B->Lock(uint32_t(First) * Stride, uint32_t(Count) * Stride, &Data, 0) || !Data) return;
  auto* V = static_cast<uint8_t*>(Data);
  for (int32_t k = 0; k < Count; ++k) {
    int32_t i = First + k;
    TMesh_Vertex Out;
    // Each stored vertex is read in whole before fields are set, so anything this loop leaves
    // alone, such as the UVs when the mesh has none for vertex i, keeps its value in the buffer.
    std::memcpy(&Out, V + k * Stride, Stride);
    Out.X = P[i].X;
    Out.Y = P[i].Y;
    Out.Z = 0;
    Out.NX = 0;
    Out.NY = 0;
    // Every vertex lies flat at z = 0 with its normal along -Z.
    Out.NZ = -1;
    // Colours and UVs are the mesh's own, also when it shares another mesh's points.
    Out.Color = M.Colors && i < M.Color_Count ? M.Colors[i] : M.Color;
    if (M.UVs && i < M.UV_Count) {
      Out.U = M.UVs[i].X;
      Out.V = M.UVs[i].Y;
    }
    std::memcpy(V + k * Stride, &Out, Stride);
  }
  B->Unlock();
}

}  // namespace

void TMesh::Upload_Vertices(bool Force) {
  Set_Err_Site(216005);
  if (!Force && !Vertices_Dirty) return;
  // The flag is cleared before the write, so a failed lock is not retried until the mesh is marked
  // dirty again or Force is passed.
  Vertices_Dirty = 0;
  int32_t N = 0;
  Geometry_Points(N);
  Write_Vertices(*this, 0, N);
}

void TMesh::Upload_Vertex_Range(int32_t First, int32_t Count) {
  Set_Err_Site(216006);
  // This ignores the dirty flag and leaves it unchanged.
  if (Count <= 0) return;
  Write_Vertices(*this, First, Count);
}

void TMesh::Upload_Indices(bool Force) {
  Set_Err_Site(216007);
  if (!Force && !Indices_Dirty) return;
  // As with vertices, the flag is cleared even when nothing can be written below.
  Indices_Dirty = 0;
  gfx::TIndex_Buffer* B = Index_Buffer->Buffer.get();
  if (!B || Sorted_Count <= 0) return;
  // At 3 indices of 2 bytes per triangle, 100 triangles need 600 bytes. A buffer smaller than that
  // is left untouched.
  uint32_t Size = uint32_t(Sorted_Count) * 6;
  if (Size > B->Length()) return;
  void* Data = nullptr;
  if (!B->Lock(0, Size, &Data, 0) || !Data) return;
  int32_t N = 0;
  Geometry_Points(N);
  auto* I = static_cast<uint16_t*>(Data);
  // An index past the points (a Source that lost points since) draws nothing there.
  auto Put = [&](int16_t V) { return static_cast<uint16_t>(V >= 0 && V < N ? V : 0); };
  for (int32_t k = 0; k < Sorted_Count; ++k) {
    I[3 * k] = Put(Sorted_Triangles[k].A);
    I[3 * k + 1] = Put(Sorted_Triangles[k].B);
    I[3 * k + 2] = Put(Sorted_Triangles[k].C);
  }
  B->Unlock();
}

void TMesh::Upload_Buffers(bool Force) {
  Set_Err_Site(216008);
  Upload_Vertices(Force);
  Upload_Indices(Force);
}

bool TMesh::Render(int32_t& Triangle_Total, bool Cull) {
  Set_Err_Site(216009);
  Create_Buffers();
  Upload_Buffers(false);
  // Buffers are created and refreshed before the cell check, so they stay current even when
  // nothing is drawn.
  if (Cell_Count == 0 || !MDX) return false;
  if (Cull && !Rects_Overlap(Cells_Bounds, View_Rect)) return false;
  // The alpha test is switched on only for this mesh's draws and reset to 0 after them.
  if (Alpha_Ref != 0) MDX->Set_Alpha_Test(Alpha_Ref);
  int32_t Points = 0;
  Geometry_Points(Points);
  bool Drew = false;
  // A Run_Cell of -1 means no run is open. Lights are bound from the run's first cell.
  int32_t Run_Cell = -1, Run_First = 0, Run_Count = 0;
  auto Draw_Run = [&] {
    if (Run_Cell < 0) return;
    if (Material) Material->Apply();
    TMyTexture* Tex = Texture;
    // An animation frame replaces the mesh texture only when it is loaded.
    if (Anim)
      if (TMyTexture* T = Mesh_Hooks.Anim_Current_Texture(Anim); T && T->Is_Loaded()) Tex = T;
    MDX->Set_Texture(Tex);
    if (Material && Material->Is_Lit() && Mesh_Hooks.Lights_On(Level)) {
      const TFragment_Of_Triangles& Cell = Light_Cells[Run_Cell];
      Mesh_Hooks.Bind_Lights(Level, Cell.Lights, Cell.Light_Count);
    }
    // A run starts at index 3 * Run_First because each triangle takes three indices. Points is the
    // vertex count the draw may reach.
    if (MDX->Draw_Indexed_Buffer(Vertex_Buffer.get(), Index_Buffer.get(), Mesh_FVF, Run_Count,
                                 Points, 3 * Run_First, gfx::TPrimitive::Triangle_List)) {
      Triangle_Total += Run_Count;
      Drew = true;
    }
    Run_Cell = -1;
  };
  bool Prev_Visible = false;
  for (int32_t c = 0; c < Cell_Count; ++c) {
    const TFragment_Of_Triangles& Cell = Light_Cells[c];
    bool Visible = !Cull || Rects_Overlap(Cell.Bounds, View_Rect);
    if (!Visible) {
      Draw_Run();
    } else if (Run_Cell >= 0 && Prev_Visible && Cell.Same_Lights) {
      // Merging works because neighbouring cells are contiguous in Sorted_Triangles. Cells with
      // First 0, Count 4 and First 4, Count 2 become one run with First 0 and Count 6. A hidden
      // cell, or one without Same_Lights, ends the run.
      Run_Count += Cell.Count;
    } else {
      Draw_Run();
      Run_Cell = c;
      Run_First = Cell.First;
      Run_Count = Cell.Count;
    }
    Prev_Visible = Visible;
  }
  // This flushes the run still open after the last cell.
  Draw_Run();
  if (Alpha_Ref != 0) MDX->Set_Alpha_Test(0);
  return Drew;
}

// --- Editor views --------------------------------------------------------------------------------

void TMesh::Draw_Wireframe() {
  Set_Err_Site(216010);
  int32_t N = 0;
  const TFloatPoint* P = Geometry_Points(N);
  if (!P || N <= 0 || Sorted_Count <= 0 || !MDX) return;
  // Each valid triangle adds three segments, that is 6 endpoints of 2 floats, which matches the 12
  // floats reserved per triangle.
  std::vector<float> Lines;
  Lines.reserve(static_cast<size_t>(Sorted_Count) * 12);
  for (int32_t k = 0; k < Sorted_Count; ++k) {
    const TMesh_Triangle& T = Sorted_Triangles[k];
    if (T.A < 0 || T.B < 0 || T.C < 0 || T.A >= N || T.B >= N || T.C >= N) continue;
    const int16_t Ends[6] = {T.A, T.B, T.B, T.C, T.C, T.A};
    for (int16_t E : Ends) {
      Lines.push_back(P[E].X);
      Lines.push_back(P[E].Y);
    }
  }
  MDX->Draw_Lines(Lines, Make_Color(255, 255, 255, 255));
}

void TMesh::Draw_Outline(TColor Colour) {
  Set_Err_Site(216011);
  if (!MDX) return;
  MDX->Draw_Polyline(Outline.data(), Outline_Count, Colour, true);
  // The centre is marked as a single red point on top of the outline.
  TFloatPoint C = Get_Centre();
  MDX->Draw_Points(&C, 1, Make_Color(255, 0, 0, 255), 3);
}

void TMesh::Draw_Default_Outline() { Draw_Outline(Make_Color(255, 255, 0, 255)); }

void TMesh::Draw_Bounds() {
  Set_Err_Site(216012);
  if (MDX) MDX->Draw_Rect(Get_Bounds(), Make_Color(255, 255, 55, 255));
}

// Sharp outline points are drawn red and the others white. Each sharp point also gets a 15-unit
// line along its normal.
void TMesh::Draw_Sharp_Points() {
  Set_Err_Site(216013);
  if (!MDX || Outline_Count <= 0) return;
  std::vector<uint32_t> Colours(static_cast<size_t>(Outline_Count));
  std::vector<TFloatPoint> Lines;
  std::vector<uint32_t> Line_Colours;
  for (int32_t i = 0; i < Outline_Count; ++i) {
    // Outline_Info may be shorter than Outline, and a point without an entry counts as not sharp.
    bool Sharp = i < static_cast<int32_t>(Outline_Info.size()) && Outline_Info[i].Sharp;
    Colours[i] = Sharp ? Make_Color(255, 0, 0, 255) : Make_Color(255, 255, 255, 255);
    if (!Sharp) continue;
    const TOutline_Info& I = Outline_Info[i];
    Lines.push_back(Outline[i]);
    Lines.push_back(Make_Point(Outline[i].X + I.Normal_X * 15, Outline[i].Y + I.Normal_Y * 15));
    Line_Colours.push_back(Make_Color(255, 100, 100, 255));
    Line_Colours.push_back(Make_Color(255, 0, 0, 255));
  }
  MDX->Draw_Points_Colored(Outline.data(), Colours.data(), Outline_Count, 3);
  if (!Lines.empty()) MDX->Draw_Point_Lines_Colored(Lines, Line_Colours);
}

void TMesh::Draw_Vertices() {
  Set_Err_Site(216014);
  if (!MDX) return;
  // The warped points are shown when there are any; otherwise the source vertices are.
  if (Deformed && Deformed_Count > 0)
    MDX->Draw_Points(Deformed, Deformed_Count, Make_Color(255, 255, 255, 255), 2);
  else
    MDX->Draw_Points(Vertices, Vertex_Count, Make_Color(255, 255, 255, 255), 2);
}

void TMesh::Draw_Light_Cells() {
  Set_Err_Site(216015);
  if (!MDX) return;
  // Each light cell's box is drawn in translucent green.
  for (int32_t c = 0; c < Cell_Count; ++c)
    MDX->Draw_Rect(Light_Cells[c].Bounds, Make_Color(100, 255, 100, 180));
}

void TMultiMesh::Draw_Bounds() {
  Set_Err_Site(216016);
  if (MDX) MDX->Draw_Rect(Bounds, Make_Color(255, 255, 55, 255));
}
