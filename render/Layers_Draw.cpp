// A layer's light-colour blink, its view, and the drawing of its objects in their fixed order
// with the built-in materials and lights set before each kind.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Render_Level.h"
#include "render/Sky_u.h"

using LD = long double;

// The camera is scaled by Depth and the view's size divided by it. With Camera.X 100, Width 800, 1
// unit per pixel and Depth 2, X1 = 200 - 200 = 0 and X2 = 400.
TFloatRect Parallax_View(const TFloatPoint& Camera, int32_t Width, int32_t Height,
                         float Units_Per_Pixel, float Depth) {
  Set_Err_Site(201001);
  // Zero, negative, infinite or NaN depths (NaN fails both tests) fall back to 1, so the divisions
  // stay finite.
  const LD D = Depth > 0 && Depth <= 3.4e38f ? Depth : 1;
  const LD U = Units_Per_Pixel;
  TFloatRect R;
  // Computed in long double and rounded to float once per edge.
  R.X1 = static_cast<float>(Camera.X * D - Width * 0.5L * U / D);
  R.X2 = static_cast<float>(R.X1 + Width * U / D);
  R.Y1 = static_cast<float>(Camera.Y * D - Height * 0.5L * U / D);
  R.Y2 = static_cast<float>(R.Y1 + Height * U / D);
  return R;
}

void TLayer::Reset_Blink() {
  Set_Err_Site(201002);
  // With clock and period at 0, the next Tick_Blink starts a fresh cycle from the light colour at
  // once.
  Current_Colour = Start_Colour = Target_Colour = Light_Colour;
  Blink_Clock = Blink_Period = 0;
  Shown = Visible;
}

void TLayer::Tick_Blink(int32_t Ticks) {
  Set_Err_Site(201003);
  // A layer that does not blink shows its light colour steadily.
  if (!Blink) {
    Current_Colour = Light_Colour;
    return;
  }
  Blink_Clock += Ticks;
  // At the end of a cycle the clock restarts at 0; ticks past the end are not carried over.
  if (Blink_Clock >= Blink_Period || Blink_Period <= 0) {
    Blink_Clock = 0;
    // A damaged layer's time and spread may add up past what the clock can count.
    const int64_t Period = int64_t(Random(Blink_Random)) + Blink_Time;
    // The clock stays below the period, so capping the period at half the int range leaves room
    // for adding a tick count up to the same bound without overflow.
    Blink_Period = static_cast<int32_t>(std::min<int64_t>(Period, INT32_MAX / 2));
    // The new cycle starts where the last one aimed, so the colour glides from target to target
    // without jumping.
    Start_Colour = Target_Colour;
    // T chooses where between the light colour and the blink colour the next target falls, channel
    // by channel.
    const LD T = Random();
    auto Mix = [T](float A, float B) { return static_cast<float>(A + (LD(B) - A) * T); };
    Target_Colour = {Mix(Light_Colour.B, Blink_Colour.B), Mix(Light_Colour.G, Blink_Colour.G),
                     Mix(Light_Colour.R, Blink_Colour.R), Mix(Light_Colour.A, Blink_Colour.A)};
  }
  // A sum of zero or less from the random spread and Blink_Time would divide by zero below.
  if (Blink_Period < 1) Blink_Period = 1;
  // Linear progress through the cycle: with a period of 100 and a clock of 25, F is 0.25 and a
  // channel going from 0 to 1 shows 0.25.
  const LD F = LD(Blink_Clock) / Blink_Period;
  auto Mix = [F](float A, float B) { return static_cast<float>(A + (LD(B) - A) * F); };
  Current_Colour = {Mix(Start_Colour.B, Target_Colour.B), Mix(Start_Colour.G, Target_Colour.G),
                    Mix(Start_Colour.R, Target_Colour.R), Mix(Start_Colour.A, Target_Colour.A)};
}

void TLayers::Tick(int32_t Ticks) {
  Set_Err_Site(201004);
  for (auto& L : Layers) L->Tick_Blink(Ticks);
}

void TLayers::Reset() {
  Set_Err_Site(201005);
  for (auto& L : Layers) L->Reset_Blink();
}

// Points the view at this layer's rectangle; done without MDX only if there is nothing to draw.
void TLayer::Set_Camera() {
  Set_Err_Site(201006);
  if (MDX) MDX->Set_View(true, Layer_View.X1, Layer_View.Y1, Layer_View.X2, Layer_View.Y2);
}

void TLayer::Begin_Draw() {
  Set_Err_Site(201007);
  // Records which layer is being drawn before any of its objects are.
  if (Layers) Layers->Drawn_Layer = Index;
  Set_Camera();
  if (MDX) MDX->Set_Lighting(true);
  if (Level) {
    Level->Light_Player();
    if (TLights* Lights = Level->Render_Lights()) Lights->Setup_Default_Lights(Index);
  }
}

void TLayer::Render() {
  Set_Err_Site(201008);
  Begin_Draw();
  TLayer_Scene* Scene = Layers ? Layers->Scene : nullptr;
  TMaterialMan* Materials = Level ? Level->Render_Materials() : nullptr;
  TLights* Lights = Level ? Level->Render_Lights() : nullptr;
  // Drawing faces changes the transform, so the layer's camera is set again afterwards.
  if (Scene && Scene->Draw_Faces(Index)) Set_Camera();  // the faces set their own transform
  if (Materials) Materials->Builtin_6.Apply();
  // Figures, weather and front figures are drawn only on layer 0.
  if (Scene && Index == 0) Scene->Draw_All_Figures();
  if (Materials) Materials->Builtin_2.Apply();
  if (Scene)
    for (TWater* W : Waters) Scene->Draw_Water(*W);
  if (Scene && Scene->Particles_Shown()) {
    if (!Particle_Systems.empty()) {
      if (Lights) Lights->Apply_To_Rect(View_Rect, Index);
      for (TParticleSystem* P : Particle_Systems)
        if (!Scene->Drawn_By_Spline_Object(*P)) Scene->Draw_Particles(*P, Layer_View);
    }
  }
  if (Index == 0) {
    if (Lights) Lights->Apply_To_Rect(View_Rect, Index);
    if (Scene) Scene->Draw_Weather();
  }
  // Each kind of object gets its built-in material applied just before it, so the order of these
  // steps sets which material each kind uses.
  if (Materials) Materials->Builtin_5.Apply();
  if (Scene)
    for (TSplineObj* O : Spline_Objects) Scene->Draw_Spline_Object(*O);
  if (Scene && Index == 0) Scene->Draw_Front_Figures();
  TFog* Fog = Level ? Level->Render_Fog() : nullptr;
  // Fog is drawn last, over everything, and only on the layer it belongs to, never in the edit
  // view.
  if (Level && !Level->In_Edit_View() && Fog && Fog->Layer == Index) Fog->Draw();
}
