// A level's frame through recording drawing hooks: the order of its steps and the texts and
// pictures of the in-game display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Mdx_Fixture.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"

namespace {

using S = std::vector<std::string>;

struct TText {
  std::string Text;
  float X, Y, Scale;
  TColor Colour;
  int32_t Mode;
};

// The game's drawing, each step noted before it runs; the display's output (text, pictures,
// filled rectangles, view and lighting) recorded instead of reaching the renderer.
class TRecording_Hooks : public TLevel_Draw_Hooks {
 public:
  using Base = TLevel_Draw_Hooks;
  S Steps;
  std::vector<TText> Texts_Drawn;
  std::vector<std::string> Pictures;
  std::vector<TColor> Fills;

  void Draw_Transition(TLevel& L) override {
    Steps.push_back("transition");
    Base::Draw_Transition(L);
  }
  void Sky_Draw(TLevel& L) override {
    Steps.push_back("sky");
    Base::Sky_Draw(L);
  }
  void Lights_Update_Enabled(TLevel& L) override {
    Steps.push_back("lights");
    Base::Lights_Update_Enabled(L);
  }
  void Layer_Render(TLevel& L, TLayer& Layer) override {
    Steps.push_back("layer " + std::to_string(Layer.Index));
    Base::Layer_Render(L, Layer);
  }
  void Base_Layer_Begin(TLevel& L) override {
    Steps.push_back("base camera");
    Base::Base_Layer_Begin(L);
  }
  void End_Menu_Draw(TLevel& L) override {
    Steps.push_back("end menu");
    Base::End_Menu_Draw(L);
  }
  void Help_Screen_Draw(TLevel& L) override {
    Steps.push_back("help");
    Base::Help_Screen_Draw(L);
  }
  void Time_Out_Draw(TLevel& L) override {
    Steps.push_back("time out");
    Base::Time_Out_Draw(L);
  }
  void Main_Menu_Keys(TLevel& L) override {
    Steps.push_back("menu keys");
    Base::Main_Menu_Keys(L);
  }
  void Draw_Menu(TLevel& L, int32_t A) override {
    Steps.push_back("menu " + std::to_string(A));
    Base::Draw_Menu(L, A);
  }
  void Held_Boosts(TLevel& L) override {
    Steps.push_back("held boosts");
    Base::Held_Boosts(L);
  }
  void Hud_Burst(TLevel& L) override {
    Steps.push_back("burst");
    Base::Hud_Burst(L);
  }
  void Text(std::u16string_view T, TColor C, float X, float Y, float Sc, int32_t Mode, bool,
            float, float) override {
    Texts_Drawn.push_back({Wide_To_Utf8(T), X, Y, Sc, C, Mode});
  }
  // Ten units per character keeps the expected positions readable.
  float Text_Width(std::u16string_view T) override { return 10.0f * T.size(); }
  void Picture(TLevel&, const std::string& Name, const TFloatPoint&, float, float, TColor, bool,
               bool) override {
    Pictures.push_back(Name);
  }
  void Fill_Rect(const TFloatRect&, TColor C) override { Fills.push_back(C); }
  void Set_Lighting(bool) override {}
  void Set_View(float, float, float, float) override {}
  void Apply_Default_Material(TLevel&) override {}
};

class LevelDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    L = std::make_unique<TLevel>();
    Build_Layers(*L, -1, {0.5f, 1.0f, 2.0f});
    L->View_Width = 1024;
    L->View_Height = 768;
    L->Level_Name = "Meadow";
    Add_Figure_At(*L, 100, 100);
    Texts[2] = u"bonus";
    Set_Level_Draw_Hooks(&H);
  }
  void TearDown() override { Set_Level_Draw_Hooks(nullptr); }
  const TText* Find(const std::string& Prefix) const {
    for (const TText& T : H.Texts_Drawn)
      if (T.Text.rfind(Prefix, 0) == 0) return &T;
    return nullptr;
  }
  std::unique_ptr<TLevel> L;
  TRecording_Hooks H;
};

