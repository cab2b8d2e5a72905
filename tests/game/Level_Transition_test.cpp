// Level transitions through the game manager's slots and the renderer's frame routine, on the
// recording fake device: the captures, the swap to the level entered, the effect's countdown
// and the frames presented again once it is over.
#include <gtest/gtest.h>

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Game_Loop.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Mdx_Fixture.h"
#include "world/Vuxter_u.h"

namespace {

class Level_Transition : public TMdx_Fake_Test {
 protected:
  TArchive_Fixture Data;
  std::unique_ptr<TGameMan> Man;
  TTexLib Lib;

  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    TLevel_Fixture F;
    const std::vector<uint8_t> Level = Level_File_Bytes(F);
    Data.Install({{"Levels\\A.map", Level}, {"Levels\\B.map", Level},
                  {"Levels\\Tutorial 01.map", Level}, {"Levels\\Tutorial 02.map", Level},
                  {"Levels\\MagicDust 01.map", Level}});
    TexLib = &Lib;
    Lib.Create_Render_Targets();
    Man = std::make_unique<TGameMan>(Data.Dir.Path());
    Game_Man = Man.get();
    Frame_Slots = Man.get();
    Demo_Running = false;
    Man->Load_Level("A.map", false);
    ASSERT_NE(Man->Current_Level, nullptr);
  }
  void TearDown() override {
    Frame_Slots = nullptr;
    Man.reset();
    Game_Man = nullptr;
    Current_Level = nullptr;
    TexLib = nullptr;
    Demo_Running = false;
    TMdx_Fake_Test::TearDown();
  }
  TLevel& Current() { return Play_Level_Of(Man->Current_Level)->Level; }
  size_t Presents() const { return Log->Matching("Present").size(); }
};

TEST_F(Level_Transition, GateLeadsToTheNextLevelAndFramesComeBack) {
  TLevel* A = &Current();
  A->Start_Transition(0, {10, 20}, "B.map", 0);
  EXPECT_TRUE(A->Capture_Old_Pending && A->Capture_New_Pending);

  // The first frame pictures the level left, loads the next one and arms its picture.
  MDX->Render_Frame();
  TLevel& B = Current();
  ASSERT_NE(&B, A);
  EXPECT_EQ(Map_Name_Of(B.File_Path), "B.map");
  EXPECT_FALSE(B.Capture_Old_Pending);
  EXPECT_TRUE(B.Capture_New_Pending);
  EXPECT_TRUE(B.Next_Level_File.empty());
  EXPECT_FALSE(A->Capture_Old_Pending || A->Capture_New_Pending);

  // The second frame pictures the level entered without presenting; the effect then runs.
  Log->Clear();
  MDX->Render_Frame();
  EXPECT_EQ(Presents(), 0u);
  EXPECT_FALSE(B.Capture_Old_Pending || B.Capture_New_Pending);
  EXPECT_EQ(B.Transition_Length, 100);
  EXPECT_EQ(B.Transition_Countdown, 100);

  // The effect's frames are presented; the level stands still for 100 ticks, then runs.
  const int32_t Tick = B.Tick_Count;
  for (int I = 0; I < 100; ++I) {
    B.Tick();
    MDX->Render_Frame();
  }
  EXPECT_EQ(B.Transition_Countdown, 0);
  EXPECT_EQ(B.Tick_Count, Tick + 1);  // the tick that ended the effect ran in full
  EXPECT_EQ(Presents(), 100u);
  EXPECT_EQ(B.Transition_Stage[0] + B.Transition_Stage[1] + B.Transition_Stage[2] +
                B.Transition_Stage[3],
            0);
  B.Tick();
  EXPECT_EQ(B.Tick_Count, Tick + 2);
}

