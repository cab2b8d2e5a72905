// The in-level menu, the help screen and the time-out screen, driven through the game loop's
// steps with key presses, as the player meets them.
#include <gtest/gtest.h>

#include "core/Texts_u.h"
#include "game/Frame_Timing.h"
#include "game/Game_Loop.h"
#include "game/Unit1.h"
#include "tests/support/Menu_Game.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int32_t Esc = 27, Enter = 13, Up = 38, Down = 40, F1 = 112, Key_A = 65;

class LevelScreens : public ::testing::Test {
 protected:
  TMenu_Game Game{"Levels\\Zendrils.map"};
  TLevel& L = Game.Level();
  void TearDown() override { End_Screen = true; }
  // Moves the end-screen row down N times, then selects.
  void Choose(int32_t N) {
    for (int32_t I = 0; I < N; ++I) Game.Step({Down});
    Game.Step({Enter});
  }
};

TEST_F(LevelScreens, EscapeOpensAndClosesTheMenuWhileTheLevelStands) {
  Game.Add_Players({u"Ann"});
  Game.Steps(5);
  ASSERT_EQ(L.Tick_Count, 5);
  Game.Step({Esc});
  ASSERT_TRUE(L.End_Screen_Open);
  EXPECT_EQ(L.End_Screen_Row, 0);
  const int32_t Ticks = L.Tick_Count;
  Game.Steps(20);
  EXPECT_EQ(L.Tick_Count, Ticks) << "the level does not tick under the menu";
  Game.Step({Esc});
  EXPECT_FALSE(L.End_Screen_Open);
  Game.Step();
  EXPECT_EQ(L.Tick_Count, Ticks + 1);
}

TEST_F(LevelScreens, WithoutPlayersEscapeGoesBetweenTheMenuAndTheNameEntry) {
  Game.Step({Esc});
  ASSERT_TRUE(L.End_Screen_Open);
  Game.Step({Esc});
  EXPECT_TRUE(L.Name_Entry_Open);
  Game.Step({Esc});
  EXPECT_FALSE(L.Name_Entry_Open);
  EXPECT_TRUE(L.End_Screen_Open) << "without players the menu cannot be left";
}

TEST_F(LevelScreens, ATypedNameMakesANewPlayer) {
  TForm1 Form;
  Game.Step({Esc});
  Game.Step({Esc});  // the name entry
  ASSERT_TRUE(L.Name_Entry_Open);
  ASSERT_TRUE(L.Text_Entry.Active);
  Game.Step({Enter});
  EXPECT_TRUE(Game_Man->Players.empty()) << "an empty name adds nobody";
  for (char16_t C : std::u16string(u" Maximilian the Great")) Form.Key_Press(C);
  EXPECT_EQ(L.Text_Entry.Text, u"Maximilian") << "a leading blank is dropped, ten at most";
  Form.Key_Down(8);
  Form.Key_Up(8);
  EXPECT_EQ(L.Text_Entry.Text, u"Maximilia");
  Game.Steps(30);
  Game.Step({Enter});
  ASSERT_EQ(Game_Man->Players.size(), 1u);
  EXPECT_EQ(Game_Man->Current_Player->Name, u"Maximilia");
  EXPECT_FALSE(Game.Dir.Read_File("VuxDat.ini").empty()) << "the player file is saved";
  EXPECT_FALSE(L.Name_Entry_Open);
  EXPECT_TRUE(L.End_Screen_Open);
  EXPECT_EQ(L.Tick_Count, 0) << "the level restarts";
}

