#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/Frame_Timing.h"
#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"

namespace {

// The generator after N draws from Seed.
uint32_t Advance(uint32_t Seed, int N) {
  for (int I = 0; I < N; ++I) Seed = Seed * 134775813u + 1;
  return Seed;
}

class LevelTick : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Headless_Setup();
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
  }
  void TearDown() override { L.reset(); }
  std::unique_ptr<TLevel> L;
};

// Every tick ends on the generator seeded with the tick count and two check points drawn (the
// restart countdown's seed, then the menu's check point), on odd and even ticks alike, however
// many values its steps drew before.
TEST_F(LevelTick, EachTickEndsOnItsSeed) {
  Build_Control_Scene(*L);
  L->Restart(false, false);
  for (int32_t T = 1; T <= 4; ++T) {
    L->Tick();
    EXPECT_EQ(L->Tick_Count, T);
    EXPECT_EQ(L->Odd_Tick != 0, T % 2 == 1);
    EXPECT_EQ(RandSeed, Advance(static_cast<uint32_t>(T), 2)) << "tick " << T;
  }
}

// The quests that start with the level start on the second tick after a restart, and the
// finish checks skip the first: a quest that is done as soon as it runs finishes on tick 2.
TEST_F(LevelTick, FirstTicksAfterARestart) {
  Add_Figure_At(*L, 100, 100);
  TQuest* Q = L->Quests->Add("Opening");
  Q->Set_Kind(5);
  Q->Start_With_Level = 1;
  L->Restart(false, false);
  EXPECT_EQ(L->Tick_Count, 0);
  L->Tick();
  EXPECT_TRUE(L->Odd_Tick);
  EXPECT_FALSE(Q->Started || Q->Finished);
  L->Tick();
  EXPECT_TRUE(Q->Finished);
}

