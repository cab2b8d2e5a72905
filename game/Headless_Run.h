// Headless runs of a level: the game loop's own event over the current level with a manual
// clock, a frame that draws nothing and no sound device; scripted key changes per step; one
// state hash per step. vuxter-sim and the determinism tests run levels this way.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "game/Game_Loop.h"
#include "platform/app/Clock.h"
#include "render/TexLib_u.h"

class TLevel;
class TSoundMan;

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

// The samples started since Seen was taken, each as often as it started, in sample-list order;
// Seen then holds the counts of now. Empty without a sound manager.
std::vector<std::string> Samples_Started_Since(std::vector<int64_t>& Seen);

// The loop's host over the current level: the level's tick, sounds and pending restart; no
// screens, no joystick, a frame that draws nothing. Each finished step appends its state hash
// and the samples started during it.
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
  void End_Screen_Tick() override { Set_Err_Site(506010); }
  void Time_Out_Tick() override { Set_Err_Site(506011); }
  void Update_Sounds(int32_t Steps) override;
  void Do_Pending_Restart() override;
  void Poll_Joystick() override { Set_Err_Site(506012); }
  void Replay_Pause_Key() override { Set_Err_Site(506013); }
  void Step_Keys() override { Set_Err_Site(506014); }
  void End_Tick_Input() override;
  void Editor_Timer() override { Set_Err_Site(506015); }
  void Render_Frame() override { Set_Err_Site(506016); }
  void Update_Mouse_World_Pos() override { Set_Err_Site(506017); }
  void Display_Test_Frame() override { Set_Err_Site(506018); }
  void Show_Fps(float) override { Set_Err_Site(506019); }  // no statistics window
  bool Display_Test() override { return false; }

  struct TStep {
    int32_t Tick = 0;
    uint64_t Hash = 0;
    TFloatPoint Centre{0, 0};  // the player figure's, and its collected score
    int32_t Score = 0;
    int32_t Time_Left = 0;
    std::vector<std::string> Sounds;  // the samples started during the step
  };
  std::vector<TStep> Steps;
  std::vector<int64_t> Seen_Starts;  // the sample counts the last step ended with
};

// Settings every headless run uses: a 1024 x 768 view and the default keys (arrows, Ctrl).
void Set_Headless_Setup();

// The world a headless run plays its levels in, made over the archives installed now (Exe_Dir,
// Archives) as the game has it once play starts: the headless settings, the texture library the
// program makes at start (TTexLib_Scope) and the sound manager without a device, which reads
// the sample list and keeps its sounds' clocks, so that the game sees the same sounds playing as
// with one. vuxter-sim, the harnesses that play the demo data and the tests' runs of demo levels
// all play in it. When it goes, Setup, TexLib, Textures_Path, Font and Sound_Man are back as
// they were when it was made; the levels played in it must be gone by then.
class THeadless_World {
 public:
  THeadless_World();
  ~THeadless_World();
  THeadless_World(const THeadless_World&) = delete;
  THeadless_World& operator=(const THeadless_World&) = delete;

 private:
  TSetup Outer_Setup;
  std::unique_ptr<TSoundMan> Outer_Sound_Man;
  TTexLib_Scope Textures;
};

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
  std::vector<std::string> Started_Before;  // the samples started before the run (its load)

 private:
  size_t Next_Event = 0;
};
