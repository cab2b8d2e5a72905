// One frame of a level: the world layer by layer, then the display over it; the floating score
// hints and the restart fade; and where the drawing hooks send text and pictures by default.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GlobalSys_u.h"
#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "game/Level_u.h"
#include "world/Quests_u.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "world/Vuxter_u.h"

namespace {
TLevel_Draw_Hooks Default_Draw_Hooks;
// Never null: Set_Level_Draw_Hooks falls back to the default object for nullptr, so
// Level_Draw_Hooks can always dereference it.
TLevel_Draw_Hooks* Draw_Hooks = &Default_Draw_Hooks;
}  // namespace

TLevel_Draw_Hooks& Level_Draw_Hooks() { return *Draw_Hooks; }
void Set_Level_Draw_Hooks(TLevel_Draw_Hooks* H) { Draw_Hooks = H ? H : &Default_Draw_Hooks; }

// ---------------------------------------------------------------------------------------------
// Default output

void TLevel_Draw_Hooks::Base_Layer_Begin(TLevel& L) {
  Set_Err_Site(508001);
  // Layer 0 is the base layer. Without layers, or without that layer, the view stays as it was,
  // but lighting is still turned on.
  if (const TLayer* B = L.Layers ? L.Layers->Get_Layer(0) : nullptr)
    Set_View(B->Layer_View.X1, B->Layer_View.Y1, B->Layer_View.X2, B->Layer_View.Y2);
  Set_Lighting(true);
}

void TLevel_Draw_Hooks::Text(std::u16string_view T, TColor Colour, float X, float Y, float Scale,
                             int32_t Mode, bool Centred, float Amp, float Phase) {
  Set_Err_Site(508002);
  // Without a font nothing is drawn, and Text_Width likewise gives 0.
  if (!Font) return;
  // Mode 0 draws plain text, 1 calls Draw_Text with its flag set, and any other value draws the
  // effect text with Centred, Amp and Phase. The score hints use 1 while they grow and 2 while
  // they fade.
  if (Mode == 0)
    Font->Draw_Plain(T, Colour, X, Y, Scale);
  else if (Mode == 1)
    Font->Draw_Text(T, Colour, X, Y, Scale, true);
  else
    Font->Draw_Fx_No_Fade(T, Colour, X, Y, Scale, Amp, Phase, Centred, false);
}

float TLevel_Draw_Hooks::Text_Width(std::u16string_view T) { return Font ? Font->Text_Width(T) : 0; }

namespace {

// A texture's used pixels as a quad, centred on the origin or with its top left there, scaled,
// turned by Angle (radians) and moved to Position: the corners in fan order.
bool Texture_Quad(TMyTexture& T, const TFloatPoint& Position, float Scale_X, float Scale_Y,
                  float Angle, bool Centred, TFloatPoint (&Q)[4]) {
  Set_Err_Site(508003);
  // The texture is loaded if it is not yet loaded, before its used size is read.
  if (!T.Is_Loaded()) T.Load();
  const float W = static_cast<float>(T.Used_Width), H = static_cast<float>(T.Used_Height);
  // For example, a texture with a used size of 64 x 32 gives corners from (-32,-16) to (32,16)
  // when centred and from (0,0) to (64,32) when not.
  const float X0 = Centred ? -W / 2 : 0, Y0 = Centred ? -H / 2 : 0;
  Q[0] = {X0, Y0};
  Q[1] = {X0 + W, Y0};
  Q[2] = {X0 + W, Y0 + H};
  Q[3] = {X0, Y0 + H};
  // Scaling and rotation both act about the origin before the move; moving first would turn the
  // quad about the world origin instead of its own anchor.
  if (Scale_X != 1 || Scale_Y != 1) Points_Scale(Q, 4, Scale_X, Scale_Y, 0, 0);
  if (Angle != 0) Points_Rotate(Q, 4, Angle, 0, 0);
  if (Position.X != 0 || Position.Y != 0) Points_Translate(Q, 4, Position.X, Position.Y);
  return true;
}

// The quad as one textured fan in one colour; the states are set by the caller.
void Draw_Texture_Quad(TMyTexture& T, const TFloatPoint (&Q)[4], TColor Colour) {
  Set_Err_Site(508004);
  uint8_t* Cursor = nullptr;
  // If the batch cannot begin, nothing is written or drawn.
  if (!MDX->Begin_Batch(false, true, true, Cursor)) return;
  const float UV[4][2] = {{T.U0, T.V0}, {T.U1, T.V0}, {T.U1, T.V1}, {T.U0, T.V1}};
  // Each vertex takes 24 bytes: X at 0, Y at 4, colour at 12, U at 16 and V at 20. The UVs follow
  // the corners' perimeter order, which the fan needs.
  for (int I = 0; I < 4; ++I) {
    std::memcpy(Cursor, &Q[I].X, 4);
    std::memcpy(Cursor + 4, &Q[I].Y, 4);
    std::memcpy(Cursor + 12, &Colour, 4);
    std::memcpy(Cursor + 16, &UV[I][0], 4);
    std::memcpy(Cursor + 20, &UV[I][1], 4);
    Cursor += 24;
  }
  MDX->Flush_Batch(2, gfx::TPrimitive::Triangle_Fan, &T, nullptr, 0, nullptr, 0);
}

// Lit: the level's lights for the quad's bounds; else lighting off.
void Light_Quad(TLevel& L, const TFloatPoint (&Q)[4], bool Lit) {
  Set_Err_Site(508005);
  if (!Lit) {
    MDX->Set_Lighting(false);
    return;
  }
  TFloatRect B;
  Points_Bounds(Q, 4, B);
  L.Apply_Lights(B, 0);
}

}  // namespace