// The last 1000 ticks of a time limit tick every second (10 ticks of the menu sound); at 0 the
// time-out screen opens, once.
TEST_F(LevelTick, TimeLimit) {
  TArchive_Fixture Data;
  Install_Sound_Archive(Data, {{"FX\\Menu tick.ogg", Make_Sound_Params(50, 5000)}},
                        Make_Ogg_Tone(22050, 200, {440}));
  Sound_Man = std::make_unique<TSoundMan>(false);
  const TMySample& Menu_Tick = *Sound_Man->Find_Sample("FX\\Menu tick.ogg");
  L->Time_Limit = 12000;
  L->Restart(false, false);
  std::vector<int32_t> Ticked_At;
  for (int32_t I = 1; I < 12000; ++I) {
    const int64_t Before = Menu_Tick.Starts;
    L->Tick();
    if (Menu_Tick.Starts != Before) Ticked_At.push_back(L->Time_Left);
  }
  EXPECT_FALSE(L->Time_Out_Open);
  L->Tick();
  EXPECT_TRUE(L->Time_Out_Open);
  EXPECT_EQ(L->Time_Left, 0);
  EXPECT_EQ(Ticked_At, (std::vector<int32_t>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
  L->Time_Out_Open = 0;
  L->Tick();
  EXPECT_FALSE(L->Time_Out_Open);
  L.reset();
  Sound_Man.reset();
}

TEST_F(LevelTick, PendingRestartRunsAfterItsDelay) {
  for (int32_t Delay : {0, 1, 3, 250}) {
    L->Restart(false, false);
    for (int I = 0; I < 10; ++I) L->Tick();
    L->Schedule_Restart(Delay, false);
    int32_t Ticks = 0;
    while (L->Restart_Pending && Ticks < 1000) {
      L->Tick();
      L->Do_Pending_Restart();
      ++Ticks;
    }
    EXPECT_EQ(Ticks, std::max(Delay, 1)) << "delay " << Delay;
    EXPECT_EQ(L->Tick_Count, 0) << "delay " << Delay;
  }
}

// A player that has left the level is seen dead by the death checks of the very next tick,
// before the figures move; counting that tick, the level starts over 300 ticks later.
TEST_F(LevelTick, APlayerLeavingTheLevelDiesOnTheNextTickAndRestartsItLater) {
  Build_Control_Scene(*L);
  for (int I = 0; I < 10; ++I) L->Tick();
  TVuxter* P = L->Player();
  P->Place_At(false, P->Centre.X, L->Grid->Max_Y + 5000);
  const float Y = P->Centre.Y;
  L->Tick();
  EXPECT_EQ(L->Tick_Count, 11);
  EXPECT_TRUE(P->Dead);
  EXPECT_EQ(P->Centre.Y, Y) << "dead before it moved";
  EXPECT_TRUE(L->Restart_Pending);
  int32_t Ticks = 1;
  L->Do_Pending_Restart();
  while (L->Restart_Pending && Ticks < 1000) {
    L->Tick();
    L->Do_Pending_Restart();
    ++Ticks;
  }
  EXPECT_EQ(Ticks, 300);
  EXPECT_EQ(L->Tick_Count, 0);
  EXPECT_FALSE(P->Dead);
}

TEST_F(LevelTick, TransitionDelayFreezesTheLevel) {
  L->Restart(false, false);
  L->Tick();
  L->Transition_Delay = 100;
  for (int I = 0; I < 99; ++I) L->Tick();
  EXPECT_EQ(L->Tick_Count, 1);
  EXPECT_FALSE(L->Capture_Old_Pending);
  // The tick in which the delay runs out begins the captures and then runs in full.
  L->Tick();
  EXPECT_EQ(L->Tick_Count, 2);
  EXPECT_TRUE(L->Capture_Old_Pending);
  EXPECT_TRUE(L->Capture_New_Pending);
  // The effect freezes the level until its countdown reaches 0; that tick runs in full, and the
  // level has started: the screens a level opens at its start are open.
  L->File_Path = "Levels\\Tutorial 01.map";
  L->Capture_Old_Pending = L->Capture_New_Pending = 0;
  L->Transition_Countdown = L->Transition_Length = 3;
  for (int I = 0; I < 2; ++I) L->Tick();
  EXPECT_EQ(L->Tick_Count, 2);
  EXPECT_FALSE(L->Boost_Icons_Open);
  L->Tick();
  EXPECT_EQ(L->Tick_Count, 3);
  EXPECT_EQ(L->Transition_Countdown, 0);
  EXPECT_TRUE(L->Boost_Icons_Open);
}

TEST_F(LevelTick, RestartsAreAlike) {
  Build_Control_Scene(*L);  // ends on a restart
  int32_t First[13];
  std::copy(std::begin(L->Reset_Randoms), std::end(L->Reset_Randoms), First);
  const uint32_t First_Seed = RandSeed;
  const int32_t First_Index = Random_Table_Index;
  THeadless_Run Run;
  Run.Run(300, Control_Script(600));
  L->Restart(false, false);
  EXPECT_TRUE(std::equal(std::begin(First), std::end(First), std::begin(L->Reset_Randoms)));
  EXPECT_EQ(RandSeed, First_Seed);
  EXPECT_EQ(Random_Table_Index, First_Index);
  EXPECT_TRUE(L->Just_Restarted);
  EXPECT_TRUE(L->Replay_Events.empty());
}

TEST_F(LevelTick, RestartFromACheckPointMovesOnlyTheFigures) {
  Build_Control_Scene(*L);
  L->Figure_Shapes->Put(3, L->Player()->Figure ? *L->Player()->Figure : TVuxFigure{});
  TBoost& Early = *Add_Checkpoint(*L, 900, -900);
  TBoost& Late = *Add_Checkpoint(*L, 50, -200);
  for (int I = 0; I < 50; ++I) L->Tick();
  // The check point taken last counts.
  Mark_Checkpoint_Taken(Early, 20, 1);
  Mark_Checkpoint_Taken(Late, 40, 2);
  L->Schedule_Restart(5, true);
  for (int I = 0; I < 5; ++I) {
    L->Tick();
    L->Do_Pending_Restart();
  }
  EXPECT_FALSE(L->Restart_Pending);
  EXPECT_EQ(L->Tick_Count, 55);
  TVuxter* P = L->Player();
  EXPECT_EQ(P->Figure_Number, 2);
  EXPECT_EQ(P->Morph_Ticks, 80);
  EXPECT_NEAR(P->Centre.X, 50, 1);
  EXPECT_NEAR(P->Centre.Y, -200, 1);
  // The boosts run on: the check points keep what they stored.
  EXPECT_EQ(Late.Param_Int(4), 40);

  // Without a check point taken the whole level restarts. (The player stands on the later one:
  // hidden, neither can be taken meanwhile.)
  for (TBoost* B : {&Early, &Late}) {
    Mark_Checkpoint_Taken(*B, -1, 1);
    B->Visible = 0;
  }
  L->Schedule_Restart(1, true);
  L->Tick();
  L->Do_Pending_Restart();
  EXPECT_EQ(L->Tick_Count, 0);
}

// The determinism contract: a scripted run recorded as a replay plays back to the same state
// on every tick, and a restart in the middle of a run equals a fresh start.
TEST_F(LevelTick, ReplayPlaybackAndRestartGiveTheSameRun) {
  constexpr int32_t Steps = 3000;
  Build_Control_Scene(*L);
  std::vector<uint64_t> Recorded;
  std::vector<TReplayEvent> Events;
  {
    THeadless_Run Run;
    Run.Run(Steps, Control_Script(Steps));
    Recorded = Step_Hashes(Run.Host);
    Events = L->Replay_Events;
    // One run without a restart: the replay covers it whole. The player got somewhere.
    for (size_t I = 0; I < Run.Host.Steps.size(); ++I)
      ASSERT_EQ(Run.Host.Steps[I].Tick, int32_t(I + 1));
    EXPECT_GT(std::abs(L->Player()->Centre.X - -300), 100);
  }
  ASSERT_EQ(Recorded.size(), size_t(Steps));
  ASSERT_GT(Events.size(), 10u);

  auto Fresh = [&] {
    L.reset();
    L = std::make_unique<TLevel>();
    Build_Control_Scene(*L);
  };
  Fresh();
  L->Replay_Events = Events;
  L->Restart(true, false);
  {
    THeadless_Run Run;
    Run.Run(Steps);
    EXPECT_EQ(Step_Hashes(Run.Host), Recorded);
  }

  // Played on a different input to tick 1,234, then restarted with the replay.
  Fresh();
  {
    THeadless_Run Run;
    std::vector<TKey_Event> Other = {{5, true, 37}, {700, false, 37}, {800, true, 39}};
    Run.Run(1234, Other);
    L->Replay_Events = Events;
    L->Restart(true, false);
    Clear_Keys();
    Run.Run(1000);
    const std::vector<uint64_t> After = Step_Hashes(Run.Host, 1234);
    EXPECT_EQ(After, std::vector<uint64_t>(Recorded.begin(), Recorded.begin() + 1000));
  }
}

// Level sounds draw from the random table whenever they start; with the sound manager keeping
// its own clock (no device here) a replay still plays back the same run.
TEST_F(LevelTick, ReplayWithLevelSounds) {
  TArchive_Fixture Data;
  Install_Sound_Archive(Data, {{"FX\\hum.ogg", Make_Sound_Params(50, 5000)}},
                        Make_Ogg_Tone(22050, 3000, {440}));
  Sound_Man = std::make_unique<TSoundMan>(false);
  auto Run_Once = [&](const std::vector<TReplayEvent>* Replay) {
    L.reset();
    L = std::make_unique<TLevel>();
    Build_Control_Scene(*L);
    TLevelSound* S = L->Add_Level_Sound("FX\\hum.ogg");
    S->Pos_X = S->Start_X = -300;
    S->Params = Make_Sound_Params(50, 5000);
    S->Min_Delay = 5, S->Max_Delay = 40;
    if (Replay) L->Replay_Events = *Replay;
    L->Restart(Replay != nullptr, false);
    THeadless_Run Run;
    Run.Run(1500, Replay ? std::vector<TKey_Event>{} : Control_Script(1500));
    return Step_Hashes(Run.Host);
  };
  const std::vector<uint64_t> Recorded = Run_Once(nullptr);
  EXPECT_GT(Random_Table_Index, 10);  // the sound started again and again
  const std::vector<TReplayEvent> Events = L->Replay_Events;
  EXPECT_EQ(Run_Once(&Events), Recorded);
  L.reset();
  Sound_Man.reset();
}

}  // namespace

// A ring dropped into a U of ground whose floor is 240 units thick comes to rest on the floor,
// whatever the height of the solid beneath it (the floor's y falls on a cell border of the
// collision grid when the ground ends at 800).
TEST_F(LevelTick, FigureRestsOnAFloorOverThinGround) {
  for (const float Bottom : {800.0f, 760.0f, 1200.0f}) {
    SCOPED_TRACE(Bottom);
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    Add_Outline_Object(*L, {{-100, -400}, {0, -400}, {0, 560}, {1600, 560}, {1600, -400},
                            {1700, -400}, {1700, Bottom}, {-100, Bottom}});
    L->Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 40)));
    TVuxter* F = L->Figures->Add_Original();
    F->Start_Figure = 1;
    F->Set_Figure(1);
    F->Apply_Figure(true, true, 1.0f);
    F->Place_At(true, 600, 400);
    L->Build_Collision_Segments();
    L->Update_View();
    L->Update_Camera();
    L->Restart(false, false);
    THeadless_Run Run;
    Run.Run(300);
    const TVuxter* P = L->Player();
    float Lowest = P->Points[0].Y;
    for (const auto& V : P->Points) Lowest = std::max(Lowest, V.Y);
    EXPECT_GT(P->Centre.Y, 500);
    EXPECT_LT(Lowest, 561);
  }
}

