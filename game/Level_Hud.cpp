// The in-game display on a virtual screen 1024 units wide: the clock, the bonus, the collected
// counter, the player's name, the time bars of held boosts, the oxygen bar and the key hints;
// and the loading screen.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "core/Numbers.h"
#include "game/Level_u.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "game/GameMan_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// Shorthand for converting UTF-8 to UTF-16 for the font.
std::u16string W(const std::string& S) { return Utf8_To_Wide(S); }

// Every digit written as "0", so that a line measured by it does not move as digits change.
std::u16string Zeroed(std::u16string S) {
  Set_Err_Site(511001);
  for (char16_t& C : S)
    if (C >= u'0' && C <= u'9') C = u'0';
  return S;
}


}  // namespace

float Clock_Scale(int32_t Left) {
  Set_Err_Site(511002);
  // The base scale is 0.8. With 1000 or fewer ticks left it grows 0.05 for each full hundred gone,
  // and pulses by up to 0.3 within 10 ticks of each hundred. Left 455 gives 0.8 + 6 × 0.05 = 1.1
  // with no pulse; Left 0 gives 1.3 plus Ease_In_Out(1) × 0.3.
  float S = 0.8f;
  if (Left <= 1000) {
    S += (10 - Left / 100) * 0.05f;
    const int32_t R = Left % 100;
    if (R < 10)
      S += Ease_In_Out((10 - R) / 10.0f) * 0.3f;
    else if (R > 90)
      S += Ease_In_Out((R - 90) / 10.0f) * 0.3f;
  }
  return S;
}

float Held_Boost_Scale(int32_t Remaining, int32_t Duration) {
  Set_Err_Site(511003);
  float S;
  if (Remaining > 50) {
    // T runs from 1 at the full Duration down to 0 at 50 ticks left, and the scale is 0.4 + 0.6 ×
    // (1 − Ease_Out_Sin(T)). A Duration of exactly 50 is special-cased to avoid dividing by zero.
    const float T = Duration == 50 ? 1.0f : static_cast<float>(Remaining - 50) / (Duration - 50);
    S = (1 - Ease_Out_Sin(T)) * 0.6f + 0.4f;
  } else {
    // In the last 50 ticks the scale shrinks linearly from 0.4, so 25 ticks left gives 0.2. The
    // floor of 0.001 keeps it from reaching zero.
    S = Remaining * 0.4f / 50;
  }
  return std::max(S, 0.001f);
}