TEST_F(LevelDraw, FrameStepsInOrder) {
  L->Layers->Get_Layer(1)->Shown = 0;
  L->Render();
  EXPECT_EQ(H.Steps, (S{"sky", "lights", "layer -1", "layer 0", "base camera", "menu 255",
                        "held boosts", "burst", "menu keys"}));
  EXPECT_FALSE(Drawing_Hud);
}

TEST_F(LevelDraw, ShownLayersAreDrawnWhateverTheirStartVisibility) {
  // A layer hidden at the start that a menu shows is drawn; a visible one a menu hid is not.
  L->Layers->Get_Layer(1)->Visible = 0;
  L->Layers->Get_Layer(1)->Shown = 1;
  L->Layers->Get_Layer(-1)->Shown = 0;
  L->Render();
  const S World(H.Steps.begin(), H.Steps.begin() + 4);
  EXPECT_EQ(World, (S{"sky", "lights", "layer 0", "layer 1"}));
}

TEST_F(LevelDraw, ScreensReplaceTheDisplay) {
  struct TCase {
    bool End_Menu, Help, Time_Out;
    S Tail;
  };
  const TCase Cases[] = {
      {true, false, false, {"end menu", "menu keys"}},
      {false, true, false, {"help", "menu keys"}},
      {false, false, true, {"menu 255", "held boosts", "burst", "time out", "menu keys"}},
  };
  for (const TCase& C : Cases) {
    H.Steps.clear();
    L->End_Screen_Open = C.End_Menu;
    L->Boost_Icons_Open = C.Help;
    L->Time_Out_Open = C.Time_Out;
    L->Render();
    S Tail(H.Steps.begin() + 6, H.Steps.end());  // after the world
    EXPECT_EQ(Tail, C.Tail);
  }
}

TEST_F(LevelDraw, TransitionDrawsOnlyItsPicture) {
  L->Transition_Countdown = 10;
  L->Render();
  EXPECT_EQ(H.Steps, S{"transition"});
}

TEST_F(LevelDraw, HudTexts) {
  L->Required_Count = 5;
  L->Bonus_Base = 100;
  L->Player()->Score = 3;
  L->Player()->Elapsed_Ticks = 12345;
  L->Draw_Hud();
  const float Hh = 768;
  const TText* Clock = Find("2:03.45");
  ASSERT_TRUE(Clock);
  EXPECT_FLOAT_EQ(Clock->X, 512 - 0.8f * 70 / 2);
  EXPECT_FLOAT_EQ(Clock->Y, Hh - 50 - 13 * 0.8f);
  EXPECT_EQ(Clock->Colour, Make_Color(200, 200, 255, 170));
  const TText* Bonus = Find("bonus: ");
  ASSERT_TRUE(Bonus);
  EXPECT_EQ(Bonus->Text, "bonus: 0");  // 1000 - 1234 goes below 0
  EXPECT_FLOAT_EQ(Bonus->Y, Hh - 35);
  const TText* Count = Find("3 / 5");
  ASSERT_TRUE(Count);
  EXPECT_EQ(Count->Colour, Make_Color(255, 88, 88, 170));  // below the requirement: red
  EXPECT_FLOAT_EQ(Count->X, 512);
  EXPECT_FLOAT_EQ(Count->Y, 30);
  H.Texts_Drawn.clear();
  L->Player()->Score = 5;
  L->Draw_Hud();
  EXPECT_EQ(Find("5 / 5")->Colour, Make_Color(100, 100, 255, 170));
}

TEST_F(LevelDraw, MenuLevelsDrawOnlyTheirMenus) {
  const struct {
    const char* Name;
    uint8_t Page_Open;
    const char* Menu;
  } Cases[] = {{"GAMEMENU", 1, "menu 200"}, {"GAMEMENU", 0, "menu 0"}, {"MAINMENU", 0, "menu 255"}};
  for (const auto& C : Cases) {
    H.Steps.clear();
    H.Texts_Drawn.clear();
    L->Level_Name = C.Name;
    L->Menu_Page_Open = C.Page_Open;
    L->Draw_Hud();
    EXPECT_EQ(H.Steps, S{C.Menu}) << C.Name;
    EXPECT_TRUE(H.Texts_Drawn.empty());
  }
}

