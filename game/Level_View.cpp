// Collision segments from the outlines of the solid scenery, the view and its borders, the
// camera, the level's ray cast for a moving figure point, and conversions between layers.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "game/Frame_Timing.h"
#include "game/Level_u.h"
#include "game/Unit1.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

using LD = long double;

namespace {

// Normal, angle, tangent and the inverse deltas of a segment whose ends are set.
void Finish_Segment(TCollisionSegment& S, float NX, float NY) {
  Set_Err_Site(526001);
  Normalize_XY(NX, NY);
  S.Normal = {NX, NY};
  S.Angle = static_cast<float>(std::atan2(static_cast<LD>(NY), static_cast<LD>(NX)));
  S.Tangent = {NY, -NX};
}

void Set_Inverse_Deltas(TCollisionSegment& S) {
  Set_Err_Site(526002);
  const LD DX = LD(S.B.X) - S.A.X, DY = LD(S.B.Y) - S.A.Y;
  S.Inv_DX = DX != 0 ? static_cast<float>(1 / DX) : 0;
  S.Inv_DY = DY != 0 ? static_cast<float>(1 / DY) : 0;
}

// A layer depth usable as a divisor: anything not above 0 (or not a number) counts as 1.
float Safe_Depth(float D) { return D > 0 && std::isfinite(D) ? D : 1.0f; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Segments

TCollisionSegment* TLevel::New_Segment() {
  Set_Err_Site(526003);
  // The array never grows past what the build reserved, so neighbour pointers stay valid.
  if (Segments.size() >= Segment_Capacity) return nullptr;
  Segments.push_back(TCollisionSegment{});
  return &Segments.back();
}

void TLevel::Build_Collision_Segments() {
  Set_Err_Site(526004);
  Timing_Reset = true;  // a long build must not count as game time
  Segments.clear();
  std::vector<TSplineObj*> Contributing;
  size_t Total = 0;
  for (auto& O : Spline_Objects) {
    if (!O->Solid || O->Meshes.Is_Empty()) continue;
    const TLayer* L = Layers ? Layers->Get_Layer(O->Layer) : nullptr;
    if (!L || L->Depth != 1.0f) continue;
    TMesh& M = *O->Meshes.Meshes[0];
    M.Update_Edge_Surface();
    Total += static_cast<size_t>(std::clamp<int32_t>(M.Edge_Count, 0, int32_t(M.Edges.size())));
    Contributing.push_back(O.get());
  }
  Segments.reserve(Total);
  Segment_Capacity = Total;

  // Prev/Next are kept as indexes while the array fills, then turned into pointers.
  std::vector<size_t> Prev, Next;
  for (TSplineObj* O : Contributing) {
    const TMesh& M = *O->Meshes.Meshes[0];
    int32_t Points = 0;
    const TFloatPoint* P = nullptr;
    if (O->Uni_Style) {
      P = M.Outline.data();
      Points = std::clamp<int32_t>(M.Outline_Count, 0, int32_t(M.Outline.size()));
    } else {
      P = M.Geometry_Points(Points);
    }
    if (!P) Points = 0;
    const int32_t N = std::clamp<int32_t>(M.Edge_Count, 0, int32_t(M.Edges.size()));
    const bool Has_Info = !M.Outline_Info.empty();
    const size_t First = Segments.size();
    int32_t E = 0;
    for (int32_t J = 0; J < N; ++J) {
      // A damaged edge ring (an index out of range) ends this outline where it breaks.
      if (E < 0 || E >= N) break;
      const TMesh_Edge& Cur = M.Edges[E];
      if (Cur.Next < 0 || Cur.Next >= N) break;
      const TMesh_Edge& Nxt = M.Edges[Cur.Next];
      if (Cur.Vertex < 0 || Cur.Vertex >= Points || Nxt.Vertex < 0 || Nxt.Vertex >= Points) break;
      TCollisionSegment& S = *New_Segment();
      S.Owner = O;
      S.A = P[Cur.Vertex];
      S.B = P[Nxt.Vertex];
      if (Has_Info) {
        const int32_t Info = static_cast<int32_t>(M.Outline_Info.size());
        if (J < Info) {
          S.Sharp_A = M.Outline_Info[J].Sharp ? 1 : 0;
          S.Normal_A = {M.Outline_Info[J].Normal_X, M.Outline_Info[J].Normal_Y};
        }
        // The outline is a ring: the last segment ends at entry 0.
        const int32_t K = J + 1 < N ? J + 1 : 0;
        if (K < Info) {
          S.Sharp_B = M.Outline_Info[K].Sharp;
          S.Normal_B = {M.Outline_Info[K].Normal_X, M.Outline_Info[K].Normal_Y};
        }
      }
      Finish_Segment(S, S.B.Y - S.A.Y, -(S.B.X - S.A.X));
      S.Friction_A = Cur.Friction;
      S.Stick_A = Cur.Stickiness;
      S.Friction_B = Nxt.Friction;
      S.Stick_B = Nxt.Stickiness;
      S.Has_Friction = (S.Friction_A != 0 || S.Friction_B != 0) ? 1 : 0;
      S.Has_Stick = (S.Stick_A != 0 || S.Stick_B != 0) ? 1 : 0;
      S.Vuxters_Fly_Through = O->Vuxters_Fly_Through;
      S.Particles_Fly_Through = O->Particles_Fly_Through;
      E = Cur.Next;
    }
    const size_t Last = Segments.size();
    for (size_t I = First; I < Last; ++I) {
      Prev.push_back(I == First ? Last - 1 : I - 1);
      Next.push_back(I + 1 == Last ? First : I + 1);
    }
  }
  for (size_t I = 0; I < Segments.size(); ++I) {
    TCollisionSegment& S = Segments[I];
    S.Prev = &Segments[Prev[I]];
    S.Next = &Segments[Next[I]];
    Set_Inverse_Deltas(S);
    S.Min_X = std::min(S.A.X, S.B.X);
    S.Max_X = std::max(S.A.X, S.B.X);
    S.Min_Y = std::min(S.A.Y, S.B.Y);
    S.Max_Y = std::max(S.A.Y, S.B.Y);
  }

  Grid = std::make_unique<TFragments>();
  std::vector<TWater*> W;
  for (auto& Water : Waters) W.push_back(Water.get());
  Grid->Build(Segments.data(), static_cast<int32_t>(Segments.size()), W.data(),
              static_cast<int32_t>(W.size()));
}

// ---------------------------------------------------------------------------------------------
// View and camera

namespace {

// World units per pixel of a view Width pixels wide: a view 1024 pixels wide shows 1433.6 units
// at zoom 1.
float Units_For_Width(int32_t Width, float Zoom) {
  return static_cast<float>((1024.0L / Width) * Zoom * 1.4L);
}

// A coordinate on the pixel grid of a view of U units per pixel. Rounded in floating point: a
// camera far out (a figure flung away) has no integer form.
float On_Pixel_Grid(float V, float U) {
  Set_Err_Site(526005);
  if (U == 0) return V;
  const LD S = 1 / LD(U);
  return static_cast<float>(std::nearbyintl(V * S) / S);
}

// The rectangle seen around Centre by a view W x H units wide, on a layer of depth Depth.
TFloatRect Layer_Rect(const TFloatPoint& Centre, LD W, LD H, LD Depth, LD Zoom) {
  Set_Err_Site(526006);
  TFloatRect R;
  R.X1 = static_cast<float>(Centre.X * Depth - W * 0.5L * Zoom / Depth);
  R.X2 = static_cast<float>(R.X1 + W * Zoom / Depth);
  R.Y1 = static_cast<float>(Centre.Y * Depth - H * 0.5L * Zoom / Depth);
  R.Y2 = static_cast<float>(R.Y1 + H * Zoom / Depth);
  return R;
}

// The rectangle a view of W x H pixels of U units each shows around Centre, stored as floats.
TFloatRect View_Rect_Around(const TFloatPoint& Centre, LD W, LD H, LD U) {
  Set_Err_Site(526007);
  TFloatRect R;
  R.X1 = static_cast<float>(Centre.X - W * 0.5L * U);
  R.X2 = static_cast<float>(R.X1 + W * U);
  R.Y1 = static_cast<float>(Centre.Y - H * 0.5L * U);
  R.Y2 = static_cast<float>(R.Y1 + H * U);
  return R;
}

}  // namespace

void TLevel::Update_View() {
  Set_Err_Site(526008);
  if (Fixed_Camera) Camera = Fixed_Camera_Pos;
  // A view without width (a minimised window) keeps the last scale.
  if (View_Width > 0) Units_Per_Pixel = Units_For_Width(View_Width, Zoom);
  if (Camera_Effects) Camera_Effects->Apply(Units_Per_Pixel);
  View_Centre = {On_Pixel_Grid(Camera.X, Units_Per_Pixel), On_Pixel_Grid(Camera.Y, Units_Per_Pixel)};
  const LD CX = View_Centre.X, CY = View_Centre.Y, W = View_Width, H = View_Height,
           U = Units_Per_Pixel;
  View = View_Rect_Around(View_Centre, W, H, U);
  if (Layers)
    for (auto& L : Layers->Layers) {
      const LD D = Safe_Depth(L->Depth);
      TFloatRect& R = L->Layer_View;
      R.X1 = static_cast<float>(CX * D - W * 0.5L * U / D);
      R.X2 = static_cast<float>(R.X1 + W * U / D);
      R.Y1 = static_cast<float>(CY * D - H * 0.5L * U / D);
      R.Y2 = static_cast<float>(R.Y1 + H * U / D);
    }
  const TFloatPoint Corners[4] = {{View.X2, View.Y1}, {View.X2, View.Y2}, {View.X1, View.Y2},
                                  {View.X1, View.Y1}};
  TFloatPoint From{View.X1, View.Y1};
  for (int I = 0; I < 4; ++I) {
    TCollisionSegment& S = Border_Segments[I];
    S.A = From;
    S.B = Corners[I];
    From = S.B;
    S.Border_Index = I + 1;
    Set_Inverse_Deltas(S);
    // Pointing into the view.
    Finish_Segment(S, S.A.Y - S.B.Y, S.B.X - S.A.X);
  }
}

void TLevel::Update_Camera() {
  Set_Err_Site(526009);
  const float U = Units_For_Width(Reference_View_Width, Zoom);
  const TFloatPoint Prev = Camera;
  TVuxter* P = Player();
  if (P) Camera = P->Centre;

  // Cat Walk boosts pull the camera target towards their objects.
  if (Boosts)
    for (auto& B : Boosts->Items) {
      if (B->Params.Bytes[0] != 5 || !B->Spline_Obj || !B->Visible) continue;
      const TFloatPoint C = B->Spline_Obj->Meshes.Get_Centre();
      const LD DX = LD(Camera.X) - C.X, DY = LD(Camera.Y) - C.Y;
      const LD D = std::sqrt(DX * DX + DY * DY);
      if (D >= 1400) continue;
      LD F = (D - 300) / 1100;
      if (F < 0) F = 0;
      F = 1 - F;
      Camera.X = static_cast<float>(Camera.X - (LD(Camera.X) - C.X) * F);
      Camera.Y = static_cast<float>(Camera.Y - (LD(Camera.Y) - C.Y) * F);
    }

  Camera.X = static_cast<float>(Prev.X + (LD(Camera.X) - Prev.X) * 0.13L);
  Camera.Y = static_cast<float>(Prev.Y + (LD(Camera.Y) - Prev.Y) * 0.16L);
  Camera = {On_Pixel_Grid(Camera.X, U), On_Pixel_Grid(Camera.Y, U)};
  if (P) View_Angle = P->Screen_Angle_Tween.Current;
  Reference_Units_Per_Pixel = U;
  if (Camera_Effects) Camera_Effects->Apply(Reference_Units_Per_Pixel);
  Update_View();
}

void TLevel::Fit_Viewport(int32_t W, int32_t H) {
  Set_Err_Site(526010);
  if (H > Round(0.75L * W)) H = static_cast<int32_t>(Round(0.75L * W));
  if (W > Round(H * 16.0L / 9)) W = static_cast<int32_t>(Round(H * 16.0L / 9));
  View_Width = W;
  View_Height = H;
  Offset_X = (Setup.Width - W) / 2;
  Offset_Y = (Setup.Height - H) / 2;
  if (Form1) Form1->Set_Render_Panel_Rect(Offset_X, Offset_Y, H, W);
}

void TLevel::Layer_View_Rect(TFloatRect& Rect, float Depth, float Zoom_) const {
  Set_Err_Site(526011);
  const LD D = Depth > 0 ? Depth : 1, Z = Zoom_ > 0 ? Zoom_ : 1;
  Rect = Layer_Rect(View_Centre, LD(View.X2) - View.X1, LD(View.Y2) - View.Y1, D, Z);
}

// ---------------------------------------------------------------------------------------------
// Ray cast and touches

bool TLevel::Border_Hit(float&, float&, TCollisionSegment*&, float, float, float, float) {
  return false;
}

bool TLevel::Cast_Ray(float& Hit_X, float& Hit_Y, TVuxter* Figure, TCollisionSegment*& Segment,
                      float X0, float Y0, float X1, float Y1) {
  Set_Err_Site(526012);
  // The grid, the border test for the player, then the other figures of the mover's group.
  if (Figure && Figures) return Figures->Cast_Ray(Hit_X, Hit_Y, *Figure, Segment, X0, Y0, X1, Y1);
  return Grid && Grid->Segment_Hit(Hit_X, Hit_Y, X0, Y0, X1, Y1, Segment, true, false);
}

// ---------------------------------------------------------------------------------------------
// Layers

void TLevel::Parallax_To_Base_Point(const TFloatPoint& P, TFloatPoint& Result, float Depth) const {
  Set_Err_Site(526014);
  if (Depth == 1.0f) {
    Result = P;
    return;
  }
  // The reference view around the camera, not the window's: the answer must not depend on the
  // window's size.
  const TFloatRect Ref = View_Rect_Around(Camera, Reference_View_Width, Reference_View_Height,
                                          Reference_Units_Per_Pixel);
  const LD W = LD(Ref.X2) - Ref.X1, H = LD(Ref.Y2) - Ref.Y1;
  const TFloatRect From = Layer_Rect(Camera, W, H, Depth > 0 ? Depth : 1, 1);
  const TFloatRect To = Layer_Rect(Camera, W, H, 1, 1);
  const LD FW = LD(From.X2) - From.X1, FH = LD(From.Y2) - From.Y1;
  const LD U = FW != 0 ? (LD(P.X) - From.X1) / FW : 0;
  const LD V = FH != 0 ? (LD(P.Y) - From.Y1) / FH : 0;
  Result.X = static_cast<float>(To.X1 + U * (LD(To.X2) - To.X1));
  Result.Y = static_cast<float>(To.Y1 + V * (LD(To.Y2) - To.Y1));
}

void TLevel::Point_On_Layer(const TFloatPoint& P, int32_t Layer_Index, TFloatPoint& Result) const {
  Set_Err_Site(526015);
  const TLayer* L = Layers ? Layers->Get_Layer(Layer_Index) : nullptr;
  if (!L) {
    Result = P;
    return;
  }
  Result = {P.X * L->Depth, P.Y * L->Depth};
}

bool TLevel::Near_Sky_Moon(const TFloatPoint& P) const {
  Set_Err_Site(526016);
  if (!Sky) return false;
  TFloatPoint Moon;
  Parallax_To_Base_Point(Sky->Moon_Position, Moon, Sky->Clouds.Scale);
  const LD DX = LD(P.X) - Moon.X, DY = LD(P.Y) - Moon.Y;
  return std::sqrt(DX * DX + DY * DY) <= 20;
}

void TLevel::Place_Player_Light() {
  Set_Err_Site(526017);
  TVuxter* P = Player();
  if (!P || !Lights || Lights->Defaults.empty()) return;
  TLight& L = *Lights->Defaults[0];
  L.X = P->Centre.X;
  L.Y = P->Centre.Y;
  L.Update_Bounds();
}
