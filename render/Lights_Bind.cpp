// Which lights shine where: the device parameters of a light, its reach on a layer, the choice
// of up to six level lights per mesh light cell, and their binding as device lights 2 to 7.
#include <cmath>

#include "core/My_Geometry.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/Render_Level.h"

using LD = long double;

namespace {

// The device colour takes the channels in R, G, B, A order.
gfx::TColor_Value Device_Colour(const TFloatColor& C) { return {C.R, C.G, C.B, C.A}; }

// Gives layer 0 when there is no level or no layers.
int32_t Drawn_Layer(const TRender_Level* Level) {
  Set_Err_Site(206001);
  const TLayers* Layers = Level ? Level->Render_Layers() : nullptr;
  return Layers ? Layers->Drawn_Layer : 0;
}

}  // namespace

// Layer 0 uses the light's own position; any other layer asks the level to map the point onto that
// layer.
TFloatPoint TLight::Get_Position(int32_t Layer) const {
  Set_Err_Site(206002);
  TFloatPoint P{X, Y};
  if (Layer != 0 && Level) Level->Layer_Point(TFloatPoint{X, Y}, Layer, P);
  return P;
}

// The two corners are mapped separately, so on another layer the box follows that layer's scaling.
TFloatRect TLight::Get_Bounds(int32_t Layer) const {
  Set_Err_Site(206003);
  if (Layer == 0 || !Level) return Bounds;
  TFloatPoint A, B;
  Level->Layer_Point(TFloatPoint{Bounds.X1, Bounds.Y1}, Layer, A);
  Level->Layer_Point(TFloatPoint{Bounds.X2, Bounds.Y2}, Layer, B);
  return {A.X, A.Y, B.X, B.Y};
}

// A light at (0,0) with radius 10 against the rect (8,8)-(20,20): the boxes overlap, but no axis
// point lies inside. Corners (8,8) and (8,20) fall in the span, at distances 11.3 and 21.5, and
// the others do not, so the result is false.
bool TLight::Touches_Rect(const TFloatRect& R, int32_t Layer) const {
  Set_Err_Site(206004);
  const TFloatRect B = Get_Bounds(Layer);
  if (!Rects_Overlap(B, R)) return false;
  const TFloatPoint C = Get_Position(Layer);
  const float Rad = Radius;
  const TFloatPoint Axis[5] = {
      C, {C.X - Rad, C.Y}, {C.X + Rad, C.Y}, {C.X, C.Y - Rad}, {C.X, C.Y + Rad}};
  for (const TFloatPoint& P : Axis)
    if (Point_In_Rect(P, R)) return true;
  // The corners inside the light's horizontal span decide; a rectangle none of whose corners
  // lies in that span crosses the circle.
  const TFloatPoint Corners[4] = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}};
  bool Examined = false;
  for (const TFloatPoint& P : Corners) {
    if (P.X < B.X1 || P.X > B.X2) continue;
    Examined = true;
    const LD DX = LD(P.X) - C.X, DY = LD(P.Y) - C.Y;
    if (std::sqrt(DX * DX + DY * DY) < Rad) return true;
  }
  return !Examined;
}

// Spot lights take their layer-mapped position; directional lights keep X and Y. Range, falloff,
// attenuation and cone angles are the same for every light.
gfx::TLight TLight::Device_Params(int32_t Layer) const {
  Set_Err_Site(206005);
  gfx::TLight P;
  if (Spot != 0) {
    P.Type = gfx::TLight_Type::Spot;
    const TFloatPoint At = Get_Position(Layer);
    P.Position = {At.X, At.Y, Z};
  } else {
    P.Type = gfx::TLight_Type::Directional;
    P.Position = {X, Y, Z};
  }
  P.Diffuse = Device_Colour(Current_Colour);
  P.Specular = Device_Colour(Specular);
  P.Ambient = Device_Colour(Ambient);
  P.Direction = {Dir_X, Dir_Y, Dir_Z};
  P.Range = 1000000;
  P.Falloff = 4.0f;
  P.Attenuation0 = 1.28f;
  P.Theta = 0.15f;
  P.Phi = 0.6f;
  return P;
}

void TLight::Upload(int32_t Device_Index, int32_t Layer) {
  Set_Err_Site(206006);
  if (MDX) MDX->Set_Light(Device_Index, Device_Params(Layer));
  // Uploaded is set even when there is no device.
  Uploaded = 1;
}

void TLights::Setup_Default_Lights(int32_t Layer) {
  Set_Err_Site(206007);
  const TLayers* Layers = Level ? Level->Render_Layers() : nullptr;
  const TLayer* L = Layers ? Layers->Get_Layer(Layer) : nullptr;
  // The sun or moon light takes the layer's current colour, so the layer's blink shows through it.
  if (Defaults.size() > 1 && L) Defaults[1]->Current_Colour = L->Current_Colour;
  if (!Defaults.empty() && L && L->Vuxter_Light)
    Defaults[0]->Upload(0, Layer);
  else if (MDX)
    MDX->Disable_Light(0);
  // Device lights 2 and up belong to the slots: further defaults of a file are not uploaded.
  if (Defaults.size() > 1) Defaults[1]->Upload(1, Layer);
}