// A gate towards a level file the archives lack, with an older level waiting in the other slot:
// the level left is entered again, restarted, and the second picture is of it, in either
// edition. In the second edition a player still goes on from a startable level to the next
// startable one the archives hold.
TEST_F(Level_Transition, GateToAMissingLevelEntersTheLevelLeftAgain) {
  const TEdition Old_Edition = Edition;
  struct TCase {
    const char* Name;
    TEdition Edition;
    bool Player;
    std::string Left, Next, Entered;
  } Cases[] = {
      {"time-attack edition", TEdition::Zendrils, false, "A.map", "Nowhere.map", "A.map"},
      {"time-attack edition, a player", TEdition::Zendrils, true, "Tutorial 01.map", "Nowhere.map",
       "Tutorial 01.map"},
      {"second edition, no player", TEdition::Quandels, false, "Tutorial 02.map",
       "Tutorial 03.map", "Tutorial 02.map"},
      {"second edition, a player, no level listed after it", TEdition::Quandels, true,
       "Tutorial 01.map", "Nowhere.map", "Tutorial 01.map"},
      {"second edition, a player, the next startable level", TEdition::Quandels, true,
       "Tutorial 02.map", "Tutorial 03.map", "MagicDust 01.map"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Set_Edition(C.Edition);
    Frame_Slots = nullptr;
    Game_Man = nullptr;
    Man.reset();
    Man = std::make_unique<TGameMan>(Data.Dir.Path());
    Game_Man = Man.get();
    Frame_Slots = Man.get();
    if (C.Player) Man->Add_Player(u"Al");
    ASSERT_TRUE(Man->Load_Level("B.map", false));
    Man->Swap_Levels();
    ASSERT_TRUE(Man->Load_Level(C.Left, false));
    TLevel* Left = &Current();
    TGame_Level* Older = Man->Other_Slot_Level;
    for (int I = 0; I < 30; ++I) Left->Tick();
    Left->Start_Transition(0, {}, C.Next, 0);

    MDX->Render_Frame();  // the first picture, and the level entered
    MDX->Render_Frame();  // its picture
    TLevel& N = Current();
    EXPECT_EQ(Map_Name_Of(N.File_Path), C.Entered);
    EXPECT_EQ(N.Transition_Countdown, 100) << "the second picture is of the level entered";
    EXPECT_TRUE(N.Next_Level_File.empty());
    if (C.Entered != C.Left) continue;
    EXPECT_EQ(&N, Left);
    EXPECT_EQ(N.Tick_Count, 0) << "not restarted";
    EXPECT_EQ(Man->Other_Slot_Level, Older) << "the older level left its slot";
    if (Man->Other_Slot_Level != Older) continue;
    const TLevel& O = Play_Level_Of(Older)->Level;
    EXPECT_FALSE(O.Capture_Old_Pending || O.Capture_New_Pending);
    EXPECT_EQ(O.Transition_Countdown, 0);
  }
  Set_Edition(Old_Edition);
}

TEST_F(Level_Transition, KindsDelaysAndLengths) {
  struct Case {
    int32_t Kind, Delay, Length;
    bool Same_Level;
  } Cases[] = {{0, 0, 100, false}, {2, 0, 70, false}, {1, 0, 100, true}, {0, 30, 100, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << C.Kind << " delay " << C.Delay);
    TLevel* L = &Current();
    L->Start_Transition(C.Kind, {300, 40}, C.Same_Level ? "" : "B.map", C.Delay);
    // A delay freezes the level before the captures.
    const int32_t Tick = L->Tick_Count;
    for (int32_t I = 0; I < C.Delay; ++I) {
      EXPECT_FALSE(L->Capture_Old_Pending);
      L->Tick();
    }
    EXPECT_EQ(L->Tick_Count, Tick + (C.Delay > 0 ? 1 : 0));
    EXPECT_TRUE(L->Capture_Old_Pending);
    MDX->Render_Frame();
    MDX->Render_Frame();
    TLevel& N = Current();
    EXPECT_EQ(&N == L, C.Same_Level);
    EXPECT_EQ(N.Transition_Countdown, C.Length);
    if (C.Same_Level) {  // the teleport's second picture shows the player at its destination
      ASSERT_NE(N.Player(), nullptr);
      EXPECT_FLOAT_EQ(N.Camera.X, 300);
      EXPECT_FLOAT_EQ(N.Camera.Y, 40);
    }
    for (int32_t I = 0; I < C.Length; ++I) N.Tick();
    EXPECT_EQ(N.Transition_Countdown, 0);
  }
}

TEST_F(Level_Transition, DemonstrationRunEndsAfterTheLastEntry) {
  Demo_Running = true;
  Demo_Step = 1;
  Demo_Counter = 39;
  TLevel& L = Current();
  L.Replay_Mode = 1;
  L.Start_Transition(0, {}, "B.map", 0);
  EXPECT_FALSE(Demo_Running);
  EXPECT_FALSE(L.Replay_Mode);
  EXPECT_EQ(L.Next_Level_File, "B.map");

  // Within the list the run goes on to the entry the counter names.
  Demo_Running = true;
  Demo_Counter = 4;
  L.Start_Transition(0, {}, "B.map", 0);
  EXPECT_EQ(L.Next_Level_File, "Tutorial 06.map");
  EXPECT_EQ(Demo_Counter, 5);
  L.Start_Transition(1, {}, "B.map", 0);  // a teleport does not count
  EXPECT_EQ(Demo_Counter, 5);
  EXPECT_EQ(L.Next_Level_File, "B.map");
}

// A tutorial entered through a gate opens its help screen when the entry effect ends; a
// teleport within it does not open the help again. With a player chosen, no end-screen menu.
TEST_F(Level_Transition, TutorialEnteredByGateOpensItsHelp) {
  Man->Add_Player(u"Al");
  struct TCase {
    int32_t Kind;
    bool Help;
  } Cases[] = {{0, true}, {1, false}};
  for (const TCase& C : Cases) {
    TLevel* L = &Current();
    L->Start_Transition(C.Kind, {}, C.Kind == 0 ? "Tutorial 01.map" : "", 0);
    MDX->Render_Frame();
    MDX->Render_Frame();
    for (int I = 0; I < 100; ++I) Current().Tick();
    EXPECT_EQ(Map_Name_Of(Current().File_Path), "Tutorial 01.map");
    EXPECT_EQ(Current().Boost_Icons_Open != 0, C.Help) << C.Kind;
    EXPECT_FALSE(Current().End_Screen_Open);
    Current().Boost_Icons_Open = 0;
  }
}

// Escape given in one frame of a gate's transition, in either edition's in-level menu: the level
// left waits for its picture in frame 0, the level entered for its own in frame 1, the effect
// runs from frame 2. Whatever the frame, the game loop's steps and the renderer's frames take
// the effect to its end, on the way there and on the way back into the level left, and a menu
// open then closes with Escape.
TEST_F(Level_Transition, EscapeInAnyFrameOfATransitionLeavesNoMenuStandingOverIt) {
  const TEdition Old_Edition = Edition;
  Set_Default_Texts();
  Man->Add_Player(u"Al");  // so that Escape closes the time-attack menu, not opens the name entry
  TMain_Loop_Host Host;
  constexpr int32_t Esc = 27;
  auto Frame = [&](bool Escape) {
    if (Escape) Set_Key_State(Esc, true);
    Run_Steps(Host, 1);
    if (Escape) Set_Key_State(Esc, false);
    End_Tick_Input();
    MDX->Render_Frame();
  };
  // Through a gate to Next with Escape in frame Escape_Frame (-1: none); then the level entered
  // must run with no menu open, as a player leaves it.
  auto Go = [&](const std::string& Next, int32_t Escape_Frame) {
    Current().Start_Transition(0, {}, Next, 0);
    for (int32_t I = 0; I < 120; ++I) Frame(I == Escape_Frame);
    TLevel& N = Current();
    EXPECT_EQ(Map_Name_Of(N.File_Path), Next);
    EXPECT_EQ(N.Transition_Countdown, 0) << "the effect stands on the way to " << Next;
    if (N.End_Screen_Open) Frame(true);
    EXPECT_FALSE(N.End_Screen_Open) << "Escape does not close the menu in " << Next;
    const int32_t Tick = N.Tick_Count;
    Frame(false);
    EXPECT_EQ(N.Tick_Count, Tick + 1) << Next;
  };
  for (TEdition E : {TEdition::Zendrils, TEdition::Quandels}) {
    Set_Edition(E);
    for (int32_t Escape_Frame = 0; Escape_Frame < 3; ++Escape_Frame) {
      SCOPED_TRACE(testing::Message() << (E == TEdition::Zendrils ? "zendrils" : "quandels")
                                      << ", Escape in frame " << Escape_Frame);
      const std::string Here = Map_Name_Of(Current().File_Path);
      Go(Here == "A.map" ? "B.map" : "A.map", Escape_Frame);
      Go(Here, -1);  // the level left, entered again from its slot
    }
  }
  Set_Edition(Old_Edition);
}

}  // namespace

