// One event of the game loop: the due 10 ms steps, then one frame. The main window runs it from
// its timer; the headless runner runs the same code with a fake clock.
#pragma once

#include <cstdint>

// What the loop calls of the current level, its screens, the joystick and the renderer. The
// main window fills it in with the real objects; tests use a recording fake.
class TLoop_Host {
 public:
  virtual ~TLoop_Host() = default;

  virtual bool Has_Level() = 0;
  virtual bool Level_Running() = 0;
  virtual int32_t Level_Tick_Count() = 0;
  virtual bool End_Screen_Open() = 0;
  virtual bool Boost_Icons_Open() = 0;
  virtual bool Time_Out_Open() = 0;
  virtual bool Capture_Pending() = 0;  // the level waits for a transition picture

  virtual void Level_Tick() = 0;
  virtual void End_Screen_Tick() = 0;
  virtual void Time_Out_Tick() = 0;
  virtual void Update_Sounds(int32_t Steps) = 0;
  virtual void Do_Pending_Restart() = 0;
  virtual void Poll_Joystick() = 0;        // only when a joystick is present
  virtual void Replay_Pause_Key() = 0;     // Q toggles a replay's pause, once per event
  virtual void Step_Keys() = 0;            // start-level, Escape and boost-icon keys of a step
  virtual void End_Tick_Input() = 0;
  virtual void Editor_Timer() = 0;

  virtual void Render_Frame() = 0;         // draws the level and drives its transitions
  virtual void Update_Mouse_World_Pos() = 0;
  virtual void Display_Test_Frame() = 0;   // frame-time labels of the display test
  virtual bool Display_Test() = 0;
};

// Runs Count steps of 10 ms, the last of which ends at Last_End_Ms (milliseconds of
// App_Tick_Count; the others 10 ms apart before it): before each step the key changes queued by
// the window that happened before its end reach the input tables. Leaves early when a screen
// closes inside a step or the level waits for a transition picture.
void Run_Steps(TLoop_Host& Host, int32_t Count, uint32_t Last_End_Ms);
// The same, the last step ending now: every queued change is due.
void Run_Steps(TLoop_Host& Host, int32_t Count);

// The loop part of one timer event (after start-up): frame timing, steps, the frame.
// Returns whether a frame was drawn.
bool Run_Loop_Event(TLoop_Host& Host);