void TLevel_Draw_Hooks::Picture(TLevel& L, const std::string& Name, const TFloatPoint& Position,
                                float Scale_X, float Scale_Y, TColor Colour, bool Centred,
                                bool Lit) {
  Set_Err_Site(508006);
  // An unknown name, a missing texture library or a missing device draws nothing.
  TMyTexture* T = TexLib ? TexLib->Find(Name) : nullptr;
  if (!T || !MDX) return;
  TFloatPoint Q[4];
  Texture_Quad(*T, Position, Scale_X, Scale_Y, 0, Centred, Q);
  // A picture uses the level's default material and leaves the blend as it is, while Sprite sets
  // its own blend and colour operation instead.
  Apply_Default_Material(L);
  Light_Quad(L, Q, Lit);
  Draw_Texture_Quad(*T, Q, Colour);
}

void TLevel_Draw_Hooks::Sprite(TLevel& L, const std::string& Name, const TFloatPoint& Position,
                               float Scale_X, float Scale_Y, float Angle, TColor Colour,
                               int32_t Blend_Index, int32_t Color_Op, bool Lit) {
  Set_Err_Site(508007);
  TMyTexture* T = TexLib ? TexLib->Find(Name) : nullptr;
  if (!T || !MDX) return;
  TFloatPoint Q[4];
  Texture_Quad(*T, Position, Scale_X, Scale_Y, Angle, true, Q);
  // Out-of-range blend indices are clamped: -3 uses preset 0, and too large an index uses the last
  // preset.
  const TBlender& B = Blend_Presets[static_cast<size_t>(
      std::clamp<int32_t>(Blend_Index, 0, static_cast<int32_t>(Blend_Presets.size()) - 1))];
  MDX->Set_Blend(B.Src, B.Dest);
  MDX->Set_Color_Op(Color_Op);
  Light_Quad(L, Q, Lit);
  Draw_Texture_Quad(*T, Q, Colour);
}

void TLevel_Draw_Hooks::Fill_Rect(const TFloatRect& R, TColor Colour) {
  Set_Err_Site(508008);
  if (MDX) MDX->Fill_Rect(R, Colour);
}

void TLevel_Draw_Hooks::Set_Lighting(bool On) {
  Set_Err_Site(508009);
  if (MDX) MDX->Set_Lighting(On);
}

void TLevel_Draw_Hooks::Set_View(float X1, float Y1, float X2, float Y2) {
  Set_Err_Site(508010);
  if (MDX) MDX->Set_View(true, X1, Y1, X2, Y2);
}

void TLevel_Draw_Hooks::Apply_Default_Material(TLevel& L) {
  Set_Err_Site(508011);
  if (L.Materials && MDX) L.Materials->Builtin_1.Apply();
}

// ---------------------------------------------------------------------------------------------
// The frame

void TLevel::Render() {
  Set_Err_Site(508012);
  TStopwatch_Scope Timed(Draw_Seconds);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  Drawing_Hud = false;
  // During a transition countdown only the transition is drawn, and Frame_Stats keep the values of
  // the last full frame.
  if (Transition_Countdown > 0) {
    H.Draw_Transition(*this);
    return;
  }
  Frame_Stats = {};
  H.Apply_Default_Material(*this);
  // The sky is drawn unlit, then lighting is turned back on and the enabled lights are updated
  // before any layer draws.
  H.Set_Lighting(false);
  H.Sky_Draw(*this);
  H.Set_Lighting(true);
  H.Lights_Update_Enabled(*this);
  if (Layers)
    for (auto& L : Layers->Layers)
      if (L->Shown) H.Layer_Render(*this, *L);
  // After the layer loop the base layer's view is set again, so the arrows, hints and display are
  // drawn in its coordinates.
  H.Base_Layer_Begin(*this);
  if (Quests) Quests->Draw_Arrows();
  H.Apply_Default_Material(*this);
  H.Set_Lighting(false);
  Draw_Score_Hints();
  // The display is left out while the end menu or the help screen is open; both can be drawn
  // together, end menu first.
  const bool End_Menu = H.End_Menu_Open(*this), Help = H.Help_Screen_Open(*this);
  if (!End_Menu && !Help) Draw_Hud();
  if (End_Menu) H.End_Menu_Draw(*this);
  if (Help) H.Help_Screen_Draw(*this);
  if (H.Time_Out_Open(*this)) H.Time_Out_Draw(*this);
  H.Main_Menu_Keys(*this);
  Draw_Restart_Fade();
  Draw_Editor_Overlays();
}