TEST_F(LevelDraw, DisplayTestShowsOnlyTheTestingLine) {
  Test_Mode = true;
  Texts[41] = u"TESTING...";
  L->Draw_Hud();
  Test_Mode = false;
  ASSERT_EQ(H.Texts_Drawn.size(), 1u);
  EXPECT_EQ(H.Texts_Drawn[0].Text, "TESTING...");
  EXPECT_FLOAT_EQ(H.Texts_Drawn[0].Y, 768 - 130);
}

TEST_F(LevelDraw, RestartFade) {
  const struct {
    int32_t Delay, Alpha;
  } Cases[] = {{151, -1}, {150, 0}, {100, 127}, {50, 255}, {10, 255}};
  for (const auto& C : Cases) EXPECT_EQ(Restart_Fade_Alpha(C.Delay), C.Alpha) << C.Delay;
  L->Restart_Pending = 1;
  L->Restart_Delay = 100;
  L->Draw_Restart_Fade();
  ASSERT_EQ(H.Fills.size(), 1u);
  EXPECT_EQ(H.Fills[0], Make_Color(0, 0, 0, 127));
  L->Menu_Page_Open = 1;  // a menu page hides the fade
  L->Draw_Restart_Fade();
  EXPECT_EQ(H.Fills.size(), 1u);
}

TEST_F(LevelDraw, ClockAndIconScales) {
  EXPECT_FLOAT_EQ(Clock_Scale(5000), 0.8f);
  EXPECT_FLOAT_EQ(Clock_Scale(950), 0.85f);                     // middle of a second
  EXPECT_FLOAT_EQ(Clock_Scale(900), 0.8f + 0.05f + 0.3f);  // r = 0: the full pulse
  EXPECT_FLOAT_EQ(Held_Boost_Scale(25, 500), 0.2f);
  EXPECT_FLOAT_EQ(Held_Boost_Scale(500, 500), 1.0f);  // fresh: full size, down to 0.4 at 50
  EXPECT_FLOAT_EQ(Held_Boost_Scale(51, 500), (1 - Ease_Out_Sin(1.0f / 450)) * 0.6f + 0.4f);
  EXPECT_FLOAT_EQ(Held_Boost_Scale(0, 500), 0.001f);
}

// A level may give a boost's object no mesh: its held icon has no size and draws nothing, and
// what goes with the icon (a secret's score, a time bar) is drawn as for any other.
TEST_F(LevelDraw, HeldBoostsWithoutAMesh) {
  for (const int32_t Kind : {21, 5}) {
    SCOPED_TRACE(Kind);
    TSplineObj* O = Add_Outline_Object(*L, {{80, 80}, {120, 80}, {120, 120}, {80, 120}});
    TBoost& B = *L->Boosts->Add();
    B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
    B.Score = 7;
    B.Link_Spline_Obj(O);
    B.Reset();
    O->Meshes.Clear();
    TVuxter& P = *L->Player();
    L->Boosts->Take(B, P, nullptr);
    TBoosts& Held = *Held_List(P);
    ASSERT_EQ(Held.Count(), 1);
    for (int I = 0; I < 60; ++I) Held.Tick(1);
    H.Texts_Drawn.clear();
    H.TLevel_Draw_Hooks::Held_Boosts(*L);
    EXPECT_EQ(Find("+ 7") != nullptr, Kind == 21);
    Held.Remove(Held.Items[0].get(), false, false);
  }
}

