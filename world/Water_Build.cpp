// Building a water's mesh and wave columns from its stored outline, moving it and resetting it.
#include <algorithm>
#include <cmath>

#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "world/Fragments_u.h"
#include "world/Vuxter_World.h"
#include "world/Water_u.h"
#include "world/World_Level.h"

bool TWater::Rebuild(bool Outline_Only, bool Retrace, float New_Seed_X, float New_Surface_Y,
                     const TWater* Template) {
  Set_Err_Site(437001);
  if (New_Seed_X == 0 && New_Surface_Y == 0) return false;
  if (!Retrace && (Columns.empty() || Outline.empty())) Retrace = true;
  // Tracing needs the collision grid, which does not exist while a level loads; stored waters
  // carry their outlines and columns, so a water without them is refused and stays as it is
  // (no mesh: nothing is inside it and nothing moves).
  if (Retrace) return false;
  Seed_X = New_Seed_X;
  Surface_Y = New_Surface_Y;
  Outline_Valid = 1;
  Mesh.Margins[1] = -50;
  Update_Bounds();
  if (Outline_Only) return true;

  if (Template) {
    Bottom_Color = Template->Bottom_Color;
    Surface_Color = Template->Surface_Color;
    Line_Color = Template->Line_Color;
    Line_Color_2 = Template->Line_Color_2;
    Bubble_Color = Template->Bubble_Color;
    TMaterial* Mine[3] = {Body_Material, Splash_Material, Bubble_Material};
    const TMaterial* Theirs[3] = {Template->Body_Material, Template->Splash_Material,
                                  Template->Bubble_Material};
    for (int I = 0; I < 3; ++I)
      if (Mine[I] && Theirs[I]) Mine[I]->Copy_From(Theirs[I]);
  }

  Mesh.Set_Outline(Outline.data(), static_cast<int32_t>(Outline.size()));
  Mesh.Triangulate();
  if (TexLib) Mesh.Set_Texture(TexLib->Find("Levels\\water.png"));
  Mesh.Subdivide(80);
  Mesh.Build_Light_Fragments(300);

  Surface_Cell_Count = 0;
  while (Surface_Cell_Count < Mesh.Cell_Count &&
         Mesh.Light_Cells[Surface_Cell_Count].Bounds.Y1 == Surface_Y)
    ++Surface_Cell_Count;
  Mesh_Hooks.Pick_Lights_For_Mesh(Level_Of(Level), &Mesh, Layer);

  // A column may only name a vertex of the mesh and neighbours among the columns; one that
  // names anything else stands still as a wall column.
  const int32_t N = static_cast<int32_t>(Columns.size());
  for (TSurfaceColumn& C : Columns) {
    const bool Vertex_Ok = C.Vertex_Index >= 0 && C.Vertex_Index < Mesh.Vertex_Count;
    C.Vertex = Vertex_Ok ? &Mesh.Vertices[C.Vertex_Index] : nullptr;
    if (!Vertex_Ok || C.Left < -1 || C.Left >= N || C.Right < -1 || C.Right >= N)
      C.Left = C.Right = -1;
  }
  Mesh.Set_Gradient(Surface_Color, Bottom_Color);
  return true;
}

void TWater::Build_Columns() {
  Set_Err_Site(437002);
  Columns.clear();
  if (Mesh.Vertex_Count <= 0) return;
  const int32_t N = static_cast<int32_t>(Outline.size());
  auto Probe = [&](const TFloatPoint& P, float DY) -> float {
    float HX = 0, HY = 0;
    TCollisionSegment* S = nullptr;
    if (Level && Level->Get_Grid() &&
        Level->Get_Grid()->Segment_Hit(HX, HY, P.X, P.Y, P.X, P.Y + DY, S, false, false))
      return std::clamp(static_cast<float>(std::fabs(static_cast<long double>(P.Y) - HY) - 2),
                        0.0f, 50.0f);
    return 50;
  };
  std::vector<int32_t> Column_Of(static_cast<size_t>(N), -1);
  for (int32_t I = 0; I < N && I < Mesh.Vertex_Count; ++I) {
    const TFloatPoint& P = Outline[I];
    if (P.Y != Surface_Y) continue;
    TSurfaceColumn C;
    C.Vertex_Index = I;
    C.Vertex = &Mesh.Vertices[I];
    C.Limit_Up = Probe(P, 50);
    C.Limit_Down = Probe(P, -50);
    Column_Of[I] = static_cast<int32_t>(Columns.size());
    Columns.push_back(C);
  }
  for (int32_t I = 0; I < N; ++I) {
    const int32_t K = Column_Of[I];
    if (K < 0) continue;
    Columns[K].Left = I > 0 && Column_Of[I - 1] >= 0 ? K - 1 : -1;
    const bool Next_Surface = I + 1 < N && Column_Of[I + 1] >= 0;
    Columns[K].Right = Next_Surface && K + 1 < static_cast<int32_t>(Columns.size()) ? K + 1 : -1;
  }
  if (Outline_Valid) Outline_Valid = N > 2 ? 1 : 0;
}

void TWater::Move_By(float DX, float DY) {
  Set_Err_Site(437003);
  if (DX == 0 && DY == 0) return;
  Seed_X += DX;
  Surface_Y += DY;
  for (TFloatPoint& P : Outline) {
    P.X += DX;
    P.Y += DY;
  }
  Mesh.Move_By(DX, DY);
  // The stored outline is the moved one; keep the mesh's copy in step with it.
  Mesh.Set_Outline(Outline.data(), static_cast<int32_t>(Outline.size()));
  Build_Columns();
  Mesh.Set_Gradient(Surface_Color, Bottom_Color);
  Update_Bounds();
}

void TWater::Reset() {
  Set_Err_Site(437004);
  Wave_Substep = 0;
  for (TSurfaceColumn& C : Columns) {
    C.Force = C.Velocity = 0;
    if (C.Vertex) C.Vertex->Y = Surface_Y;
  }
  Bubble_Count = 0;
  for (TBubbleSpout& S : Spouts) S.Reset();
  Update_Bounds();
  for (int32_t I = 0; I < Surface_Cell_Count && I < Mesh.Cell_Count; ++I)
    Mesh.Light_Cells[I].Bounds.Y1 = Surface_Y;
}
