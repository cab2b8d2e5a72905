// The spline object's shape: its ring of splines, the warp of its meshes through it, its meshes'
// construction, sidewalk, texture levels, drawing and visibility.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

namespace {

// Chooses the UV routine from the mesh's Pixel_Space flag. It is called after the mesh's texture,
// source or tessellation changes.
void Mesh_UVs(TMesh& M) {
  Set_Err_Site(425001);
  if (M.Pixel_Space) M.Compute_Pixel_UVs();
  else M.Compute_UVs();
}

// The texture reduction for a coverage K/8: 1, 2, 4 or 8 eighths; anything else keeps it whole.
int32_t Level_For(int64_t K) {
  // Only K from 1 to 5 reduces the texture. K = 0 (a tiny on-screen object), a negative K, or 6 to
  // 8 all fall through to 8.
  Set_Err_Site(425002);
  if (K == 1) return 1;
  if (K == 2 || K == 3) return 2;
  if (K == 4 || K == 5) return 4;
  return 8;
}

// Coverage in eighths, rounded. Sizes from a damaged file can put it far out or make it no
// number: those keep the whole texture.
int64_t Eighths(long double V) {
  // The test is negated so that a NaN K fails it and also returns 8. For example, V = 0.3 gives K
  // = 2.4, which rounds to 2.
  Set_Err_Site(425003);
  const long double K = 8 * V;
  if (!(std::fabs(K) <= 64)) return 8;
  return Round(K);
}

}  // namespace

// Copy_Splines keeps Home_Splines' own links, and the relink then makes them point only among
// Home_Splines, never into Splines.
void TSplineObj::Save_Home_Splines() {
  Set_Err_Site(425004);
  Copy_Splines(Splines, Home_Splines, 4);
  Link_Spline_Ring(Home_Splines, 4);
  Has_Home = 1;
}

// The ring moves before it is saved as home, and the animation's keyframes move too. Rewarp runs
// last so the meshes follow the moved ring.
void TSplineObj::Move_By(bool Keep_Home, float DX, float DY) {
  Set_Err_Site(425005);
  if (DX == 0 && DY == 0) return;
  Move_Splines(Splines, 4, DX, DY);
  if (!Keep_Home) Save_Home_Splines();
  if (Spline_Anim) Spline_Anim->Move_By(false, Keep_Home, DX, DY);
  Rewarp();
}

// Copy_Splines keeps Splines' links, so the live ring stays intact. Nothing happens if no home
// shape was ever saved.
void TSplineObj::Restore_Home_Splines() {
  Set_Err_Site(425006);
  if (!Has_Home) return;
  Copy_Splines(Home_Splines, Splines, 4);
  Rewarp();
}

// Every mesh is warped over the first mesh's vertex rectangle. The sidewalk is rebuilt afterwards
// because it is stripped along the first mesh's outline.
void TSplineObj::Rewarp() {
  Set_Err_Site(425007);
  if (Meshes.Is_Empty()) return;
  TMesh& First = *Meshes.Meshes[0];
  TFloatRect Bounds;
  Points_Bounds(First.Vertices, First.Vertex_Count, Bounds);
  Link_Spline_Ring(Splines, 4);
  Meshes.Deform(TSpline_Warp(Splines), Bounds, Grid_Cols, Grid_Rows, false, true);
  Meshes.Build_Light_Fragments(false);
  Meshes.Pick_Lights(Layer);
  if (!Sidewalk.Is_Empty()) Build_Sidewalk(Sidewalk.Meshes[0]->Texture);
  // A boost's light stays on its object; while the level loads, lights are picked once at the end.
  if (Boost && Boost->Light) Boost->Light->Follow_Boost(!(Level && Level->Get_Loading()));
}