TEST_F(LevelDraw, ScoreHintsRiseThenFadeAndGo) {
  L->Add_Score_Hint("+10", {200, 300});
  L->Age_Score_Hints(37);
  L->Draw_Score_Hints();
  ASSERT_EQ(H.Texts_Drawn.size(), 1u);
  EXPECT_NEAR(H.Texts_Drawn[0].Y, 300 - 100, 0.5f);  // up 100 units by its 37th tick
  EXPECT_NEAR(H.Texts_Drawn[0].Scale, 0.9f * 4 * 37 / 150 + 0.1f, 1e-5f);
  L->Age_Score_Hints(1);
  H.Texts_Drawn.clear();
  L->Draw_Score_Hints();
  EXPECT_FLOAT_EQ(H.Texts_Drawn[0].Y, 200);  // then stays there, wobbling
  EXPECT_EQ(H.Texts_Drawn[0].Mode, 2);
  L->Age_Score_Hints(112);
  EXPECT_TRUE(L->Score_Hints.empty());
}

// The loading screen is fitted to the settings' size between 4:3 and 16:9 and is at least 800
// units wide; its two lines grow with its width / 800.
TEST_F(LevelDraw, LoadingScreenGrowsWithTheView) {
  const struct {
    int32_t Setup_W, Setup_H;
    float W, H, F;  // the screen in units and its scale factor
  } Cases[] = {
      {640, 480, 800, 600, 1},      {800, 600, 800, 600, 1},     {1024, 768, 1024, 768, 1.28f},
      {1280, 1024, 1280, 960, 1.6f}, {2560, 1080, 1920, 1080, 2.4f},
  };
  const TSetup Saved = ::Setup;
  const bool Shown = Show_Loading_Text, Logo = Show_Publisher_Logo;
  Show_Loading_Text = true;
  Show_Publisher_Logo = false;
  const std::u16string Saved_Line = Texts[1], Saved_Version = Texts[999];
  Texts[1] = u"loading...";
  Texts[999] = u"version";
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Setup_W);
    ::Setup.Width = C.Setup_W;
    ::Setup.Height = C.Setup_H;
    H.Texts_Drawn.clear();
    L->Draw_Loading_Screen(32);
    ASSERT_EQ(H.Texts_Drawn.size(), 2u);
    const TText& Line = H.Texts_Drawn[0];
    EXPECT_EQ(Line.Text, "loading...");
    EXPECT_FLOAT_EQ(Line.Scale, 0.6f * C.F);
    EXPECT_FLOAT_EQ(Line.X, C.W / 2 - 0.6f * C.F * 100 / 2);  // the whole line centred
    EXPECT_FLOAT_EQ(Line.Y, C.H - 60);
    const TText& Version = H.Texts_Drawn[1];
    EXPECT_FLOAT_EQ(Version.Scale, 0.4f * C.F);
    EXPECT_FLOAT_EQ(Version.X, C.W / 2);
    EXPECT_FLOAT_EQ(Version.Y, C.H - 30);
  }
  ::Setup = Saved;
  Show_Loading_Text = Shown;
  Show_Publisher_Logo = Logo;
  Texts[1] = Saved_Line;
  Texts[999] = Saved_Version;
}

// A sprite on the recording device: the picture's quad centred on its position, scaled, then
// turned, drawn with its preset's blend pair and the colour operation given, unlit.
// The loader's steps draw the loading screen at most 30 times a second; a step passed over
// still fits the view to the settings' size, as the frame would have.
TEST_F(LevelDraw, LoadingStepsArePacedAndStillFitTheView) {
  using Clock = std::chrono::steady_clock;
  const TSetup Saved = ::Setup;
  const bool Shown = Show_Loading_Text, Logo = Show_Publisher_Logo,
             Logo_Shown = Publisher_Logo_Shown;
  Show_Loading_Text = true;
  Show_Publisher_Logo = false;
  ::Setup.Width = 1024;
  ::Setup.Height = 768;
  // Longer than the interval since any loading frame of an earlier test: this step draws.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  H.Texts_Drawn.clear();
  const auto Before = Clock::now();
  L->Show_Loading_Step(3);
  EXPECT_EQ(H.Texts_Drawn.size(), 2u);

  ::Setup.Width = 1280;
  ::Setup.Height = 1024;
  H.Texts_Drawn.clear();
  L->Show_Loading_Step(4);
  // Passed over, unless this machine stalled past the interval between the two steps.
  if (Clock::now() - Before < std::chrono::milliseconds(33)) {
    EXPECT_TRUE(H.Texts_Drawn.empty());
  }
  EXPECT_EQ(L->View_Width, 1280);
  EXPECT_EQ(L->View_Height, 960);
  EXPECT_EQ(L->Offset_Y, 32);

  // Switched off, or a start logo still due: no frame and no fitting at all.
  Show_Publisher_Logo = true;
  Publisher_Logo_Shown = false;
  ::Setup.Width = 800;
  ::Setup.Height = 600;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  H.Texts_Drawn.clear();
  L->Show_Loading_Step(5);
  EXPECT_TRUE(H.Texts_Drawn.empty());
  EXPECT_EQ(L->View_Width, 1280);

  ::Setup = Saved;
  Show_Loading_Text = Shown;
  Show_Publisher_Logo = Logo;
  Publisher_Logo_Shown = Logo_Shown;
}

