// A level's frame through recording drawing hooks: the order of its steps and the texts and
// pictures of the in-game display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

using S = std::vector<std::string>;

struct TText {
  std::string Text;
  float X, Y, Scale;
  TColor Colour;
  int32_t Mode;
};

class TRecording_Hooks : public TLevel_Draw_Hooks {
 public:
  S Steps;
  std::vector<TText> Texts_Drawn;
  std::vector<std::string> Pictures;
  std::vector<TColor> Fills;
  bool End_Menu = false, Help = false, Time_Out = false;

  void Draw_Transition(TLevel&) override { Steps.push_back("transition"); }
  void Sky_Draw(TLevel&) override { Steps.push_back("sky"); }
  void Lights_Update_Enabled(TLevel&) override { Steps.push_back("lights"); }
  void Layer_Render(TLevel&, TLayer& L) override {
    Steps.push_back("layer " + std::to_string(L.Index));
  }
  void Base_Layer_Begin(TLevel&) override { Steps.push_back("base camera"); }
  void Quest_Arrows(TLevel&) override { Steps.push_back("arrows"); }
  void Text_Hints(TLevel&) override { Steps.push_back("text hints"); }
  bool End_Menu_Open(TLevel&) override { return End_Menu; }
  bool Help_Screen_Open(TLevel&) override { return Help; }
  bool Time_Out_Open(TLevel&) override { return Time_Out; }
  void End_Menu_Draw(TLevel&) override { Steps.push_back("end menu"); }
  void Help_Screen_Draw(TLevel&) override { Steps.push_back("help"); }
  void Time_Out_Draw(TLevel&) override { Steps.push_back("time out"); }
  void Main_Menu_Keys(TLevel&) override { Steps.push_back("menu keys"); }
  void Draw_Menu(TLevel&, int32_t A) override { Steps.push_back("menu " + std::to_string(A)); }
  void Held_Boosts(TLevel&) override { Steps.push_back("held boosts"); }
  void Hud_Burst(TLevel&) override { Steps.push_back("burst"); }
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
  EXPECT_EQ(H.Steps, (S{"sky", "lights", "layer -1", "layer 0", "base camera", "arrows",
                        "text hints", "menu 255", "held boosts", "burst", "menu keys"}));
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
    H.End_Menu = C.End_Menu;
    H.Help = C.Help;
    H.Time_Out = C.Time_Out;
    L->Render();
    S Tail(H.Steps.begin() + 8, H.Steps.end());  // after the world and the text hints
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

}  // namespace
