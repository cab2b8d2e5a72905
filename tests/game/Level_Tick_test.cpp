#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/Frame_Timing.h"
#include "game/Headless_Run.h"
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"

namespace {

// The generator after N draws from Seed.
uint32_t Advance(uint32_t Seed, int N) {
  for (int I = 0; I < N; ++I) Seed = Seed * 134775813u + 1;
  return Seed;
}

// Records each hook call with the generator state at that moment.
class TRecording_Hooks : public TLevel_Hooks {
 public:
  std::vector<std::pair<std::string, uint32_t>> Calls;
  int32_t Time_Outs = 0;
  std::vector<int32_t> Menu_Ticks;
  bool Checkpoint = false;
  int32_t Checkpoint_Figure = 2;
  float Checkpoint_X = 50, Checkpoint_Y = -200;

  void Note(const char* Name) { Calls.emplace_back(Name, RandSeed); }
  void Sky_Fog_Tick(TLevel&, int32_t) override { Note("sky"); }
  void Quests_Tick(TLevel&, int32_t) override { Note("quests"); }
  void Quests_Start_At_Level_Start(TLevel&) override { Note("quests start"); }
  void Hints_Age(TLevel&, int32_t) override { Note("hints"); }
  void Frame_Anims_Tick(TLevel&, int32_t) override { Note("frame anims"); }
  // Observed only (the level updates its particle systems itself): where in the order they run.
  void Particles_Update(TLevel&) override { Note("particles"); }
  void Layers_Tick(TLevel&, int32_t) override { Note("layers"); }
  void Boosts_Tick(TLevel&, int32_t) override { Note("boosts"); }
  void Check_Pickups(TLevel&, TVuxter*) override { Note("pickups"); }
  void Drop_Carried(TLevel&, TVuxter*) override { Note("drop carried"); }
  void Boost_Particle_Pickups(TLevel&) override { Note("particle pickups"); }
  void Spline_Anims_Tick(TLevel&, int32_t) override { Note("spline anims"); }
  void Quests_Check_Finished(TLevel&) override { Note("quests finished"); }
  void Winds_Tick(TLevel&, bool) override { Note("winds"); }
  void Waters_Tick(TLevel&) override { Note("waters"); }
  void Lights_Tick(TLevel&, int32_t) override { Note("lights"); }
  void Camera_Effects_Advance(TLevel&, float) override { Note("camera effects"); }
  void Menu_Tick(TLevel&) override { Note("menu"); }
  void Play_Menu_Tick(TLevel& L) override { Menu_Ticks.push_back(L.Time_Left); }
  void Set_Time_Out(TLevel&) override { ++Time_Outs; }
  void Begin_Capture(TLevel&) override { Note("begin capture"); }
  void Level_Started(TLevel&) override { Note("level started"); }
  void Boosts_Reset_All(TLevel&) override { Note("reset boosts"); }
  void Sky_Fog_Reset(TLevel&) override { Note("reset sky"); }
  bool Last_Checkpoint(TLevel&, int32_t& N, float& X, float& Y) override {
    N = Checkpoint_Figure, X = Checkpoint_X, Y = Checkpoint_Y;
    return Checkpoint;
  }
};

class LevelTick : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Headless_Setup();
    Set_Level_Hooks(&Hooks);
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
  }
  void TearDown() override {
    L.reset();
    Set_Level_Hooks(nullptr);
  }
  TRecording_Hooks Hooks;
  std::unique_ptr<TLevel> L;
};

TEST_F(LevelTick, SeedsAndCheckPointsInTheirOrder) {
  L->Restart(false, false);
  L->Tick();  // tick 1: odd, just restarted
  Hooks.Calls.clear();
  L->Tick();  // tick 2: even; the quests that start with the level start now
  const uint32_t T = 2;
  const std::vector<std::pair<std::string, uint32_t>> Expected = {
      {"sky", T},
      {"quests", Advance(T, 1)},
      {"quests start", Advance(T, 1)},
      {"hints", T},
      {"frame anims", T},
      {"layers", Advance(T, 2)},  // no particles on an even tick, the check point stays
      {"boosts", Advance(T, 3)},
      {"pickups", Advance(T, 6)},
      {"drop carried", Advance(T, 7)},
      {"particle pickups", Advance(T, 8)},
      {"spline anims", Advance(T, 9)},
      {"quests finished", Advance(T, 10)},
      {"winds", Advance(T, 11)},
      {"waters", Advance(T, 12)},
      {"lights", Advance(T, 13)},
      {"camera effects", Advance(T, 14)},
      {"menu", Advance(T, 1)},  // the restart countdown seeds again
  };
  EXPECT_EQ(Hooks.Calls, Expected);
  EXPECT_EQ(RandSeed, Advance(T, 2));

  // Tick 3 is odd: the particles run between the frame animations and the layers.
  Hooks.Calls.clear();
  L->Tick();
  ASSERT_GE(Hooks.Calls.size(), 5u);
  EXPECT_EQ(Hooks.Calls[4], std::make_pair(std::string("particles"), Advance(3, 1)));
}

