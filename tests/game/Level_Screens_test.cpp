// The in-level menu, the help screen and the time-out screen, driven through the game loop's
// steps with key presses, as the player meets them.
#include <gtest/gtest.h>

#include <atomic>

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Game_Loop.h"
#include "game/Unit1.h"
#include "tests/support/Key_Codes.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Menu_Game.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

using key::Esc, key::Enter, key::Up, key::Down, key::F1, key::Key_A;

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
      std::atomic<uint32_t>& Now = Game.Clock.Now;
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

// Without a player the menu asks for a name before anything else. A round chosen there starts
// once the name is given, with the round's limit; a name asked for by NEW PLAYER, or by a round
// whose name entry was left with Escape before NEW PLAYER was chosen, leads back to the menu.
TEST_F(LevelScreens, ARoundChosenWithoutAPlayerStartsOnceTheNameIsGiven) {
  struct TCase {
    const char* What;
    std::vector<int32_t> Rows;  // chosen one after another, each from the menu's first row
    int32_t Limit;
    bool Round_Starts;
  };
  const TCase Cases[] = {{"PLAY 2 MINUTES ROUND", {1}, 12000, true},
                         {"PLAY FREE ROUND", {0}, 0, true},
                         {"NEW PLAYER", {4}, 0, false},
                         {"a round, Escape, then NEW PLAYER", {2, -1, 4}, 30000, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMenu_Game G("Levels\\Zendrils.map");
    TLevel& Lv = G.Level();
    TForm1 Form;
    G.Step({Esc});
    ASSERT_TRUE(Lv.End_Screen_Open);
    for (const int32_t Row : C.Rows) {
      if (Row < 0) {
        G.Step({Esc});
        continue;
      }
      Lv.End_Screen_Row = 0;
      for (int32_t I = 0; I < Row; ++I) G.Step({Down});
      G.Step({Enter});
      if (Lv.Boost_Icons_Open) G.Step({Key_A});  // the round's help screen
    }
    ASSERT_TRUE(Lv.Name_Entry_Open);
    G.Step();  // the entry takes keys from its first step on
    for (char16_t Ch : std::u16string(u"Ann")) Form.Key_Press(Ch);
    G.Steps(2);
    G.Step({Enter});
    ASSERT_EQ(Game_Man->Players.size(), 1u);
    EXPECT_FALSE(Lv.Name_Entry_Open);
    EXPECT_EQ(Lv.End_Screen_Open, !C.Round_Starts);
    EXPECT_EQ(Lv.Time_Limit, C.Limit);
    G.Steps(5);
    EXPECT_EQ(Lv.Tick_Count, C.Round_Starts ? 5 : 0) << "the level runs";
    if (C.Limit > 0 && C.Round_Starts) {
      EXPECT_EQ(Lv.Time_Left, C.Limit - 5);
    }
  }
}

// The round's clock runs from the round's (or the last restart's) start to its time-out screen:
// the course's gate ends the round there too.
struct TRound_Game {
  TMenu_Game Game{"Levels\\Zendrils.map"};
  TLevel& L = Game.Level();
  TRound_Game() {
    // Without gravity the figure stays where it is put: the rules, not a fall, are watched.
    L.Gravity_Factor = 0;
    Make_Ring_Player(L, *L.Player(), 400, 300);
    Add_Boost(19, 2000, 300);
    Game.Add_Players({u"Ann"});
    Game.Steps(11);
  }
  TBoost& Add_Boost(int32_t Kind, float X, float Y) {
    TBoost& B = *L.Boosts->Add();
    B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
    B.Link_Spline_Obj(Add_Outline_Object(L, Square_Outline(X - 20, Y - 20, 40)));
    B.Reset();
    return B;
  }
  // A round from the menu: row 1 free, 2 two minutes, 3 five, 4 ten (below CONTINUE).
  void Start_Round(int32_t Row) {
    Game.Step({Esc});
    for (int32_t I = 0; I < Row; ++I) Game.Step({Down});
    Game.Step({Enter});
    if (L.Boost_Icons_Open) Game.Step({Key_A});
  }
  // The player rolls onto (X, Y): a step takes what lies there, a second runs its held copy.
  void Visit(float X, float Y) {
    L.Player()->Place_At(true, X, Y);
    Game.Steps(2);
  }
  const TFinishedLevel* Record() { return Game_Man->Current_Player->Find_Level("Zendrils.map"); }
};

TEST(TimedRound, TheGateEndsATimedRoundWhereItsClockStands) {
  TRound_Game R;
  TLevel& L = R.L;
  R.Start_Round(2);
  ASSERT_EQ(L.Time_Limit, 12000);
  R.Game.Steps(500);
  L.Player()->Score = 120;
  R.Visit(2000, 300);
  ASSERT_TRUE(L.Time_Out_Open) << "the round ends at the gate";
  EXPECT_EQ(L.Time_Left, 12000 - 502) << "the clock stops where it stood";
  EXPECT_TRUE(L.Next_Level_File.empty()) << "the round does not leave the course";
  EXPECT_EQ(L.Transition_Delay, 0);
  EXPECT_EQ(R.Record(), nullptr) << "a round's record is its score, kept when its screen closes";
  const int32_t Ticks = L.Tick_Count;
  R.Game.Steps(10);
  EXPECT_EQ(L.Tick_Count, Ticks) << "the course stands under the time-out screen";

  R.Game.Step({Esc});
  EXPECT_FALSE(L.Time_Out_Open);
  EXPECT_TRUE(L.End_Screen_Open);
  EXPECT_EQ(L.Tick_Count, 0);
  EXPECT_EQ(L.Time_Left, 12000) << "the next round starts with the whole time";
  EXPECT_EQ(Game_Man->Current_Player->Key_Value("Zendrils.map", 12000), 120);
  EXPECT_NE(R.Game.Dir.Read_File("VuxDat.ini").find("Zendrils.map"), std::string::npos);
}

TEST(TimedRound, AFreeRoundEndsAtTheGateWithTheRunsTime) {
  TRound_Game R;
  R.Start_Round(1);
  ASSERT_EQ(R.L.Time_Limit, 0);
  R.Game.Steps(300);
  R.Visit(2000, 300);
  EXPECT_FALSE(R.L.Time_Out_Open);
  EXPECT_EQ(R.L.Next_Level_File, "_Menu_.map");
  ASSERT_NE(R.Record(), nullptr);
  EXPECT_EQ(R.Record()->Best_Time, 302);
}

// Every restart, also the one a death schedules, gives the round its whole time again, and the
// player a fresh score.
TEST(TimedRound, RestartsAfterADeathGiveAFreshClock) {
  struct Case {
    int32_t Row;
    bool Check_Point;
    int32_t Left;  // after 401 steps, a restart 50 steps on, and 9 steps more
  };
  for (const Case& C : {Case{2, false, 12000 - 9}, Case{2, true, 12000 - 9},
                        Case{4, false, 60000 - 9}, Case{1, false, 0}}) {
    SCOPED_TRACE(C.Row * 10 + C.Check_Point);
    TRound_Game R;
    TLevel& L = R.L;
    if (C.Check_Point) R.Add_Boost(24, 600, 300);
    R.Start_Round(C.Row);
    R.Game.Steps(400);
    if (C.Check_Point) {
      L.Player()->Place_At(true, 600, 300);
      R.Game.Step();
      ASSERT_NE(L.Boosts->Last_Checkpoint(), nullptr);
    } else {
      R.Game.Step();
    }
    L.Player()->Score = 120;
    L.Schedule_Restart(50, true);
    R.Game.Steps(59);
    // From a check point only the figures start over; else the whole course does.
    EXPECT_EQ(L.Tick_Count, C.Check_Point ? 460 : 9);
    EXPECT_EQ(L.Time_Left, C.Left);
    EXPECT_EQ(L.Player()->Score, 0);
    EXPECT_FALSE(L.Time_Out_Open);
  }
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
  const std::vector<std::string> Want{"url " + Ladder_Url, "minimize", "url " + Edition_Url,
                                      "minimize"};
  EXPECT_EQ(Game.Effects, Want);
  EXPECT_FALSE(Game.Message->Visible());
  Game.Effects.clear();
  Game.Step({Up});
  Game.Step({Up});
  Game.Step({Enter});  // SEND MY RECORDS without a player
  EXPECT_TRUE(Game.Effects.empty());
}

// Without a browser the game is not minimised for nothing: a page whose opener cannot start
// leaves it where it is, under the message that says so; after an opener that gives up later,
// closing that message brings the minimised game back.
TEST_F(LevelScreens, APageThatDoesNotOpenLeavesTheGameWhereItIs) {
  Game.Browser_Starts = false;
  Game.Step({Esc});
  Choose(8);  // VIEW RECORDS
  EXPECT_EQ(Game.Effects, (std::vector<std::string>{"url " + Ladder_Url}));
  ASSERT_TRUE(Game.Message->Visible());
  EXPECT_NE(Game.Message->TntLabel1.Caption.find(u"\n" + Utf8_To_Wide(Ladder_Url) + u"\n"),
            std::u16string::npos);
  Game.Message->TntButton1.Click();
  EXPECT_FALSE(Game.Message->Visible());

  Game.Effects.clear();
  Game.Browser_Starts = true;
  Game.Step({Enter});
  EXPECT_EQ(Game.Effects, (std::vector<std::string>{"url " + Ladder_Url, "minimize"}));
  EXPECT_FALSE(Game.Message->Visible());
  Game.Start->Web_Page_Failed(Ladder_Url);  // the opener's verdict, as the program reads it
  EXPECT_TRUE(Game.Message->Visible());
  EXPECT_EQ(Game.Effects.back(), "minimize");
  Game.Message->TntButton1.Click();
  EXPECT_EQ(Game.Effects.back(), "restore");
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

// Openings of the screens that read the menu keys, each through the keys a player presses.
// Escape, then the end screen's row R (counted from its first row without CONTINUE) chosen.
bool End_Screen_Choice(TMenu_Game& G, int32_t R) {
  G.Step({Esc});
  TLevel& L = G.Level();
  if (!L.End_Screen_Open) return false;
  L.End_Screen_Row = L.End_Screen_Row_Count() - 11 + R;
  G.Step({Enter});
  return true;
}

bool End_Screen_Name_Entry(TMenu_Game& G) {
  return End_Screen_Choice(G, 4) && G.Level().Name_Entry_Open;  // NEW PLAYER
}

bool End_Screen_Player_Choice(TMenu_Game& G) {
  return End_Screen_Choice(G, 5) && G.Level().Player_Choice_Open;  // CHOOSE PLAYER
}

// Page 1 of the main menu opened by its gate under the player, then NEW PLAYER chosen.
bool Players_Page_Name_Entry(TMenu_Game& G) {
  TLevel& L = G.Level();
  const TFloatPoint At = L.Player()->Centre;
  Add_Boost_At(L, 19, At.X, At.Y)->Set_Param_Int(12, 1);
  for (int32_t I = 0; I < 10 && L.Menu_Page == 0; ++I) G.Step();
  L.Menu_Rows.Players = 1;
  G.Step({Enter});
  return L.Menu_Page == 1 && L.Name_Entry_Mode;
}

// A key held in play is still held when a menu or screen opens over the level, or when one
// screen of a menu gives way to another (a list and its name entry or player choice): the opening
// starts its repeat afresh, so the held key moves nothing until the 31st menu step of the
// screen, as a fresh press would, however long it was held before. A gate opens its page in the
// middle of a level tick whose menu step already counts; the other screens open after it.
// A screen opened by Open, the key held there past its first repeat, then Escape back.
bool Back_From(TMenu_Game& G, bool (*Open)(TMenu_Game&)) {
  if (!Open(G)) return false;
  G.Steps(40);
  G.Step({Esc});
  return true;
}

TEST(HeldIntoAMenu, TheKeyWaitsTheWholeFirstRepeatAfterTheOpening) {
  using key::Right;
  struct TCase {
    const char* What;
    const char* File;
    TEdition Ed;
    // Opens the screen with Right held; false when it could not.
    bool (*Open)(TMenu_Game&);
    // The value the held key moves: a row, or the step's Down event.
    int32_t (*Moved)(TLevel&);
    // Down's hold as the opening leaves it: 1 where the opening came partway through a level
    // tick whose menu step then counted it.
    int32_t Down_Counted;
  };
  auto Escape = [](TMenu_Game& G) {
    G.Step({Esc});
    return G.Level().End_Screen_Open != 0;
  };
  auto End_Row = [](TLevel& L) { return L.End_Screen_Row; };
  auto Down_Event = [](TLevel& L) { return int32_t{L.Menu_Down}; };
  auto Player_Row = [](TLevel& L) { return L.Menu_Rows.Players; };
  const TCase Cases[] = {
      {"Escape opens the end screen", "Levels\\Zendrils.map", TEdition::Zendrils, Escape, End_Row,
       0},
      {"Escape opens the pause menu", "Levels\\Tutorial 01.map", TEdition::Quandels, Escape,
       End_Row, 0},
      {"a gate opens its page", "Levels\\_MainMenu_.map", TEdition::Zendrils,
       [](TMenu_Game& G) {
         TLevel& L = G.Level();
         const TFloatPoint At = L.Player()->Centre;
         Add_Boost_At(L, 19, At.X, At.Y)->Set_Param_Int(12, 2);  // the settings page
         for (int32_t I = 0; I < 10 && L.Menu_Page == 0; ++I) G.Step();
         return L.Menu_Page == 2;
       },
       [](TLevel& L) { return L.Menu_Rows.Settings; }, 1},
      {"the time runs out", "Levels\\Zendrils.map", TEdition::Zendrils,
       [](TMenu_Game& G) {
         G.Level().Time_Left = 1;
         G.Step();
         return G.Level().Time_Out_Open != 0;
       },
       Down_Event, 0},
      {"the end screen's name entry", "Levels\\Zendrils.map", TEdition::Zendrils,
       End_Screen_Name_Entry, Down_Event, 0},
      {"the end screen's player choice", "Levels\\Zendrils.map", TEdition::Zendrils,
       End_Screen_Player_Choice, Player_Row, 0},
      {"back to the end screen from the name entry", "Levels\\Zendrils.map", TEdition::Zendrils,
       [](TMenu_Game& G) {
         TLevel& L = G.Level();
         return Back_From(G, End_Screen_Name_Entry) && L.End_Screen_Open && !L.Name_Entry_Open;
       },
       End_Row, 0},
      {"back to the end screen from the player choice", "Levels\\Zendrils.map",
       TEdition::Zendrils,
       [](TMenu_Game& G) {
         TLevel& L = G.Level();
         return Back_From(G, End_Screen_Player_Choice) && L.End_Screen_Open &&
                !L.Player_Choice_Open;
       },
       End_Row, 0},
      {"the players page's name entry", "Levels\\_MainMenu_.map", TEdition::Quandels,
       Players_Page_Name_Entry, Down_Event, 0},
      {"back to the players page's list", "Levels\\_MainMenu_.map", TEdition::Quandels,
       [](TMenu_Game& G) {
         TLevel& L = G.Level();
         return Back_From(G, Players_Page_Name_Entry) && L.Menu_Page == 1 && !L.Name_Entry_Mode;
       },
       Player_Row, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMenu_Game G(C.File);
    Set_Edition(C.Ed);
    G.Add_Players({u"Ann"});
    G.Hold(Right);
    G.Steps(25);  // the level's menu keys count the hold over these ticks of play
    const bool Opened = C.Open(G);
    const TMenu_Repeat At_Opening = G.Level().Menu_Repeat;
    int32_t Steps = 0;
    if (Opened) {
      const int32_t Before = C.Moved(G.Level());
      while (Steps < 60 && C.Moved(G.Level()) == Before) {
        G.Step();
        ++Steps;
      }
    }
    G.Release(Right);
    Set_Edition(TEdition::Zendrils);
    End_Screen = true;
    ASSERT_TRUE(Opened);
    // Every key's hold starts afresh, its first repeat due.
    for (int32_t K = 0; K < 3; ++K) {
      EXPECT_EQ(At_Opening.Count[K], K == 1 ? C.Down_Counted : 0) << "key " << K;
      EXPECT_EQ(At_Opening.First_Due[K], 1) << "key " << K;
    }
    EXPECT_EQ(Steps, 31 - C.Down_Counted);
  }
}

// The second edition's pause menu walked upwards from CONTINUE: the rows wrap to EXIT LEVEL, then
// HELP (F1), RESTART LEVEL and, on a tutorial only, SKIP TUTORIAL before CONTINUE again.
TEST(SecondEditionPauseRows, WalkedUpwardsTheyWrapAndDoWhatTheySay) {
  struct TCase {
    const char* File;
    int32_t Ups;
    const char* Action;
  };
  const TCase Cases[] = {
      {"Levels\\Tutorial 01.map", 1, "_Menu_.map"}, {"Levels\\Tutorial 01.map", 2, "help"},
      {"Levels\\Tutorial 01.map", 3, "restart"},    {"Levels\\Tutorial 01.map", 4, "MagicDust 01.map"},
      {"Levels\\Tutorial 01.map", 5, "continue"},   {"Levels\\MagicDust 01.map", 1, "_Menu_.map"},
      {"Levels\\MagicDust 01.map", 3, "restart"},   {"Levels\\MagicDust 01.map", 4, "continue"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.File) + " up " + std::to_string(C.Ups));
    TMenu_Game Game(C.File);
    Set_Edition(TEdition::Quandels);
    TLevel& L = Game.Level();
    Game.Add_Players({u"Ann"});
    Game.Steps(30);
    Game.Step({Esc});
    ASSERT_TRUE(L.End_Screen_Open);
    for (int32_t I = 0; I < C.Ups; ++I) Game.Step({Up});
    Game.Step({Enter});
    const std::string A = C.Action;
    EXPECT_EQ(L.End_Screen_Open != 0, A == "help");
    EXPECT_EQ(L.Boost_Icons_Open != 0, A == "help");
    EXPECT_EQ(L.Tick_Count < 30, A == "restart");
    EXPECT_EQ(Game.Play->Get_Next_Level_File(), A.find(".map") != std::string::npos ? A : "");
    Set_Edition(TEdition::Zendrils);
    End_Screen = true;
  }
}

}  // namespace
