// Headless runs of a level: the game loop's own event over the current level with a manual
// clock, a frame that draws nothing and no sound device; scripted key changes per step; one
// state hash per step. vuxter-sim and the determinism tests run levels this way.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "game/Game_Loop.h"
#include "platform/app/Clock.h"

class TLevel;

// One change of a key before a step: Step counts the steps of the run from 1.
struct TKey_Event {
  int32_t Step = 0;
  bool Down = false;
  int32_t Code = 0;  // virtual-key code or mouse pseudo code
};

// Key script: one change per line, "STEP down|up KEY", KEY a virtual-key code or one of left,
// right, up, down, ctrl, enter, space, escape; '#' starts a comment. Steps must not decrease.
// A bad line throws EDataError naming its line.
std::vector<TKey_Event> Read_Key_Script(std::istream& In);

// Tick count, generator, random-table index, every figure point's position and velocity bits
// and the time left, folded into 64 bits.
uint64_t State_Hash(const TLevel& Level);

// The loop's host over the current level: the level's tick, sounds and pending restart; no
// screens, no joystick, a frame that draws nothing. Each finished step appends its state hash.
class THeadless_Host : public TLoop_Host {
 public:
  bool Has_Level() override;
  bool Level_Running() override;
  int32_t Level_Tick_Count() override;
  bool End_Screen_Open() override { return false; }
  bool Boost_Icons_Open() override { return false; }
  bool Time_Out_Open() override { return false; }
  bool Capture_Pending() override { return false; }
  void Level_Tick() override;
  void End_Screen_Tick() override {}
  void Time_Out_Tick() override {}
  void Update_Sounds(int32_t Steps) override;
  void Do_Pending_Restart() override;
  void Poll_Joystick() override {}
  void Replay_Pause_Key() override {}
  void Step_Keys() override {}
  void End_Tick_Input() override;
  void Editor_Timer() override {}
  void Render_Frame() override {}
  void Update_Mouse_World_Pos() override {}
  void Display_Test_Frame() override {}
  bool Display_Test() override { return false; }

  struct TStep {
    int32_t Tick = 0;
    uint64_t Hash = 0;
    TFloatPoint Centre{0, 0};  // the player figure's, and its collected score
    int32_t Score = 0;
    int32_t Time_Left = 0;
  };
  std::vector<TStep> Steps;
};

// Settings every headless run uses: a 1024 x 768 view and the default keys (arrows, Ctrl).
void Set_Headless_Setup();

// Drives the current level step by step: each event moves the manual clock by 10 ms, so that
// every loop event runs exactly one step.
class THeadless_Run {
 public:
  THeadless_Run();
  ~THeadless_Run();
  THeadless_Run(const THeadless_Run&) = delete;
  THeadless_Run& operator=(const THeadless_Run&) = delete;

  // Runs Count steps, applying the script's changes for each step first. Steps are counted
  // over the whole run.
  void Run(int32_t Count, const std::vector<TKey_Event>& Script = {});

  THeadless_Host Host;
  TManual_Clock Clock;
  int32_t Step = 0;  // steps run so far

 private:
  size_t Next_Event = 0;
};