TEST_F(LevelTick, FirstTicksAfterARestart) {
  L->Restart(false, false);
  EXPECT_EQ(L->Tick_Count, 0);
  L->Tick();
  EXPECT_TRUE(L->Odd_Tick);
  auto Called = [&](const char* Name) {
    for (auto& C : Hooks.Calls)
      if (C.first == Name) return true;
    return false;
  };
  EXPECT_FALSE(Called("quests finished"));
  EXPECT_FALSE(Called("quests start"));
  Hooks.Calls.clear();
  L->Tick();
  EXPECT_TRUE(Called("quests finished"));
  EXPECT_TRUE(Called("quests start"));
}

TEST_F(LevelTick, TimeLimit) {
  L->Time_Limit = 12000;
  L->Restart(false, false);
  for (int32_t I = 1; I < 12000; ++I) L->Tick();
  EXPECT_EQ(Hooks.Time_Outs, 0);
  L->Tick();
  EXPECT_EQ(Hooks.Time_Outs, 1);
  EXPECT_EQ(L->Time_Left, 0);
  EXPECT_EQ(Hooks.Menu_Ticks, (std::vector<int32_t>{1000, 900, 800, 700, 600, 500, 400, 300,
                                                     200, 100}));
  L->Tick();
  EXPECT_EQ(Hooks.Time_Outs, 1);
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

TEST_F(LevelTick, TransitionDelayFreezesTheLevel) {
  L->Restart(false, false);
  L->Tick();
  L->Transition_Delay = 100;
  for (int I = 0; I < 99; ++I) L->Tick();
  EXPECT_EQ(L->Tick_Count, 1);
  // The tick in which the delay runs out begins the captures and then runs in full.
  Hooks.Calls.clear();
  L->Tick();
  EXPECT_EQ(L->Tick_Count, 2);
  ASSERT_FALSE(Hooks.Calls.empty());
  EXPECT_EQ(Hooks.Calls[0].first, "begin capture");
  // The effect freezes the level until its countdown reaches 0; that tick runs in full.
  L->Transition_Countdown = L->Transition_Length = 3;
  for (int I = 0; I < 2; ++I) L->Tick();
  EXPECT_EQ(L->Tick_Count, 2);
  Hooks.Calls.clear();
  L->Tick();
  EXPECT_EQ(L->Tick_Count, 3);
  ASSERT_FALSE(Hooks.Calls.empty());
  EXPECT_EQ(Hooks.Calls[0].first, "level started");
}

TEST_F(LevelTick, RestartsAreAlike) {
  Build_Control_Scene(*L);
  int32_t First[13];
  std::copy(std::begin(L->Reset_Randoms), std::end(L->Reset_Randoms), First);
  THeadless_Run Run;
  Run.Run(300, Control_Script(600));
  L->Restart(false, false);
  EXPECT_TRUE(std::equal(std::begin(First), std::end(First), std::begin(L->Reset_Randoms)));
  EXPECT_EQ(RandSeed, Advance(100, 13));
  EXPECT_EQ(Random_Table_Index, 0);
  EXPECT_TRUE(L->Just_Restarted);
  EXPECT_TRUE(L->Replay_Events.empty());
}

TEST_F(LevelTick, RestartFromACheckPointMovesOnlyTheFigures) {
  Build_Control_Scene(*L);
  L->Figure_Shapes->Put(3, L->Player()->Figure ? *L->Player()->Figure : TVuxFigure{});
  for (int I = 0; I < 50; ++I) L->Tick();
  Hooks.Checkpoint = true;
  Hooks.Checkpoint_Figure = 2;
  Hooks.Calls.clear();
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
  for (auto& C : Hooks.Calls) EXPECT_NE(C.first, "reset boosts");

  // Without a check point taken the whole level restarts.
  Hooks.Checkpoint = false;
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
          {"score hints", double(L.Score_Hints.size())},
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
