#include "game/Game_Loop.h"

#include "core/Declars.h"
#include "game/Frame_Timing.h"
#include "platform/app/Clock.h"

void Run_Steps(TLoop_Host& Host, int32_t Count, uint32_t Last_End_Ms) {
  Set_Err_Site(31021);
  for (int32_t i = 0; i < Count; ++i) {
    Apply_Queued_Keys(Last_End_Ms - 10u * static_cast<uint32_t>(Count - 1 - i));
    Step_Count = 1;
    Frame_Delta_Ms = 10;
    if (Host.End_Screen_Open() && !Host.Boost_Icons_Open()) {
      Host.End_Screen_Tick();
      Host.Update_Sounds(1);
      // Closing the menu ends the event's steps at once; this step's keys stay hit.
      if (!Host.End_Screen_Open()) return;
    } else if (Host.Boost_Icons_Open()) {
      Host.Update_Sounds(1);
    } else if (Host.Time_Out_Open()) {
      Host.Time_Out_Tick();
      if (!Host.Time_Out_Open()) return;
    } else {
      Host.Level_Tick();
      Host.Update_Sounds(1);
      Host.Do_Pending_Restart();
    }
    Host.Poll_Joystick();
    Host.Step_Keys();
    Host.End_Tick_Input();
    if (Host.Capture_Pending()) return;  // the next frame takes the transition picture
  }
}

void Run_Steps(TLoop_Host& Host, int32_t Count) { Run_Steps(Host, Count, App_Tick_Count()); }

bool Run_Loop_Event(TLoop_Host& Host) {
  Set_Err_Site(31022);
  if (!Host.Has_Level()) return false;
  Host.Editor_Timer();
  if (Paused) return false;
  Update_Frame_Timing(true, Host.Level_Running());
  if (Step_Count <= 0 && Host.Level_Running()) return false;

  if (Host.Display_Test()) {
    Frame_Stats_Add(Frame_Elapsed());
    Frame_Stamp();
    Host.Display_Test_Frame();
  }
  int32_t Steps = Step_Count;
  Host.Replay_Pause_Key();
  // The steps catch up with the clock but for the milliseconds kept for the next event.
  const uint32_t Last_End = static_cast<uint32_t>(Tick_Now) - static_cast<uint32_t>(Step_Accumulator);
  Run_Steps(Host, Steps, Last_End);
  Step_Count = Steps;

  // Drawing must never disturb the simulation's generator.
  RandSeed = 100;
  Host.Render_Frame();
  if (Host.Level_Tick_Count() < 100) Frame_Stats_Reset();
  Host.Update_Mouse_World_Pos();
  return true;
}
