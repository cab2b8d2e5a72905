// The demonstration edition's pause menu, help screen, end picture and loading screen, driven
// through the game loop's steps as the player meets them.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Level_Draw.h"
#include "game/Level_Menus.h"
#include "game/Unit1.h"
#include "tests/support/Key_Codes.h"
#include "tests/support/Menu_Game.h"
#include "world/Vuxter_u.h"

namespace {

using key::Esc, key::Enter, key::Down, key::Key_A;

// One recorded text call. The text is stored as UTF-8 so tests can compare it with narrow
// literals.
struct TDrawn {
  std::string Text;
  float X, Y, Scale;
  TColor Colour;
};

// Draw hooks that record texts and picture names instead of drawing; every other draw call does
// nothing.
class TRecording_Hooks : public TLevel_Draw_Hooks {
 public:
  std::vector<TDrawn> Texts_Drawn;
  std::vector<std::string> Pictures;
  void Text(std::u16string_view T, TColor C, float X, float Y, float Sc, int32_t, bool, float,
            float) override {
    Texts_Drawn.push_back({Wide_To_Utf8(T), X, Y, Sc, C});
  }
  // A fixed ten units per UTF-16 unit gives the layout a predictable width for wrapping.
  float Text_Width(std::u16string_view T) override { return 10.0f * T.size(); }
  void Picture(TLevel&, const std::string& Name, const TFloatPoint&, float, float, TColor, bool,
               bool) override {
    Pictures.push_back(Name);
  }
  void Fill_Rect(const TFloatRect&, TColor) override {}
  void Set_Lighting(bool) override {}
  void Set_View(float, float, float, float) override {}
  bool Drew(const std::string& T) const {
    return std::any_of(Texts_Drawn.begin(), Texts_Drawn.end(),
                       [&](const TDrawn& D) { return D.Text == T; });
  }
  // Returns the first recorded call with this exact text, or null when none was drawn.
  const TDrawn* Find(const std::string& T) const {
    for (const TDrawn& D : Texts_Drawn)
      if (D.Text == T) return &D;
    return nullptr;
  }
};

// A game of the demonstration edition on one level; the edition goes back when it ends.
struct TDemo_Game {
  // Switches to the demonstration edition after the menu game is built. The destructor switches
  // back, detaches the draw hooks and sets End_Screen back to true, so one test's settings do not
  // carry into the next.
  explicit TDemo_Game(const std::string& File) : Game(File) { Set_Edition(TEdition::Quandels); }
  ~TDemo_Game() {
    Set_Edition(TEdition::Zendrils);
    Set_Level_Draw_Hooks(nullptr);
    End_Screen = true;
  }
  TLevel& L() { return Game.Level(); }
  // One step per Down key, then Enter in a further step.
  void Choose(int32_t Down_Count) {
    for (int32_t I = 0; I < Down_Count; ++I) Game.Step({Down});
    Game.Step({Enter});
  }
  TMenu_Game Game;
};

// Even with all 40 levels won, the level choice page starts only levels 0, 1, 11 and 12. Any other
// choice leaves no next level and keeps page 5 open.
TEST(SecondEditionLevelChoice, OnlyTheFourDemoLevelsStartWhateverWasPlayed) {
  for (int32_t Index : {0, 1, 2, 10, 11, 12, 13, 39}) {
    SCOPED_TRACE(Index);
    TArchive_Fixture Data;
    TDemo_Game D("Levels\\_Menu_.map");
    Write_Level_Archive(Data, 1, Level_List_Files());
    D.Game.Add_Players({u"Ann"});
    for (int32_t I = 0; I < 40; ++I)  // every level played and won
      Game_Man->Current_Player->Record_Result(Game_Man->Levels[size_t(I)].Map_File, 100, 0,
                                              nullptr, 1);
    D.L().Open_Menu_Page(5);
    D.L().Menu_Rows.Level_Choice = Level_To_Row(Index);
    D.Game.Step({Enter});
    const bool Startable = Index == 0 || Index == 1 || Index == 11 || Index == 12;
    EXPECT_EQ(D.Game.Play->Get_Next_Level_File(),
              Startable ? Game_Man->Levels[size_t(Index)].Map_File : "");
    if (!Startable) {
      EXPECT_EQ(D.L().Menu_Page, 5) << "a refused level keeps the page open";
    }
  }
}

// Escape pauses at once, and Tick_Count stays still while the menu is open. A second Escape closes
// the menu, so the next step advances the level by exactly one tick.
TEST(SecondEditionPauseMenu, EscapeOpensAndClosesIt) {
  TDemo_Game D("Levels\\MagicDust 01.map");
  D.Game.Add_Players({u"Ann"});
  D.Game.Steps(5);
  D.Game.Step({Esc});
  ASSERT_TRUE(D.L().End_Screen_Open);
  const int32_t Ticks = D.L().Tick_Count;
  D.Game.Steps(10);
  EXPECT_EQ(D.L().Tick_Count, Ticks) << "the level stands while paused";
  D.Game.Step({Esc});
  EXPECT_FALSE(D.L().End_Screen_Open) << "no name entry: Escape closes the menu at once";
  D.Game.Step();
  EXPECT_EQ(D.L().Tick_Count, Ticks + 1);

  // Without players too: the demonstration has no name entry.
  TDemo_Game E("Levels\\Tutorial 01.map");
  E.Game.Step({Esc});
  ASSERT_TRUE(E.L().End_Screen_Open);
  E.Game.Step({Esc});
  EXPECT_FALSE(E.L().End_Screen_Open);
  EXPECT_FALSE(E.L().Name_Entry_Open);
}

TEST(SecondEditionPauseMenu, RowsByLevelKindAndWhatTheyDo) {
  struct Case {
    const char* File;
    int32_t Row;
    const char* Action;
  };
  // Rows: tutorial CONTINUE, SKIP TUTORIAL, RESTART LEVEL, HELP (F1), EXIT LEVEL; others
  // without SKIP TUTORIAL. The rows wrap: 5 (or 4) downs return to CONTINUE.
  for (const Case& C : {Case{"Levels\\Tutorial 01.map", 0, "continue"},
                        Case{"Levels\\Tutorial 01.map", 1, "MagicDust 01.map"},
                        Case{"Levels\\Tutorial 01.map", 2, "restart"},
                        Case{"Levels\\Tutorial 01.map", 3, "help"},
                        Case{"Levels\\Tutorial 01.map", 4, "_Menu_.map"},
                        Case{"Levels\\Tutorial 01.map", 5, "continue"},
                        Case{"Levels\\MagicDust 01.map", 0, "continue"},
                        Case{"Levels\\MagicDust 01.map", 1, "restart"},
                        Case{"Levels\\MagicDust 01.map", 2, "help"},
                        Case{"Levels\\MagicDust 01.map", 3, "_Menu_.map"},
                        Case{"Levels\\MagicDust 01.map", 4, "continue"}}) {
    SCOPED_TRACE(std::string(C.File) + " row " + std::to_string(C.Row));
    TDemo_Game D(C.File);
    D.Game.Add_Players({u"Ann"});
    // Thirty steps give thirty ticks, the baseline that CONTINUE and RESTART are judged against.
    D.Game.Steps(30);
    ASSERT_EQ(D.L().Tick_Count, 30);
    D.Game.Step({Esc});
    ASSERT_TRUE(D.L().End_Screen_Open);
    D.Choose(C.Row);
    const std::string A = C.Action;
    // The last branch covers SKIP TUTORIAL and EXIT LEVEL; their Action is the map the game moves
    // to next.
    if (A == "continue") {
      EXPECT_FALSE(D.L().End_Screen_Open);
      EXPECT_GE(D.L().Tick_Count, 30) << "the level goes on where it stood";
      EXPECT_EQ(D.Game.Play->Get_Next_Level_File(), "");
    } else if (A == "restart") {
      EXPECT_FALSE(D.L().End_Screen_Open);
      EXPECT_LT(D.L().Tick_Count, 30) << "the level started again from its beginning";
      EXPECT_FALSE(D.L().Playing_Replay);
    } else if (A == "help") {
      EXPECT_TRUE(D.L().Boost_Icons_Open);
      EXPECT_TRUE(D.L().End_Screen_Open) << "the menu waits under the help screen";
    } else {
      EXPECT_FALSE(D.L().End_Screen_Open);
      EXPECT_EQ(D.Game.Play->Get_Next_Level_File(), A);
      EXPECT_EQ(D.Game.Play->Get_Transition_Kind(), 0);
    }
  }
}

// The pause menu is laid out on a 1024 by 768 HUD whatever the view size. PAUSED is centred at x
// 512, 95 units above the middle. The menu draws no pictures, and SKIP TUTORIAL appears only on a
// tutorial level.
TEST(SecondEditionPauseMenu, DrawsItsRowsUnderPaused) {
  for (bool Tutorial : {true, false}) {
    TDemo_Game D(Tutorial ? "Levels\\Tutorial 02.map" : "Levels\\MagicDust 02.map");
    TRecording_Hooks H;
    Set_Level_Draw_Hooks(&H);
    D.L().View_Width = 800;
    D.L().View_Height = 600;
    D.L().Open_End_Screen();
    D.L().Draw_End_Screen();
    EXPECT_EQ(D.L().Hud_Size[0], 1024);
    EXPECT_EQ(D.L().Hud_Size[1], 768);
    const TDrawn* Title = H.Find("PAUSED");
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->X, 512);
    EXPECT_EQ(Title->Y, 768 / 2 - 95);
    for (const char* Row : {"CONTINUE", "RESTART LEVEL", "HELP (F1)", "EXIT LEVEL"})
      EXPECT_TRUE(H.Drew(Row)) << Row;
    EXPECT_EQ(H.Drew("SKIP TUTORIAL"), Tutorial);
    EXPECT_TRUE(H.Pictures.empty());
  }
}