void TLevel::Draw_Hud() {
  Set_Err_Site(511004);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // Drawing_Hud stays true for the whole display pass and is cleared only at the normal end. The
  // Test_Mode branch and the menu levels return early and leave it set.
  Drawing_Hud = true;
  Hud_Size[0] = 1024;
  // The display is 1024 units wide and its height keeps the view's aspect, so 1600 × 900 gives
  // 576. With no view width it falls back to 768.
  Hud_Size[1] = View_Width > 0 ? 1024.0f * View_Height / View_Width : 768;
  const float Height = Hud_Size[1];
  H.Set_View(0, 0, Hud_Size[0], Hud_Size[1]);

  if (Test_Mode) {
    H.Text(Texts[41], Make_Color(255, 100, 100, 255), 512, Height - 130, 1, 1, true, 0, 0);
    // FPS appears only after 150 ticks and while the average frame time is positive, which guards
    // the division. 4000 ms over 200 frames is 20 ms, shown as "FPS: 50".
    if (Tick_Count > 150 && Frame_Count > 0 && Frame_Ms_Total / Frame_Count > 0)
      H.Text(u"FPS: " + W(std::to_string(1000 / (Frame_Ms_Total / Frame_Count))),
             Make_Color(255, 255, 255, 180), 512, Height - 90, 0.8f, 1, true, 0, 0);
    return;
  }

  // The menu is drawn at full alpha on ordinary levels, at 200 on GAMEMENU with a page open, and
  // at 0 otherwise.
  if (Level_Name != "GAMEMENU") {
    H.Draw_Menu(*this, 255);
  } else if (Menu_Page_Open) {
    H.Draw_Menu(*this, 200);
  } else {
    H.Draw_Menu(*this, 0);  // page 5, the title page, faded out
  }
  if (Level_Name == "GAMEMENU" || Level_Name == "MAINMENU") return;

  if (Quests) Quests->Draw_Sparkles();
  Draw_Key_Hints();

  // Clock.
  const TVuxter* P = Player();
  const int32_t Elapsed = P ? P->Elapsed_Ticks : 0;
  std::u16string Clock;
  float Scale = 0.8f;
  // With a time limit the clock counts Time_Left down and grows through Clock_Scale; otherwise it
  // shows elapsed ticks at 0.8.
  if (Time_Limit > 0) {
    Clock = W(Format_Centiseconds(Time_Left));
    Scale = Clock_Scale(Time_Left);
  } else {
    Clock = W(Format_Centiseconds(Elapsed));
  }
  const TColor Blue_Grey = Make_Color(200, 200, 255, 170);
  H.Set_Lighting(false);
  // The width comes from a fixed template of zeros, switching to the longer one once Elapsed
  // reaches 60000, so the clock stays centred on 512 as digits change. It is lifted by 13 × Scale
  // as it grows.
  const float Clock_W = Scale * H.Text_Width(Elapsed >= 60000 ? u"00:00:00" : u"0:00:00");
  H.Text(Clock, Blue_Grey, 512 - Clock_W / 2, Height - 50 - 13 * Scale, Scale, 0, false, 0, 0);

  // Bonus.
  if (Level_Name != "bonus") {
    // The bonus is Bonus_Base × 10 − Elapsed / 10, computed in 64 bits, passed through Held_Int32
    // and floored at 0. Bonus_Base 500 with Elapsed 12000 gives 5000 − 1200 = 3800.
    const int32_t Value = std::max(0, Held_Int32(int64_t(Bonus_Base) * 10 - Elapsed / 10));
    const std::u16string Line = Texts[2] + u": " + W(std::to_string(Value));
    // The width is measured with digits zeroed, so the line's left edge does not move as the bonus
    // counts down.
    const float Line_W = 0.8f * H.Text_Width(Zeroed(Line));
    H.Text(Line, Blue_Grey, 512 - Line_W / 2, Height - 35, 0.8f, 0, false, 0, 0);
  }

  // Collected counter.
  const int32_t Score = P ? P->Score : 0;
  const std::u16string Count = W(std::to_string(Score) + " / " + std::to_string(Required_Count));
  const TColor Count_Colour =
      Score < Required_Count ? Make_Color(255, 88, 88, 170) : Make_Color(100, 100, 255, 170);
  float Count_Scale = 1;
  if (int32_t V = H.Notice_Pulse(*this); V != 0) {
    // The pulse phase 0 to 49 is folded to 0 to 25, so the counter grows to at most 1 + Ease_In(1)
    // × 0.15 at mid-cycle. For example, phase 30 becomes 20.
    if (V >= 25) V = 50 - V;
    Count_Scale = 1 + Ease_In(V * 0.04f) * 0.15f;
  }
  // A nonzero collect pulse switches the counter to wobbling mode with amplitude Value × 0.5 / 30,
  // so 30 gives 0.5.
  if (Collect_Pulse_Value != 0)
    H.Text(Count, Count_Colour, 512, 30, Count_Scale, 2, true, Collect_Pulse_Value * 0.5f / 30,
           static_cast<float>(Tick_Count * 5));
  else
    H.Text(Count, Count_Colour, 512, 30, Count_Scale, 1, true, 0, 0);

  H.Notice_Arrows(*this);

  std::u16string Name;
  if (H.Current_Player_Name(Name))
    H.Text(Name, Make_Color(200, 200, 150, 170), 30, 30, 0.8f, 2, false, 0.05f,
           static_cast<float>(Tick_Count));

  H.Held_Boosts(*this);
  Draw_Oxygen();
  H.Hud_Burst(*this);
  H.Set_Lighting(false);
  Drawing_Hud = false;
}

void TLevel::Draw_Oxygen() {
  Set_Err_Site(511005);
  const TVuxter* P = Player();
  // The oxygen bar appears only for a player in water with Air at 5800 or less, and shows Air /
  // 6000; 3000 fills half.
  if (!P || !P->Any_In_Water || P->Air > 5800) return;
  Draw_Boost_Bar({512, Hud_Size[1] - 90}, P->Air / 6000.0f);
  Level_Draw_Hooks().Picture(*this, "Menu\\OxygenUI.png", {512, Hud_Size[1] - 93}, 0.8f, 0.8f,
                             Make_Color(220, 230, 255, 255), true, false);
}