namespace {

// The state a restart sets: the level's counters and flags, the generator, the camera, the sound
// manager's listener and the player's keys and place.
std::vector<std::pair<std::string, double>> Restart_State(const TLevel& L) {
  const TVuxter& P = *L.Player();
  return {{"tick", L.Tick_Count},
          {"odd tick", L.Odd_Tick},
          {"just restarted", L.Just_Restarted},
          {"time left", L.Time_Left},
          {"transition delay", L.Transition_Delay},
          {"restart pending", L.Restart_Pending},
          {"restart delay", L.Restart_Delay},
          {"from check point", L.Restart_From_Check_Point},
          {"menu page", L.Menu_Page_Open},
          {"playing replay", L.Playing_Replay},
          {"last input", L.Last_Input_Bits},
          {"replay events", double(L.Replay_Events.size())},
          {"hiccup jumps", L.Hiccup_Jumps},
          {"hiccup jumps stuck", L.Hiccup_Jumps_Stuck},
          {"collect pulse", L.Collect_Pulse_Value},
          {"collect pulse direction", L.Collect_Pulse_Direction},
          {"score hints", double(L.Score_Hints.size())},
          {"text hints", double(L.Text_Hints.size())},
          {"seed", RandSeed},
          {"table index", Random_Table_Index},
          {"camera x", L.Camera.X},
          {"camera y", L.Camera.Y},
          {"listener x", Sound_Man->Listener_X},
          {"listener y", Sound_Man->Listener_Y},
          {"held", P.Held_Left + 2 * P.Held_Right + 4 * P.Held_Turbo + 8 * P.Held_Jump +
                       16 * P.Held_Action},
          {"action used", P.Action_Used},
          {"player x", P.Centre.X},
          {"player y", P.Centre.Y}};
}

// A full restart after play, whatever the play left behind, gives the state and then the steps
// of a fresh start.
TEST(LevelRestart, ARestartIsAFreshStart) {
  TArchive_Fixture Data;
  Data.Install();
  Sound_Man = std::make_unique<TSoundMan>(false);
  struct TCase {
    const char* Name;
    std::function<void(TLevel&, THeadless_Run&)> Leave;  // after 300 steps of play
  };
  const TCase Cases[] = {
      {"play", [](TLevel&, THeadless_Run&) {}},
      {"a gate's transition waiting out its delay",
       [](TLevel& L, THeadless_Run& Run) {
         L.Start_Transition(0, L.Player()->Centre, "B.map", 100);
         Run.Run(10);
       }},
      {"a restart pending", [](TLevel& L, THeadless_Run& Run) {
         L.Schedule_Restart(50, true);
         Run.Run(10);
       }},
      {"a menu page open", [](TLevel& L, THeadless_Run&) { L.Menu_Page_Open = 1; }},
      {"the collected counter pulsing",
       [](TLevel& L, THeadless_Run&) {
         L.Collect_Pulse_Direction = 1;
         L.Collect_Pulse_Value = 20;
       }},
      {"hints shown and jumps counted",
       [](TLevel& L, THeadless_Run&) {
         L.Add_Score_Hint("50", L.Player()->Centre);
         L.Add_Text_Hint(u"Jump", L.Player()->Centre, 500, 0xFFFFFFFFu, 0);
         L.Hiccup_Jumps = 3;
         L.Hiccup_Jumps_Stuck = 2;
       }},
      {"a replay playing",
       [](TLevel& L, THeadless_Run& Run) {
         L.Replay_Events = {{5, 2}, {80, 10}, {90, 0}};
         L.Restart(true, false);
         Run.Run(100);
       }},
      {"keys held", [](TLevel&, THeadless_Run& Run) {
         Run.Run(2, {{Run.Step + 1, true, 39}, {Run.Step + 1, true, 38}, {Run.Step + 1, true, 40}});
       }},
  };
  std::vector<std::pair<std::string, double>> Fresh_State;
  std::vector<uint64_t> Fresh_Steps;
  {
    TLevel F;
    F.Time_Limit = 12000;
    Build_Control_Scene(F);
    Fresh_State = Restart_State(F);
    THeadless_Run Run;
    Run.Run(400, Control_Script(600));
    Fresh_Steps = Step_Hashes(Run.Host);
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLevel L;
    L.Time_Limit = 12000;
    Build_Control_Scene(L);
    {
      THeadless_Run Run;
      Run.Run(300, Control_Script(600));
      C.Leave(L, Run);
    }
    L.Restart(false, false);
    EXPECT_EQ(Restart_State(L), Fresh_State);
    THeadless_Run Run;
    Run.Run(400, Control_Script(600));
    EXPECT_EQ(Step_Hashes(Run.Host), Fresh_Steps);
  }
  Sound_Man.reset();
}

}  // namespace