// With End_Screen off, confirming exit quits at once. With it on, the menu closes and the end
// picture is drawn alone. A step without input does not quit; only the next key press does.
TEST(SecondEditionEndPicture, ExitFromTheMainMenuShowsItWhenTheOptionIsOn) {
  for (bool Picture : {false, true}) {
    SCOPED_TRACE(Picture ? "end picture" : "no end picture");
    TDemo_Game D("Levels\\_MainMenu_.map");
    End_Screen = Picture;
    D.L().Open_Menu_Page(3);
    D.L().Menu_Rows.Confirm = 0;  // "YES"
    D.Game.Step({Enter});
    EXPECT_EQ(Quit_Requested, !Picture);
    EXPECT_EQ(D.L().End_Picture != 0, Picture);
    if (!Picture) continue;
    EXPECT_EQ(D.L().Menu_Page, 0);
    EXPECT_TRUE(D.L().End_Screen_Open);
    TRecording_Hooks H;
    Set_Level_Draw_Hooks(&H);
    D.L().Draw_End_Screen();
    EXPECT_EQ(H.Pictures, std::vector<std::string>{"Credits\\demo_endscreen.jpg"});
    EXPECT_TRUE(H.Texts_Drawn.empty());
    D.Game.Step();
    EXPECT_FALSE(Quit_Requested);
    D.Game.Step({Key_A});
    EXPECT_TRUE(Quit_Requested);
  }
}