// ---------------------------------------------------------------------------------------------
// Score hints

void TLevel::Add_Score_Hint(const std::string& Text, const TFloatPoint& Position) {
  Set_Err_Site(508013);
  TScoreHint H;
  H.Text = Text;
  H.X = Position.X;
  H.Y = Position.Y;
  const TVuxter* P = Player();
  // The hint's colour range shows whether the player is still below Required_Count; with no
  // player, the second range is used.
  if (P && P->Score < Required_Count)
    H.Colour = Random_Color_Between(Make_Color(255, 120, 120, 170), Make_Color(255, 140, 140, 170));
  else
    H.Colour = Random_Color_Between(Make_Color(117, 123, 238, 170), Make_Color(130, 140, 238, 255));
  // The result is discarded, but the draw still advances the generator, so later random values and
  // RandSeed in the state hash depend on it.
  Random(255);
  Score_Hints.push_back(H);
}

void TLevel::Age_Score_Hints(int32_t Steps) {
  Set_Err_Site(508014);
  for (TScoreHint& H : Score_Hints) H.Age += Steps;
  // Steps are added to every hint's age, and hints at or past Life are removed. For example, Life
  // 100 and Age 95 are removed after a 5-step call.
  std::erase_if(Score_Hints, [](const TScoreHint& H) { return H.Age >= H.Life; });
}

void TLevel::Draw_Score_Hints() {
  Set_Err_Site(508015);
  if (Score_Hints.empty()) return;
  TLevel_Draw_Hooks& Hk = Level_Draw_Hooks();
  Hk.Base_Layer_Begin(*this);
  Hk.Set_Lighting(false);
  for (const TScoreHint& H : Score_Hints) {
    // T is the fraction of life used, from 0 to 1; a hint with no Life counts as finished, with T
    // 1.
    const float T = H.Life > 0 ? static_cast<float>(H.Age) / H.Life : 1;
    const std::u16string Text = Utf8_To_Wide(H.Text);
    if (MDX) {
      MDX->Push_Matrix();
      // Each hint is turned by minus View_Angle, converted from degrees to radians, about its own
      // position; Pop_Matrix below undoes this for the next hint.
      MDX->Rotate_About({H.X, H.Y}, static_cast<float>(-View_Angle * 3.14159265358979323846L / 180));
    }
    if (T < 0.25f) {
      // In the first quarter of life, U runs from 0 to 1 and the scale grows from 0.1 to 1: T
      // 0.125 gives U 0.5 and scale 0.55.
      const float U = 4 * T;
      const float E = Ease_Out_Sin(Ease_Out_Sin(Ease_Out_Sin(U)));
      Hk.Text(Text, H.Colour, H.X, H.Y - (100 - 100 * E), 0.9f * U + 0.1f, 1, true, 0, 0);
    } else {
      // The remaining three quarters map U from 0 to 1 again, and alpha falls as A - Ease_In(U) *
      // A: with A 170 and Ease_In 0.5, alpha is 85.
      const float U = (T - 0.25f) / 0.75f;
      const int32_t A = static_cast<int32_t>(H.Colour >> 24);
      const int32_t New_A = static_cast<int32_t>(A - Ease_In(U) * A);
      // Only the top byte is replaced and clamped to 0..255; the lower 24 bits keep the hint's
      // colour.
      const TColor C = (H.Colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(New_A, 0, 255)) << 24);
      Hk.Text(Text, C, H.X, H.Y - 100, 1, 2, true, U, 700 * U);
    }
    if (MDX) MDX->Pop_Matrix();
  }
}

// ---------------------------------------------------------------------------------------------
// Restart fade

int32_t Restart_Fade_Alpha(int32_t Delay) {
  Set_Err_Site(508016);
  // Past 150 there is no fade (-1). Up to 50 the fade is full (255), and in between it falls
  // linearly: delay 100 gives F 0.5 and alpha 127. Negative delays also clamp to 255.
  if (Delay > 150) return -1;
  const long double F = std::clamp<long double>(1 - (Delay - 50) / 100.0L, 0, 1);
  return static_cast<int32_t>(F * 255);
}

void TLevel::Draw_Restart_Fade() {
  Set_Err_Site(508017);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // No fade is drawn while the end menu, a menu page or the help screen is open.
  if (H.End_Menu_Open(*this) || Menu_Page_Open || H.Help_Screen_Open(*this)) return;
  if (!Restart_Pending) return;
  const int32_t A = Restart_Fade_Alpha(Restart_Delay);
  if (A < 0) return;
  // The view rectangle is widened by 0.1 on every side before it is filled.
  TFloatRect R = View_Rect;
  R.X1 -= 0.1f;
  R.Y1 -= 0.1f;
  R.X2 += 0.1f;
  R.Y2 += 0.1f;
  H.Fill_Rect(R, Make_Color(0, 0, 0, static_cast<uint8_t>(A)));
}