// Unlike Rewarp, this does not redo lights or the sidewalk. It does nothing when the animation has
// no ring to interpolate.
void TSplineObj::Animate_Warp() {
  Set_Err_Site(425008);
  if (!Spline_Anim || Meshes.Is_Empty()) return;
  const TSpline* Ring = Spline_Anim->Interpolate();
  if (!Ring) return;
  TMesh& First = *Meshes.Meshes[0];
  TFloatRect Bounds;
  Points_Bounds(First.Vertices, First.Vertex_Count, Bounds);
  Meshes.Deform(TSpline_Warp(Ring), Bounds, Grid_Cols, Grid_Rows, true, !Emiters.empty());
}

// Example: bounds 0..300 by 0..100 give CX = 150, CY = 50, a top edge from (-150, -50) to (150,
// -50) with handles ±100, Grid_Cols = 6 and Grid_Rows = 5 (the minimum). Nothing changes when the
// bounds cannot be found.
void TSplineObj::Fit_Splines_To_Mesh() {
  Set_Err_Site(425009);
  if (Meshes.Is_Empty()) return;
  TMesh& First = *Meshes.Meshes[0];
  TFloatRect B;
  if (!Points_Bounds(First.Vertices, First.Vertex_Count, B)) return;
  Inverted = 0;
  // The sum is taken in long double so two large floats cannot overflow before halving.
  const float CX = static_cast<float>((static_cast<long double>(B.X1) + B.X2) / 2);
  const float CY = static_cast<float>((static_cast<long double>(B.Y1) + B.Y2) / 2);
  const float L = B.X1 - CX, R = B.X2 - CX, T = B.Y1 - CY, Bot = B.Y2 - CY;
  const float W = R - L, H = Bot - T;
  Splines[0].Set_Values(L, T, W / 3, 0, R, T, -W / 3, 0);
  Splines[1].Set_Values(R, T, 0, H / 3, R, Bot, 0, -H / 3);
  Splines[2].Set_Values(R, Bot, -W / 3, 0, L, Bot, W / 3, 0);
  Splines[3].Set_Values(L, Bot, 0, -H / 3, L, T, 0, H / 3);
  Link_Spline_Ring(Splines, 4);
  // The mesh is recentred on the origin so that it sits inside the ring just built around it.
  First.Set_Centre(0, 0);
  Grid_Cols = std::max<int32_t>(Checked_Trunc(W / 50.0L, 0, 1 << 20), 5);
  Grid_Rows = std::max<int32_t>(Checked_Trunc(H / 50.0L, 0, 1 << 20), 5);
}

// The first mesh gets no source. Each later mesh copies the material of the mesh before it and
// takes the first mesh as its source.
void TSplineObj::Add_Mesh() {
  Set_Err_Site(425010);
  const bool Had = !Meshes.Is_Empty();
  TMesh* M = Meshes.Add_Mesh();
  if (!Had) return;
  TMesh* Before = Meshes.Meshes[Meshes.Meshes.size() - 2].get();
  if (M->Material && Before->Material) M->Material->Copy_From(Before->Material);
  M->Set_Texture_Index(10);
  M->Set_Source(Meshes.Meshes[0].get());
  Mesh_UVs(*M);
}

// A UNI-style mesh uses the full grid when a frame animation is on it.
void TSplineObj::Build_Mesh() {
  Set_Err_Site(425011);
  if (Meshes.Is_Empty()) Add_Mesh();
  TMesh& First = *Meshes.Meshes[0];
  if (Uni_Style) {
    if (First.Anim) First.Tessellate_Full_Grid(Grid_Cols, Grid_Rows);
    else First.Tessellate_Grid(Grid_Cols, Grid_Rows);
  } else {
    First.Load_From_File(Mesh_File);
  }
}