// The quest and hint headings appear only when entries 300 and 500 are non-empty. When the quest
// heading is shown it sits at 50. Without a quest, Boosts: sits at 90. The hint always comes below
// the boosts.
TEST(SecondEditionHelpScreen, QuestAndHintBlocksOnlyWhenTheLevelHasThem) {
  struct Case {
    const char16_t *Goal, *Hint;
  };
  for (const Case& C : {Case{u"Find the key", u"Jump twice"}, Case{u"", u"Jump twice"},
                        Case{u"Find the key", u""}, Case{u"", u""}}) {
    TDemo_Game D("Levels\\Tutorial 01.map");
    Texts[300] = C.Goal;  // the first level's goal and hint
    Texts[500] = C.Hint;
    D.L().Help_Boost_Kinds[0] = 3;
    TRecording_Hooks H;
    Set_Level_Draw_Hooks(&H);
    D.L().View_Width = 1024;
    D.L().View_Height = 768;
    D.L().Draw_Boost_Icons_Screen();
    const bool Goal = *C.Goal != 0, Hint = *C.Hint != 0;
    SCOPED_TRACE(std::to_string(Goal) + std::to_string(Hint));
    EXPECT_EQ(H.Drew("Quests:"), Goal);
    EXPECT_EQ(H.Drew("Hint:"), Hint);
    const TDrawn* Boosts = H.Find("Boosts:");
    ASSERT_NE(Boosts, nullptr);
    // Without quest text the boosts come right below the level name.
    if (Goal)
      EXPECT_GT(Boosts->Y, 50 + 40 + 40) << "below the wrapped quest text";
    else
      EXPECT_EQ(Boosts->Y, 50 + 40);
    if (const TDrawn* Q = H.Find("Quests:")) {
      EXPECT_EQ(Q->Y, 50);
    }
    if (const TDrawn* Ht = H.Find("Hint:")) {
      EXPECT_GT(Ht->Y, Boosts->Y);
    }
    // Puts the default texts back after entries 300 and 500 were overwritten, because this suite
    // has no fixture to do it.
    Set_Default_Texts();
  }
}

