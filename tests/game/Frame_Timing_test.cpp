#include "game/Frame_Timing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "game/Game_Loop.h"
#include "platform/app/Clock.h"

namespace {

class Timing : public ::testing::Test {
 protected:
  TManual_Clock Clock;
  std::atomic<uint32_t>& Now = Clock.Now;
  void SetUp() override {
    Now = 100000;
    Reset_Frame_Timing();
    Paused = false;
    Set_Clock(&Clock);
    Update_Frame_Timing(true, true);  // first event: sets the previous tick
    Step_Accumulator = 0;
  }
  void TearDown() override {
    Set_Clock(nullptr);
    Paused = false;
  }
  int32_t After(uint32_t Ms) {
    Now += Ms;
    Update_Frame_Timing(true, true);
    return Step_Count;
  }
};

TEST_F(Timing, StepsFromElapsedTime) {
  struct TCase {
    uint32_t Ms;
    int32_t Steps;
    float Kept;
  };
  // Each row runs after the previous one: the remainder carries over.
  const TCase Cases[] = {
      {35, 3, 5},    // 3 steps, 5 ms kept
      {4, 0, 9},     // under 10 ms: no step, the time carries over
      {1, 1, 0},     // 9 + 1 = one step
      {600, 1, 0},   // a stall over half a second is not caught up
      {505, 50, 5},  // 50 steps are still run
      {0, 0, 5},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(After(C.Ms), C.Steps) << C.Ms;
    EXPECT_EQ(Step_Accumulator, C.Kept) << C.Ms;
  }
}

TEST_F(Timing, ResetGivesExactlyOneStep) {
  Timing_Reset = true;
  EXPECT_EQ(After(1000), 1);
  EXPECT_EQ(Frame_Delta_Ms, 10);
  EXPECT_FALSE(Timing_Reset);
  Timing_Reset = true;
  EXPECT_EQ(After(2), 1);
  EXPECT_EQ(Step_Accumulator, 2);  // the accumulator keeps what it had
}

TEST_F(Timing, CounterWrapAndBackwardsClock) {
  Now = 0xFFFFFFF0u;
  Update_Frame_Timing(true, true);
  Step_Accumulator = 0;
  EXPECT_EQ(After(0x20), 3);  // wraps past 2^32: 32 ms
  Now -= 100;                 // a clock that went back gives no step
  Update_Frame_Timing(true, true);
  EXPECT_EQ(Step_Count, 0);
  EXPECT_EQ(Frame_Delta_Ms, 0);
}

TEST_F(Timing, FrameRateFromRing) {
  for (int i = 0; i < 100; ++i) After(20);
  EXPECT_FLOAT_EQ(Fps, 50.0f);
}

TEST_F(Timing, FrameStatistics) {
  Frame_Stats_Reset();
  Frame_Stats_Add(-1);
  EXPECT_EQ(Frame_Ms_Min, -1);
  Frame_Stats_Add(30);  // only sets the minimum
  EXPECT_EQ(Frame_Count, 0);
  EXPECT_EQ(Frame_Ms_Min, 30);
  Frame_Stats_Add(20);
  Frame_Stats_Add(40);
  EXPECT_EQ(Frame_Ms_Min, 20);
  EXPECT_EQ(Frame_Ms_Total, 60);
  EXPECT_EQ(Frame_Count, 2);
  EXPECT_EQ(Frame_Ms_Last, 40);

  EXPECT_EQ(Frame_Elapsed(), -1);  // no stamp yet
  Frame_Stamp();
  Now += 17;
  EXPECT_EQ(Frame_Elapsed(), 17);
  Frame_Start_Tick = Now + 1;
  EXPECT_EQ(Frame_Elapsed(), -1);  // counter below the stamp
}

// A host that records what the loop calls, in order.
class TFake_Host : public TLoop_Host {
 public:
  std::vector<std::string> Calls;
  bool End_Screen = false, Boost_Icons = false, Time_Out = false, Capture = false;
  bool Close_Screen_On_Tick = false;
  int32_t Capture_After_Ticks = -1;
  int32_t Ticks = 0;
  uint32_t Seed_At_Render = 0;