namespace {

// A won level hands the player figure's time and score to the game manager, which keeps them in
// the player's records, the level's tables and the player file; a failed one hands nothing.
TEST_F(Level_Transition, WonLevelIsRecordedAndSaved) {
  Man->Load_Level("Tutorial 01.map", false);
  Man->Add_Player(u"Al");
  TLevel& L = Current();
  ASSERT_NE(L.Player(), nullptr);
  L.Player()->Elapsed_Ticks = 1234;
  L.Player()->Score = 70;
  L.Finish_Level(true);
  EXPECT_EQ(Man->Current_Player->Find_Level("Tutorial 01.map")->Last_Time, -1);  // pre-recorded

  L.Finish_Level(false);
  const TFinishedLevel* R = Man->Current_Player->Find_Level("Tutorial 01.map");
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Best_Time, 1234);
  EXPECT_EQ(R->Last_Time, 1234);
  EXPECT_EQ(R->Jewels, 70);
  EXPECT_EQ(R->Last_Score, L.Player()->Total_Score());
  EXPECT_EQ(Man->Levels[0].Best_Times[0].Name, u"Al");
  EXPECT_EQ(Man->Levels[0].Best_Times[0].Value, 1234);

  // The player file holds the same: a new manager reads it back.
  TGameMan Again(Data.Dir.Path());
  ASSERT_EQ(Again.Players.size(), 1u);
  const TFinishedLevel* Saved = Again.Players[0]->Find_Level("Tutorial 01.map");
  ASSERT_NE(Saved, nullptr);
  EXPECT_EQ(Saved->Best_Time, 1234);
  EXPECT_EQ(Saved->Jewels, 70);
  EXPECT_EQ(Again.Levels[0].Best_Times[0].Value, 1234);
}

TEST_F(Level_Transition, PlayTicksGrowOnListedLevelsOnly) {
  Man->Add_Player(u"Al");
  Current().Tick();  // "A.map" is not in the list
  EXPECT_EQ(Man->Current_Player->Play_Ticks, 0);
  Man->Load_Level("Tutorial 01.map", false);
  for (int I = 0; I < 5; ++I) Current().Tick();
  EXPECT_EQ(Man->Current_Player->Play_Ticks, 5);
}

}  // namespace