// The help screen opens at the start of a level only for a selected player, outside a running
// demo. Among the cases, it opens for kinds 0 and 2 on Tutorial 01 and MagicDust 02. It stays
// closed for kind 1 and for Tutorial 03 and MagicDust 03.
TEST(SecondEditionHelpScreen, OpensAtTheStartOfEveryStartableLevelForAPlayer) {
  struct Case {
    const char* File;
    int32_t Kind;
    bool Player, Demo, Help;
  };
  for (const Case& C : {Case{"Levels\\Tutorial 01.map", 0, true, false, true},
                        Case{"Levels\\MagicDust 02.map", 2, true, false, true},
                        Case{"Levels\\Tutorial 01.map", 1, true, false, false},
                        Case{"Levels\\Tutorial 01.map", 0, false, false, false},
                        Case{"Levels\\Tutorial 01.map", 0, true, true, false},
                        Case{"Levels\\Tutorial 03.map", 0, true, false, false},
                        Case{"Levels\\MagicDust 03.map", 0, true, false, false}}) {
    SCOPED_TRACE(std::string(C.File) + " kind " + std::to_string(C.Kind));
    TDemo_Game D(C.File);
    if (C.Player) {
      D.Game.Add_Players({u"Ann"});
      Game_Man->Select_Player(0);
    }
    // Demo_Running is a global, so it is cleared right after the call that reads it.
    Demo_Running = C.Demo;
    D.L().Open_Start_Screens(C.Kind);
    Demo_Running = false;
    EXPECT_EQ(D.L().Boost_Icons_Open != 0, C.Help);
    EXPECT_FALSE(D.L().End_Screen_Open) << "no menu opens by itself in this edition";
  }
}

// The loading screen uses a width of at least 800 and a height of three quarters of that width.
// The DEMO VERSION line is centred, 135 below the middle, scaled 0.6 times the width over 800. At
// 640 wide it is at (400, 435) with scale 0.6. At 1600 wide it is at (800, 735) with scale 1.2.
TEST(SecondEditionLoadingScreen, ItsLogoAndTheDemoLine) {
  for (int32_t Width : {640, 800, 1600}) {
    SCOPED_TRACE(Width);
    TDemo_Game D("Levels\\Tutorial 01.map");
    const bool Shown = Show_Loading_Text, Logo = Show_Publisher_Logo;
    Show_Loading_Text = true;
    Show_Publisher_Logo = false;
    TRecording_Hooks H;
    Set_Level_Draw_Hooks(&H);
    // Setup and the two display flags are globals. They are restored before the assertions,
    // because a failed ASSERT returns early and would otherwise leave them changed.
    const int32_t Saved_W = ::Setup.Width, Saved_H = ::Setup.Height;
    ::Setup.Width = Width;
    ::Setup.Height = Width * 3 / 4;
    D.L().Draw_Loading_Screen(4);
    ::Setup.Width = Saved_W;
    ::Setup.Height = Saved_H;
    Show_Loading_Text = Shown;
    Show_Publisher_Logo = Logo;
    EXPECT_EQ(H.Pictures, std::vector<std::string>{"MenuVuxs\\logo bitmap vux copy.png"});
    const TDrawn* Demo = H.Find("DEMO VERSION");
    ASSERT_NE(Demo, nullptr);
    const float W = std::max(800, Width), Ht = W * 3 / 4;
    EXPECT_FLOAT_EQ(Demo->X, W / 2);
    EXPECT_FLOAT_EQ(Demo->Y, Ht / 2 + 135);
    EXPECT_FLOAT_EQ(Demo->Scale, 0.6f * W / 800);
    EXPECT_EQ(Demo->Colour, Make_Color(200, 28, 0, 255));
  }
}

}  // namespace