  bool Has_Level() override { return true; }
  bool Level_Running() override { return true; }
  int32_t Level_Tick_Count() override { return Ticks; }
  bool End_Screen_Open() override { return End_Screen; }
  bool Boost_Icons_Open() override { return Boost_Icons; }
  bool Time_Out_Open() override { return Time_Out; }
  bool Capture_Pending() override { return Capture; }
  // Per tick, the keys in Watched as the tick reads them: 'H' hit, 'd' held, '.' neither.
  std::vector<int32_t> Watched;
  std::vector<std::string> Keys_Seen;
  void Level_Tick() override {
    Calls.push_back("tick");
    std::string K;
    for (int32_t Code : Watched) K += Key_Hit(Code) ? 'H' : Key_Down[Code] ? 'd' : '.';
    if (!Watched.empty()) Keys_Seen.push_back(K);
    RandSeed = 12345;
    if (++Ticks == Capture_After_Ticks) Capture = true;
  }
  void End_Screen_Tick() override {
    Calls.push_back("end-screen");
    if (Close_Screen_On_Tick) End_Screen = false;
  }
  void Time_Out_Tick() override {
    Calls.push_back("time-out");
    if (Close_Screen_On_Tick) Time_Out = false;
  }
  void Update_Sounds(int32_t) override { Calls.push_back("sounds"); }
  void Do_Pending_Restart() override { Calls.push_back("restart"); }
  void Poll_Joystick() override { Calls.push_back("joystick"); }
  void Replay_Pause_Key() override { Calls.push_back("Q"); }
  void Step_Keys() override { Calls.push_back("keys"); }
  void End_Tick_Input() override {
    Calls.push_back("input");
    ::End_Tick_Input();
  }
  void Editor_Timer() override {}
  void Render_Frame() override {
    Calls.push_back("frame");
    Seed_At_Render = RandSeed;
  }
  void Update_Mouse_World_Pos() override { Calls.push_back("mouse"); }
  void Display_Test_Frame() override {}
  void Show_Fps(float F) override {
    Calls.push_back("fps");
    Fps_Shown = F;
  }
  bool Display_Test() override { return false; }
  float Fps_Shown = -1;
};

std::string Join(const std::vector<std::string>& V) {
  std::string S;
  for (const std::string& C : V) S += (S.empty() ? "" : " ") + C;
  return S;
}

TEST_F(Timing, EventRunsStepsThenOneFrame) {
  TFake_Host Host;
  Now += 25;
  EXPECT_TRUE(Run_Loop_Event(Host));
  EXPECT_EQ(Join(Host.Calls),
            "fps Q tick sounds restart joystick keys input tick sounds restart joystick keys "
            "input frame mouse");
  EXPECT_EQ(Host.Fps_Shown, Fps);  // the statistics window hears the rate each event
  EXPECT_EQ(Host.Seed_At_Render, 100u);  // whatever the steps drew
  EXPECT_EQ(Step_Count, 2);

  Host.Calls.clear();
  Now += 5;  // 5 + 5 kept = one step
  EXPECT_TRUE(Run_Loop_Event(Host));
  Host.Calls.clear();
  Now += 9;  // under 10 ms: no step and no frame; the frame rate is passed on all the same
  EXPECT_FALSE(Run_Loop_Event(Host));
  EXPECT_EQ(Join(Host.Calls), "fps");
}

// The window's key changes of a slow frame wait in the queue and reach each step of the next
// event at the 10 ms they fall in; the steps end where the clock is, less the milliseconds the
// accumulator keeps for the next event, so a change within those waits for it.
TEST_F(Timing, EachStepTakesTheKeysOfItsOwnTenMilliseconds) {
  TFake_Host Host;
  Host.Watched = {39, 37, 38};
  Clear_Keys();
  const uint32_t T0 = Now;  // the previous event
  Queue_Key_State(39, true, T0 + 12, T0 + 12);
  Queue_Key_State(39, false, T0 + 27, T0 + 27);
  Queue_Key_State(37, true, T0 + 38, T0 + 38);
  Queue_Key_State(38, true, T0 + 43, T0 + 43);
  Now = T0 + 45;  // four steps, ending at +10, +20, +30 and +40; 5 ms kept
  ASSERT_TRUE(Run_Loop_Event(Host));
  EXPECT_EQ(Host.Keys_Seen, (std::vector<std::string>{"...", "H..", "...", ".H."}));
  Now = T0 + 50;  // one step, ending at +50
  ASSERT_TRUE(Run_Loop_Event(Host));
  EXPECT_EQ(Host.Keys_Seen.back(), ".dH");
  Clear_Keys();
}

TEST_F(Timing, PauseFreezesTheLoop) {
  TFake_Host Host;
  Paused = true;
  Now += 100;
  EXPECT_FALSE(Run_Loop_Event(Host));
  EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(Timing, ScreensAndEarlyExits) {
  struct TCase {
    const char* Name;
    bool End_Screen, Boost_Icons, Time_Out, Close;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"end screen", true, false, false, false,
       "end-screen sounds joystick keys input end-screen sounds joystick keys input"},
      {"end screen closes", true, false, false, true, "end-screen sounds"},
      {"boost icons", false, true, false, false,
       "sounds joystick keys input sounds joystick keys input"},
      {"end screen under boost icons", true, true, false, true,
       "sounds joystick keys input sounds joystick keys input"},
      {"time out", false, false, true, false,
       "time-out joystick keys input time-out joystick keys input"},
      {"time out closes", false, false, true, true, "time-out"},
  };
  for (const TCase& C : Cases) {
    TFake_Host Host;
    Host.End_Screen = C.End_Screen;
    Host.Boost_Icons = C.Boost_Icons;
    Host.Time_Out = C.Time_Out;
    Host.Close_Screen_On_Tick = C.Close;
    Run_Steps(Host, 2);
    EXPECT_EQ(Join(Host.Calls), C.Expected) << C.Name;
  }
}

TEST_F(Timing, CaptureEndsTheSteps) {
  TFake_Host Host;
  Host.Capture_After_Ticks = 1;
  Run_Steps(Host, 3);
  EXPECT_EQ(Join(Host.Calls), "tick sounds restart joystick keys input");
}

}  // namespace