void TLevel::Draw_Boost_Bar(const TFloatPoint& Pos, float Value) {
  Set_Err_Site(511006);
  TMyTexture* Frame = TexLib ? TexLib->Probe("Menu\\BoostBar1.png") : nullptr;
  TMyTexture* Fill = TexLib ? TexLib->Probe("Menu\\BoostBar2.png") : nullptr;
  // Both bar textures must load; otherwise nothing is drawn.
  if (!Frame || !Fill) return;
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // The frame's left edge is half its Used_Width left of Pos and 22 units below it. The fill sits
  // 1 unit inside and is stretched horizontally by V.
  const TFloatPoint Corner{Pos.X - Frame->Used_Width / 2.0f, Pos.Y + 22};
  H.Picture(*this, "Menu\\BoostBar1.png", Corner, 1, 1, Make_Color(255, 255, 255, 100), false,
            false);
  const float V = std::clamp(Value, 0.0f, 1.0f);
  // The fill's colour moves from green toward red as V falls. The factor 1.3 makes the red end
  // arrive at V ≈ 0.23 rather than 0.
  H.Picture(*this, "Menu\\BoostBar2.png", {Corner.X + 1, Corner.Y + 1}, V, 1,
            Lerp_Color(Make_Color(50, 255, 50, 255), Make_Color(255, 50, 50, 255), (1 - V) * 1.3f),
            false, false);
}