class LevelSprite : public TMdx_Fake_Test {
 protected:
  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    Data.Install({{"Textures\\Vuxter.TexLib", Make_TexLib({{"Menu\\Bar.png"}})},
                  {"Textures\\Menu\\Bar.png", Make_PNG(20, 10, 6, TBytes(20 * 10 * 4, 255))}});
    Lib.Form_Create();
    TexLib = &Lib;
  }
  void TearDown() override {
    TexLib = nullptr;
    TMdx_Fake_Test::TearDown();
  }
  TArchive_Fixture Data;
  TTexLib Lib;
};

TEST_F(LevelSprite, QuadBlendAndColourOperation) {
  TLevel L;
  MDX->Set_Lighting(true);  // an unlit sprite turns it off
  L.Draw_Sprite("Menu\\Bar.png", {100, 50}, 2, 1, 1.5707963267948966f,
                Make_Color(1, 2, 3, 4), 5, gfx::Top_Add, false);
  const gfx::TFake_Device& D = *Fake();
  EXPECT_EQ(D.Render_States.at(uint32_t(gfx::TRender_State::Src_Blend)), 2u);  // "Additive 4"
  EXPECT_EQ(D.Render_States.at(uint32_t(gfx::TRender_State::Dest_Blend)), 4u);
  EXPECT_EQ(D.Stage_States.at(uint32_t(gfx::TStage_State::Color_Op)), gfx::Top_Add);
  EXPECT_EQ(D.Render_States.at(uint32_t(gfx::TRender_State::Lighting)), 0u);
  const std::vector<std::string> Draws = Log->Matching("Draw_Primitive ");
  ASSERT_EQ(Draws.size(), 1u);
  uint32_t Type = 0, Start = 0, Count = 0;
  ASSERT_EQ(std::sscanf(Draws[0].c_str(), "Draw_Primitive %u %u %u", &Type, &Start, &Count), 3);
  EXPECT_EQ(Count, 2u);  // one fan of two triangles
  const auto* VB = dynamic_cast<const gfx::TFake_Vertex_Buffer*>(D.Stream);
  ASSERT_NE(VB, nullptr);
  // 40 x 10 after scaling, turned a quarter as Points_Rotate turns: 10 wide and 40 high around
  // (100, 50), the top-left corner now at the bottom left.
  const float Want[4][2] = {{95, 70}, {95, 30}, {105, 30}, {105, 70}};
  for (int I = 0; I < 4; ++I) {
    float XY[2];
    TColor C;
    std::memcpy(XY, &VB->Bytes[(Start + I) * 24], 8);
    std::memcpy(&C, &VB->Bytes[(Start + I) * 24 + 12], 4);
    EXPECT_NEAR(XY[0], Want[I][0], 1e-3) << I;
    EXPECT_NEAR(XY[1], Want[I][1], 1e-3) << I;
    EXPECT_EQ(C, Make_Color(1, 2, 3, 4));
  }
}

}  // namespace