// Frames of every length, each running the steps due since the one before, with presses of Down
// that the window stamped with the time they happened: a press moves the menu one row, however
// many steps a frame runs and however short the press; a key held past 31 steps repeats.
TEST_F(LevelScreens, OnePressMovesTheMenuOneRowWhateverTheFrameLength) {
  TForm1 Form;
  Game.Step({Esc});
  ASSERT_TRUE(L.End_Screen_Open);
  struct Case {
    uint32_t Press_Ms;
    int32_t Rows;
  };
  const Case Presses[] = {{4, 1}, {12, 1}, {70, 1}, {120, 1}, {220, 1}, {290, 1}, {350, 2}};
  for (uint32_t Frame_Ms : {10u, 16u, 45u, 100u, 250u, 400u, 500u}) {
    for (const Case& C : Presses) {
      L.End_Screen_Row = 0;
      Clear_Keys();
      Reset_Frame_Timing();
      uint32_t& Now = Game.Clock.Now;
      Run_Loop_Event(Game.Host);  // the first frame runs one step
      const uint32_t Start = Now;
      // Pressed in the middle of the third frame; the frames go on until well after the release.
      const uint32_t Down_At = Start + 2 * Frame_Ms + Frame_Ms / 2 + 1, Up_At = Down_At + C.Press_Ms;
      bool Pressed = false, Released = false;
      for (uint32_t Next = Start + Frame_Ms; Next < Up_At + 3 * Frame_Ms + 100; Next += Frame_Ms) {
        if (!Pressed && Down_At <= Next) {
          Now = Down_At;
          Form.Key_Down(Down);
          Pressed = true;
        }
        if (!Released && Up_At <= Next) {
          Now = Up_At;
          Form.Key_Up(Down);
          Released = true;
        }
        Now = Next;
        Run_Loop_Event(Game.Host);
      }
      EXPECT_EQ(L.End_Screen_Row, C.Rows) << C.Press_Ms << " ms pressed, frames of " << Frame_Ms << " ms";
    }
  }
  EXPECT_TRUE(L.End_Screen_Open);
}

TEST_F(LevelScreens, ChoosingAPlayer) {
  Game.Add_Players({u"Ann", u"Bob"});
  Game.Step({Esc});
  Choose(5);  // CHOOSE PLAYER (no CONTINUE before the eleventh tick)
  ASSERT_TRUE(L.Player_Choice_Open);
  Game.Step({Down});  // BACK, Ann
  Game.Step({Enter});
  EXPECT_FALSE(L.Player_Choice_Open);
  EXPECT_EQ(Game_Man->Current_Player->Name, u"Ann");
}

TEST_F(LevelScreens, ContinueIsListedAfterTenTicksWithAPlayer) {
  struct Case {
    bool Player;
    int32_t Ticks, Rows;
  };
  for (const Case& C : {Case{false, 20, 11}, Case{true, 10, 11}, Case{true, 11, 12}}) {
    TMenu_Game G("Levels\\Zendrils.map");
    if (C.Player) G.Add_Players({u"Ann"});
    G.Steps(C.Ticks);
    EXPECT_EQ(G.Level().End_Screen_Row_Count(), C.Rows) << C.Player << " " << C.Ticks;
  }
  Game.Add_Players({u"Ann"});
  Game.Steps(11);
  Game.Step({Esc});
  const int32_t Ticks = L.Tick_Count;
  Game.Step({Enter});  // CONTINUE
  EXPECT_FALSE(L.End_Screen_Open);
  EXPECT_EQ(L.Tick_Count, Ticks) << "the level goes on where it stood";
}