void TLevel::Draw_Key_Hints() {
  Set_Err_Site(511007);
  TVuxter* P = Player();
  // Key hints are shown only to a player using the default keys.
  if (!P || !P->Has_Default_Keys()) return;
  const bool Hiccups = P->Boosts->Hiccups_Controlled();
  // Tutorial 1 returns after its own hints. Tutorial 2 adds its hint and still goes on to the file
  // and hiccup checks below.
  if (Level_Name == "Tutorial 1") {
    Draw_Key_Hint("ctrl + arrow left & right");
    if (Hiccups) Draw_Key_Hint("jump");
    return;
  }
  if (Level_Name == "Tutorial 2") Draw_Key_Hint("ctrl + arrow left & right");
  std::string File = Level_File_Name(File_Path);
  std::transform(File.begin(), File.end(), File.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  if (File == "zendrils.map") {
    // Once the player passes X 5333 on zendrils.map the flag latches, and the combined hint does
    // not return even if the player walks back.
    if (P->Centre.X > 5333) Passed_Hint_X = 1;
    if (!Passed_Hint_X) Draw_Key_Hint("ctrl,left,right,jump");
  } else if (Hiccups) {
    // The jump hint shows while fewer than 3 hiccup jumps are counted. The stuck count is used
    // once the player has been stuck more than 3 times.
    const int32_t Jumps = P->Stuck_Count > 3 ? Hiccup_Jumps_Stuck : Hiccup_Jumps;
    if (Jumps < 3) Draw_Key_Hint("jump");
  }
}

void TLevel::Draw_Key_Hint(const std::string& Name) {
  Set_Err_Site(511008);
  const TVuxter* P = Player();
  if (!P) return;
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const long double K = 0.71458477L;
  // O maps the player's centre from world space onto the display. It takes the offset from the
  // camera, scales it by K and adds it to the display's centre; the keys are then placed relative
  // to O.
  const TFloatPoint O{static_cast<float>(Hud_Size[0] / 2 + (P->Centre.X - Camera.X) * K),
                      static_cast<float>(Hud_Size[1] / 2 + (P->Centre.Y - Camera.Y) * K)};
  int32_t Pulse = (Tick_Count * 3) % 256;
  // The fix for negative values keeps Pulse in 0 to 255 even if the product is negative, before it
  // is folded to 0 to 127.
  if (Pulse < 0) Pulse += 256;
  if (Pulse > 127) Pulse = 255 - Pulse;
  auto Key = [&](const char* Pic, float DX, float DY, int32_t Alpha) {
    H.Picture(*this, Pic, {O.X + DX, O.Y + DY}, 1, 1,
              Make_Color(255, 255, 255, static_cast<uint8_t>(std::clamp(Alpha, 0, 255))), true,
              false);
  };
  // "arrow left & right" shows only the arrows, "ctrl + arrow left & right" adds ctrl, "jump"
  // shows only up, and "ctrl,left,right,jump" shows all four keys.
  const bool Arrows = Name == "arrow left & right" || Name == "ctrl + arrow left & right" ||
                      Name == "ctrl,left,right,jump";
  const bool Ctrl = Name == "ctrl + arrow left & right" || Name == "ctrl,left,right,jump";
  const bool Jump = Name == "ctrl,left,right,jump" || Name == "jump";
  if (Arrows) {
    Key("Menu\\Key left.png", -40, 70, 62 + Pulse);
    Key("Menu\\Key right.png", 40, 70, 189 - Pulse);
  }
  if (Ctrl) Key("Menu\\Key ctrl.png", -100, 70, 189);
  if (Jump) Key("Menu\\Key up.png", 0, 50, 62 + Pulse);
}

namespace {

// No loading screen while it is switched off or a start logo is still due.
bool Loading_Screen_Shown() {
  Set_Err_Site(511014);
  // With Show_Loading_Text on, test mode always shows the screen. Otherwise it is hidden while a
  // due start logo has not been shown yet.
  if (!Show_Loading_Text) return false;
  return Test_Mode || !((Russian_Edition && !Russian_Logo_Shown) ||
                        (Show_Publisher_Logo && !Publisher_Logo_Shown));
}

// Loading frames come at most this often (30 a second): the line still grows before the eye,
// and a load is not held up by whole-screen frames that a display tied to its refresh would
// each wait for.
constexpr auto Loading_Frame_Interval = std::chrono::milliseconds(33);
// Last_Loading_Frame starts at the clock's epoch, so the first step always draws.
std::chrono::steady_clock::time_point Last_Loading_Frame;

}  // namespace

void TLevel::Show_Loading_Step(int32_t Step) {
  Set_Err_Site(511015);
  if (!Loading_Screen_Shown()) return;
  const auto Now = std::chrono::steady_clock::now();
  // A step that comes too soon draws nothing but still fits the viewport, as a drawn frame would.
  if (Now - Last_Loading_Frame < Loading_Frame_Interval) {
    Fit_Viewport(Setup.Width, Setup.Height);  // what the frame would have left behind
    return;
  }
  Draw_Loading_Screen(Step);
  Last_Loading_Frame = std::chrono::steady_clock::now();
}

void TLevel::Draw_Loading_Screen(int32_t Step) {
  Set_Err_Site(511009);
  if (!Loading_Screen_Shown()) return;
  // After the menu level has loaded, the line starts 16 steps further along.
  if (Menu_Level_Loaded) Step += 16;
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  if (MDX) MDX->Begin_Frame();  // a frame of its own, presented at once
  Fit_Viewport(Setup.Width, Setup.Height);
  // The screen is 800 units wide or wider; its texts grow with it (scale factor F).
  long double Wd = View_Width, Ht = View_Height, F = Wd / 800;
  // Narrow views are drawn on a virtual screen 800 wide at scale 1: a 640 × 480 view gives F =
  // 0.8, then 800 × 600. A 1600-wide view keeps its size with F = 2, which doubles the text scale.
  if (Wd < 800) {
    if (Wd > 0) {
      Wd = Round(Wd / F);
      Ht = Round(Ht / F);
    } else {  // no view yet (a minimised window): the 800 x 600 screen
      Wd = 800;
      Ht = 600;
    }
    F = 1;
  }
  const float Wf = static_cast<float>(Wd), Hf = static_cast<float>(Ht), Scale = static_cast<float>(F);
  H.Set_View(0, 0, Wf, Hf);
  if (Edition == TEdition::Quandels) {
    H.Picture(*this, "MenuVuxs\\logo bitmap vux copy.png", {Wf / 2, Hf / 2}, 1, 1, Color_White,
              true, false);
    H.Text(Texts[42], Make_Color(200, 28, 0, 255), Wf / 2, Hf / 2 + 135, 0.6f * Scale, 2, true,
           0.1f, 1000);
  } else {
    H.Picture(*this, "MenuVuxs\\logo vuxter zendrils.png", {Wf / 2, Hf / 2}, 1, 1, Color_White,
              true, false);
  }
  const std::u16string& Line = Texts[1];
  const int32_t Len = static_cast<int32_t>(Line.size());
  // The line shows Len × Step / 32 characters (/16 in test mode), clamped to at least one
  // character when Line is not empty and to at most Len. Len 20 with Step 8 shows 5.
  int32_t N = Len * Step / (Test_Mode ? 16 : 32);
  N = std::clamp(N, std::min(1, Len), Len);
  const TColor Green = Make_Color(0, 156, 68, 255);
  // The full line's width fixes the left edge, so the partial line grows rightward from where the
  // whole line would start.
  const float Full_W = 0.6f * Scale * H.Text_Width(Line);
  H.Text(Line.substr(0, static_cast<size_t>(N)), Green, Wf / 2 - Full_W / 2, Hf - 60,
         0.6f * Scale, 2, false, 0.1f, 1000);
  H.Text(Texts[999] + u" " + W(Version_Number), Green, Wf / 2, Hf - 30, 0.4f * Scale, 1, true, 0,
         0);
  if (MDX) {
    MDX->End_Scene();
    MDX->Present_Frame();
  }
}

// ---------------------------------------------------------------------------------------------
// Held boosts, the player's name and the star burst

namespace {

// These Boost_Type values are drawn at full size in the display and are not given time bars.
constexpr int32_t Kind_Shard = 20, Kind_Secret = 21;

// A spline object drawn into the display: scaled by S about its centre and put at Position,
// shown for the call and culled against nothing.
void Draw_Object_In_Hud(TLevel& L, TSplineObj& O, const TFloatPoint& Position, float S) {
  Set_Err_Site(511010);
  // Nothing is drawn without a renderer or without meshes.
  if (!MDX || O.Meshes.Is_Empty()) return;
  const TFloatPoint C = O.Meshes.Get_Centre();
  // View_Rect and Visible are replaced so that the draw is not culled or hidden, and both are
  // restored after Pop_Matrix.
  const TFloatRect Saved_View = View_Rect;
  const uint8_t Saved_Visible = O.Visible;
  View_Rect = TFloatRect{-1e8f, -1e8f, 1e8f, 1e8f};
  O.Visible = 1;
  MDX->Push_Matrix();
  MDX->Translate(-C.X, -C.Y, 0);
  MDX->Scale(S, S, 1);
  MDX->Translate(Position.X, Position.Y, 0);
  int32_t Particles = 0;
  // The object's triangles add to this frame's Mesh_Triangles, and its particle count is
  // discarded.
  O.Draw(L.Frame_Stats.Mesh_Triangles, Particles);
  MDX->Pop_Matrix();
  O.Visible = Saved_Visible;
  View_Rect = Saved_View;
}

}  // namespace

void TLevel_Draw_Hooks::Held_Boosts(TLevel& L) {
  Set_Err_Site(511011);
  TVuxter* P = L.Player();
  const TBoosts* Held = P && P->Boosts ? P->Boosts->Held_List() : nullptr;
  if (Held)
    for (const auto& B : Held->Items) {
      const TBoost* Src = B->Source;
      if (!Src || !Src->Spline_Obj) continue;
      const int32_t Kind = Src->Boost_Type;
      // Secrets, shards and carried boosts are drawn whole; other boosts shrink with their
      // remaining time.
      const bool Whole = Kind == Kind_Secret || Kind == Kind_Shard || Src->Carried;
      float S = Whole ? 1.0f : Held_Boost_Scale(B->Remaining, B->Duration);
      // A level may give the object no mesh: then it has no size to fit, and nothing to draw.
      const TMultiMesh& Meshes = Src->Spline_Obj->Meshes;
      if (!Meshes.Is_Empty()) {
        const TFloatRect R = Meshes.Meshes[0]->Get_Bounds();
        const float Side = std::max(R.X2 - R.X1, R.Y2 - R.Y1);
        // The object is fitted to 40 units using its first mesh's larger side, so an 80-unit
        // object has its scale halved.
        if (Side > 40) S = S * 40 / Side;
      }
      // While the player is dead, the boost is drawn at its Hud_Target instead of its current
      // Hud_Pos.
      const TFloatPoint At = P->Dead ? B->Hud_Target : B->Hud_Pos;
      Draw_Object_In_Hud(L, *Src->Spline_Obj, At, S);
      // A secret's score appears under its target once Fly_Left drops below 1, red while
      // collectibles are missing and blue once all are collected.
      if (Kind == Kind_Secret && B->Fly_Left < 1) {
        const TColor C = P->Score < L.Required_Count ? Make_Color(255, 88, 88, 170)
                                                     : Make_Color(100, 100, 255, 170);
        Text(u"+ " + W(std::to_string(Src->Score)), C, B->Hud_Target.X - 10, B->Hud_Target.Y + 35,
             0.65f, 1, true, 0, 0);
      }
      // The time bar is shown only for timed boosts that are no longer fresh. Duration > 0 guards
      // the division.
      if (!Whole && B->Fresh < 1 && B->Duration > 0)
        L.Draw_Boost_Bar(At, static_cast<float>(B->Remaining) / B->Duration);
    }
}

bool TLevel_Draw_Hooks::Current_Player_Name(std::u16string& Name) {
  Set_Err_Site(511012);
  // There is no name without a game manager or a current player.
  if (!Game_Man || !Game_Man->Current_Player) return false;
  Name = Game_Man->Current_Player->Name;
  return true;
}

void TLevel_Draw_Hooks::Hud_Burst(TLevel& L) {
  Set_Err_Site(511013);
  // The burst renders against View_Rect only when both the burst and the renderer exist.
  if (L.Hud_Burst && MDX) L.Hud_Burst->Render(*MDX, View_Rect);
}