// Lights are taken in Items order and the list stops at six, so any later touching lights are
// dropped.
void TLights::Pick_Lights_For_Cell(TFragment_Of_Triangles& Cell, int32_t Layer) const {
  Set_Err_Site(206008);
  Cell.Light_Count = 0;
  for (auto& L : Items) {
    if (Cell.Light_Count >= 6) break;
    if (L->On_Layer(Layer) && L->Touches_Rect(Cell.Bounds, Layer))
      Cell.Lights[Cell.Light_Count++] = L.get();
  }
}

void TLights::Pick_Lights_For_Mesh(TMesh& Mesh, int32_t Layer) const {
  Set_Err_Site(206009);
  const TFragment_Of_Triangles* Prev = nullptr;
  for (TFragment_Of_Triangles& Cell : Mesh.Light_Cells) {
    Pick_Lights_For_Cell(Cell, Layer);
    // Cells match only with the same count and the same light at each position. The first cell
    // always gets 0.
    bool Same = Prev && Prev->Light_Count == Cell.Light_Count;
    for (int32_t I = 0; Same && I < Cell.Light_Count; ++I) Same = Prev->Lights[I] == Cell.Lights[I];
    Cell.Same_Lights = Same ? 1 : 0;
    Prev = &Cell;
  }
}

void TLights::Pick_Lights_For_Level() {
  Set_Err_Site(206010);
  if (!Level) return;
  // Each lit mesh is picked for the layer the level reports for it.
  Level->Each_Lit_Mesh([this](TMesh& M, int32_t Layer) { Pick_Lights_For_Mesh(M, Layer); });
}

void TLights::Bind_Lights(TLight* const* Lights, int32_t Count) {
  Set_Err_Site(206011);
  // Only slots that hold a light disable their device light (S + 2) and clear that light's flags.
  for (int32_t S = 0; S < 6; ++S) {
    if (!Slots[S]) continue;
    Slots[S]->Wanted = Slots[S]->Uploaded = 0;
    Slots[S] = nullptr;
    if (MDX) MDX->Disable_Light(S + 2);
  }
  if (Count < 0) Count = 0;
  // Wanted is set on every non-null light passed, including any past the sixth.
  for (int32_t I = 0; I < Count; ++I)
    if (Lights[I]) Lights[I]->Wanted = 1;
  const int32_t Layer = Drawn_Layer(Level);
  int32_t S = 0;
  // Null entries are skipped without using a slot: {A, null, B} binds A as device light 2 and B as
  // device light 3.
  for (int32_t I = 0; I < Count && S < 6; ++I) {
    if (!Lights[I]) continue;
    Slots[S] = Lights[I];
    Lights[I]->Upload(S + 2, Layer);
    ++S;
  }
  Slot_Layer = Layer;
}

// Lights are chosen the same way as for a mesh cell, but are bound straight away.
void TLights::Apply_To_Rect(const TFloatRect& Rect, int32_t Layer) {
  Set_Err_Site(206012);
  TLight* Chosen[6];
  int32_t N = 0;
  for (auto& L : Items) {
    if (N >= 6) break;
    if (L->On_Layer(Layer) && L->Touches_Rect(Rect, Layer)) Chosen[N++] = L.get();
  }
  Bind_Lights(Chosen, N);
}

std::function<bool()> Scene_Lighting_Switch;

void TLights::Update_Enabled() {
  Set_Err_Site(206013);
  // The switch must be installed before this runs, since calling an empty std::function throws.
  Lights_On = Scene_Lighting_Switch() ? 1 : 0;
  if (MDX) {
    MDX->Set_Lighting(Lights_On != 0);
    // With lighting on, all eight device lights start disabled, so the defaults and slots must be
    // uploaded again afterwards.
    if (Lights_On)
      for (int32_t I = 0; I < 8; ++I) MDX->Disable_Light(I);
  }
  for (TLight*& S : Slots) {
    if (S) S->Uploaded = S->Wanted = 0;
    S = nullptr;
  }
}

// Each hook calls Lights_Of for the mesh's level. A nullptr answer makes Lights_On false and the
// other two hooks do nothing.
void Install_Light_Hooks(std::function<TLights*(TLevel*)> Lights_Of) {
  Set_Err_Site(206014);
  Mesh_Hooks.Lights_On = [Lights_Of](TLevel* L) {
    TLights* Ls = Lights_Of(L);
    return Ls && Ls->Lights_On != 0;
  };
  Mesh_Hooks.Bind_Lights = [Lights_Of](TLevel* L, TLight* const* Lights, int32_t Count) {
    if (TLights* Ls = Lights_Of(L)) Ls->Bind_Lights(Lights, Count);
  };
  Mesh_Hooks.Pick_Lights_For_Mesh = [Lights_Of](TLevel* L, TMesh* M, int32_t Layer) {
    TLights* Ls = Lights_Of(L);
    if (Ls && M) Ls->Pick_Lights_For_Mesh(*M, Layer);
  };
}