TEST_F(LevelScreens, ATimedRoundRunsOutIntoTheTimeOutScreen) {
  Game.Add_Players({u"Ann"});
  Game.Steps(11);
  Game.Step({Esc});
  Choose(3);  // CONTINUE, free, 2 minutes, 5 minutes
  EXPECT_FALSE(L.End_Screen_Open);
  EXPECT_EQ(L.Time_Limit, 30000);
  EXPECT_EQ(L.Time_Left, 30000);
  EXPECT_EQ(L.Tick_Count, 0);
  ASSERT_TRUE(L.Boost_Icons_Open) << "the help screen before the key hint is passed";
  Game.Step({Key_A});
  EXPECT_FALSE(L.Boost_Icons_Open);

  L.Time_Left = 3;
  L.Player()->Score = 7;
  Game.Steps(3);
  ASSERT_TRUE(L.Time_Out_Open);
  const int32_t Ticks = L.Tick_Count;
  Game.Steps(10);
  EXPECT_EQ(L.Tick_Count, Ticks);
  Game.Step({Esc});
  EXPECT_FALSE(L.Time_Out_Open);
  EXPECT_TRUE(L.End_Screen_Open);
  EXPECT_EQ(L.Time_Left, 30000) << "restarted with the same limit";
  EXPECT_EQ(Game_Man->Current_Player->Key_Value("Zendrils.map", 30000), 7);
  EXPECT_FALSE(Game.Dir.Read_File("VuxDat.ini").empty());
}

TEST_F(LevelScreens, F1OpensTheHelpScreenAndAnyKeyClosesIt) {
  Game.Step({F1});
  ASSERT_TRUE(L.Boost_Icons_Open);
  const int32_t Ticks = L.Tick_Count;
  Game.Steps(5);
  EXPECT_EQ(L.Tick_Count, Ticks);
  Game.Step({Key_A});
  EXPECT_FALSE(L.Boost_Icons_Open);

  Game.Step({Esc});
  Choose(6);  // HELP (F1) from the menu
  EXPECT_TRUE(L.Boost_Icons_Open);
  EXPECT_TRUE(L.End_Screen_Open);
}

TEST_F(LevelScreens, ExitQuitsOrShowsTheEndPictureFirst) {
  for (bool Picture : {false, true}) {
    TMenu_Game G("Levels\\Zendrils.map");
    End_Screen = Picture;
    G.Step({Esc});
    G.Step({Up});  // wraps to EXIT VUXTER
    EXPECT_EQ(G.Level().End_Screen_Row, 10);
    G.Step({Enter});
    EXPECT_EQ(Quit_Requested, !Picture);
    EXPECT_EQ(G.Level().End_Picture != 0, Picture);
    if (Picture) {
      G.Step();
      EXPECT_FALSE(Quit_Requested);
      G.Step({Key_A});
      EXPECT_TRUE(Quit_Requested);
    }
  }
}

TEST_F(LevelScreens, WebRowsOpenTheirPagesMinimised) {
  ::Setup.Zendrils_Download_Web.clear();
  Game.Step({Esc});
  Choose(8);  // VIEW RECORDS
  Choose(1);  // DOWNLOAD FULL VUXTER
  const std::vector<std::string> Want{"minimize", "url " + Ladder_Url, "minimize",
                                      "url " + Edition_Url};
  EXPECT_EQ(Game.Effects, Want);
  Game.Effects.clear();
  Game.Step({Up});
  Game.Step({Up});
  Game.Step({Enter});  // SEND MY RECORDS without a player
  EXPECT_TRUE(Game.Effects.empty());
}

TEST_F(LevelScreens, ScreensAtTheStartOfALevel) {
  struct Case {
    const char* File;
    int32_t Kind;
    bool Players, Help, Menu;
  };
  for (const Case& C : {Case{"Levels\\Tutorial 01.map", 0, true, true, false},
                        Case{"Levels\\Tutorial 01.map", 1, true, false, false},
                        Case{"Levels\\Tutorial 01.map", 0, false, true, true},
                        Case{"Levels\\Zendrils.map", 0, false, false, true},
                        Case{"Levels\\Zendrils.map", 2, true, false, false}}) {
    TMenu_Game G(C.File);
    if (C.Players) G.Add_Players({u"Ann"});
    G.Level().Open_Start_Screens(C.Kind);
    EXPECT_EQ(G.Level().Boost_Icons_Open != 0, C.Help) << C.File << " " << C.Kind;
    EXPECT_EQ(G.Level().End_Screen_Open != 0, C.Menu) << C.File << " " << C.Kind;
  }
}

}  // namespace