// Every mesh but the first is dropped, and the outline is traced from the texture before the grid
// is tessellated. With Fit, the grid is sized from the picture, the mesh is rebuilt and the ring
// is refitted. The result is always true.
bool TSplineObj::Make_Uni_Style(int32_t Texture_Index, bool Fit) {
  Set_Err_Site(425012);
  Uni_Style = 1;
  Set_Colors_Whole();
  while (Meshes.Count() > 1) Meshes.Delete_Mesh(Meshes.Count() - 1);
  if (Meshes.Is_Empty()) Add_Mesh();
  TMesh& First = *Meshes.Meshes[0];
  First.Set_Texture_Index(Texture_Index);
  First.Pixel_Space = 1;
  First.Outline_From_Texture(Trace_Alpha, Inverted != 0);
  Build_Mesh();
  if (Meshes.Current) Mesh_UVs(*Meshes.Current);
  if (Fit) {
    const TMyTexture* Tex = First.Texture;
    Grid_Size_For_Texture(Grid_Cols, Grid_Rows, Tex ? static_cast<float>(Tex->Pic_Width) : 0,
                          Tex ? static_cast<float>(Tex->Pic_Height) : 0);
    Build_Mesh();
    if (Meshes.Current) Mesh_UVs(*Meshes.Current);
    Fit_Splines_To_Mesh();
  }
  Rewarp();
  return true;
}

// The outline is reversed after loading, so Inverted applies to every file.
void TSplineObj::Set_Mesh_File(const std::string& File_Name) {
  Set_Err_Site(425013);
  Mesh_File = File_Name;
  Uni_Style = 0;
  Set_Colors_Whole();
  Build_Mesh();
  if (Inverted) Meshes.Meshes[0]->Reverse_Outline();
  Rewarp();
}

// If needed, the sidewalk mesh is created here, and it is then stripped along the first mesh's
// outline.
void TSplineObj::Build_Sidewalk(TMyTexture* Texture) {
  Set_Err_Site(425014);
  if (Meshes.Is_Empty()) return;
  if (Sidewalk.Is_Empty()) Sidewalk.Add_Mesh();
  const TMesh& First = *Meshes.Meshes[0];
  Sidewalk.Meshes[0]->Build_Strip(First.Outline.data(), First.Outline_Count, Sidewalk_Shift,
                                  Sidewalk_Stretch, Sidewalk_Width, Texture);
  Sidewalk.Build_Light_Fragments(false);
  Sidewalk.Pick_Lights(Layer);
}

// Each mesh goes back to its base texture, so the next choice of level starts from the full-size
// texture rather than a reduced one.
void TSplineObj::Restore_Textures() {
  Set_Err_Site(425015);
  for (TMultiMesh* MM : {&Meshes, &Sidewalk})
    for (auto& M : MM->Meshes)
      if (M->Texture) M->Set_Texture(M->Texture->Base_Texture());
  if (!Sidewalk.Is_Empty()) Build_Sidewalk(Sidewalk.Meshes[0]->Texture);
  if (Uni_Style && Meshes.Current) Mesh_UVs(*Meshes.Current);
}