namespace {

// The time bonus after real play, counted in ticks of 10 ms: the level's base times 10, less one
// point for every 10 ticks on the player's clock, never below 0. The clock stops on the tick the
// player's exit into a gate has started by, and a restart sets it back.
TEST(LevelScore, TheTimeBonusFallsWithThePlayersClock) {
  TLevel L;
  L.Bonus_Base = 10;  // 100 points, gone after 1,000 ticks
  Build_Control_Scene(L);
  TVuxter& P = *L.Player();
  THeadless_Run Run;
  const struct {
    int32_t Tick, Bonus;
  } Want[] = {{0, 100},   {1, 100},   {9, 100}, {10, 99}, {11, 99}, {500, 50},
              {995, 1},   {999, 1},   {1000, 0}, {1001, 0}, {1200, 0}};
  for (const auto& W : Want) {
    Run.Run(W.Tick - L.Tick_Count);
    EXPECT_EQ(P.Elapsed_Ticks, W.Tick);
    EXPECT_EQ(P.Time_Bonus(), W.Bonus) << "tick " << W.Tick;
    EXPECT_EQ(P.Total_Score(), W.Bonus) << "nothing collected";
  }

  L.Restart(false, false);
  EXPECT_EQ(P.Time_Bonus(), 100);
  Run.Run(300);
  P.Add_Score(7);
  EXPECT_EQ(P.Total_Score(), 70 + 7);
  P.Start_Exit(P.Centre);
  Run.Run(50);
  EXPECT_EQ(L.Tick_Count, 350);
  EXPECT_EQ(P.Elapsed_Ticks, 300) << "the clock stopped with the exit";
  EXPECT_EQ(P.Total_Score(), 70 + 7);
}

// The collected counter's pulse, counted in ticks: scoring starts it; it rises by one a tick to
// 55, stays there one more tick, falls by one a tick and rests at 0. Nothing scored, no pulse.
TEST(LevelScore, ScoringPulsesTheCounter) {
  TLevel L;
  Build_Control_Scene(L);
  TVuxter& P = *L.Player();
  THeadless_Run Run;
  Run.Run(5);
  P.Add_Score(0);
  Run.Run(1);
  EXPECT_EQ(P.Score, 0);
  EXPECT_EQ(L.Collect_Pulse_Direction, 0);
  EXPECT_EQ(L.Collect_Pulse_Value, 0);

  P.Add_Score(3);
  EXPECT_EQ(P.Score, 3);
  // Value and direction after each tick.
  std::vector<std::pair<int32_t, int32_t>> Got, Want;
  for (int32_t V = 1; V <= 55; ++V) Want.emplace_back(V, 1);
  for (int32_t V = 55; V >= 1; --V) Want.emplace_back(V, -1);
  Want.emplace_back(0, 0);
  Want.emplace_back(0, 0);
  for (size_t I = 0; I < Want.size(); ++I) {
    Run.Run(1);
    Got.emplace_back(L.Collect_Pulse_Value, L.Collect_Pulse_Direction);
  }
  EXPECT_EQ(Got, Want);
}

}  // namespace