// S scales by screen width against 1024, then halves. D is the layer's depth, or 1 without layers.
// Example: width 2048 gives S = 1. A sidewalk 4 wide with a picture 64 high at D = 1 gives V =
// 0.125, which is one eighth and so level 1.
void TSplineObj::Choose_Texture_Levels() {
  Set_Err_Site(425016);
  using LD = long double;
  const LD S = LD(Setup.Width) / 1024 * 0.5L;
  const LD D = Level && Level->Get_Layers() ? Level->Get_Layers()->Depth_Of(Layer) : 1.0L;
  Restore_Textures();
  if (!Sidewalk.Is_Empty()) {
    TMesh& M = *Sidewalk.Meshes[0];
    if (M.Texture && M.Texture->Pic_Height != 0) {
      const LD V = std::fabs(LD(Sidewalk_Width)) / M.Texture->Pic_Height * S * 2.0L * D;
      M.Set_Texture(M.Texture->Variant(Level_For(Eighths(V))));
      Build_Sidewalk(M.Texture);
    }
  }
  if (Meshes.Is_Empty()) return;
  // Here V is capped at 1, and the rounded eighths go straight to Variant, not through Level_For.
  if (Uni_Style) {
    TMesh& M = *Meshes.Meshes[0];
    if (!M.Texture || M.Texture->Pic_Width == 0 || M.Texture->Pic_Height == 0) return;
    const LD V = std::min<LD>(((LD(Meshes.Bounds.X2) - Meshes.Bounds.X1) / M.Texture->Pic_Width +
                               (LD(Meshes.Bounds.Y2) - Meshes.Bounds.Y1) / M.Texture->Pic_Height) *
                                  S * D,
                              1.0L);
    M.Set_Texture(M.Texture->Variant(static_cast<int32_t>(Eighths(V))));
    if (Meshes.Current) Mesh_UVs(*Meshes.Current);
    return;
  }
  for (auto& Ptr : Meshes.Meshes) {
    TMesh& M = *Ptr;
    // A near-zero scale keeps its sign at the smallest magnitude (positive when it is zero).
    for (float* C : {&M.UV_Scale.X, &M.UV_Scale.Y})
      if (std::fabs(*C) < 1e-5f) *C = std::signbit(*C) ? -1e-5f : 1e-5f;
    // V adds the reciprocals of the two UV scales, capped at 1.
    const LD V = std::min<LD>((std::fabs(1 / LD(M.UV_Scale.X)) + std::fabs(1 / LD(M.UV_Scale.Y))) *
                                  S * D,
                              1.0L);
    if (M.Texture) M.Set_Texture(M.Texture->Variant(Level_For(Eighths(V))));
  }
}

// Behind-emitters draw first and front emitters last, and both draw even while the object is
// hidden.
void TSplineObj::Draw(int32_t& Triangles, int32_t& Particles) {
  Set_Err_Site(425017);
  Particles += Draw_Emiters(true);
  if (Visible) {
    if (!Meshes.Is_Empty()) Meshes.Meshes[0]->Set_Anim(Frame_Anim);
    Meshes.Render(Triangles);
    Sidewalk.Render(Triangles);
  }
  Particles += Draw_Emiters(false);
}

// A copy of the list is walked, as Fire_Emiters does.
int32_t TSplineObj::Draw_Emiters(bool Behind) {
  Set_Err_Site(425018);
  int32_t Total = 0;
  for (TParticleSystem_Emiter* E : std::vector<TParticleSystem_Emiter*>(Emiters))
    if ((E->Behind != 0) == Behind)
      Total += Draw_Spline_Emiter(this, E);
  return Total;
}

// Emitters fire before Visible changes, and only on a real change. For example, hiding a visible
// object fires the Fire_On_Hide emitters, while hiding a hidden one fires nothing.
void TSplineObj::Set_Visible(bool Value, bool Quiet) {
  Set_Err_Site(425019);
  if (!Quiet && Value != (Visible != 0))
    Fire_Emiters([Value](const TParticleSystem_Emiter& E) {
      return (Value ? E.Fire_On_Show : E.Fire_On_Hide) != 0;
    });
  Visible = Value ? 1 : 0;
}

// Null pointers and duplicate emitters are ignored.
void TSplineObj::Add_Emiter(TParticleSystem_Emiter* E) {
  Set_Err_Site(425020);
  if (E && std::find(Emiters.begin(), Emiters.end(), E) == Emiters.end()) Emiters.push_back(E);
}

// Each emitter is popped before Unlink_Spline_Obj runs, so a Remove_Emiter call from it finds
// nothing to remove, and the loop still ends.
void TSplineObj::Unlink_Emiters() {
  Set_Err_Site(425021);
  while (!Emiters.empty()) {
    TParticleSystem_Emiter* E = Emiters.back();
    Emiters.pop_back();
    E->Unlink_Spline_Obj();
  }
}
