// The main loop: runs the game timer whenever the application is idle.
#include <SDL2/SDL.h>

#include "platform/app/App.h"
#include "platform/app/Clock.h"
#include "platform/app/System.h"

// The timer's interval: it fires as often as the loop allows, at most once per millisecond.
static constexpr uint32_t Timer_Interval_Ms = 1;
// How long the loop waits for an event while the timer cannot run, so that messages of later
// copies of the program are still read: long enough that an idle program costs next to nothing,
// short enough for a held spin button's repeat (every 100 ms) and an edit field's caret.
static constexpr int Idle_Wait_Ms = 50;

void TApp::Set_Timer_Enabled(bool On) {
  if (On && !Timer_On) Last_Timer_Tick = App_Tick_Count();
  Timer_On = On;
}

void TApp::Pass_Quit_Signal() {
  if (!Window || Quit_Passed || !Quit_Signalled()) return;
  Quit_Passed = true;
  Events->System_Quit();
}

void TApp::Run_Once(bool Allow_Wait) {
  Cover_Heap_Growth();
  Pump_Events();
  if (Terminating || !Window) return;
  // A quit signal is read here on every pass, also when it came while nothing was pumped (a
  // level loading in the timer event).
  Pass_Quit_Signal();
  if (Terminating || !Window) return;
  // A later copy's start is taken (and that copy ends) only by a loop that runs on: not once the
  // program is ending, nor when a quit signal came while the message was handled.
  Poll_Instance_Messages([this](int32_t W, int32_t L) {
    Events->Instance_Message(W, L);
    return !Terminating && Window && !Quit_Signalled();
  });
  if (Terminating || !Window) return;
  if (Timer_On && Is_Active) {
    uint32_t Now = App_Tick_Count();
    uint32_t Lag = Now - Last_Timer_Tick;
    if (Lag < Timer_Interval_Ms) {
      App_Sleep(Timer_Interval_Ms - Lag);
      return;
    }
    Last_Timer_Tick = Now;
    Events->Timer(static_cast<int32_t>(Lag));
    // A signal that came during the event is passed on before the loop can end: under the error
    // box that ends the program once closed, the signal closed the box.
    Pass_Quit_Signal();
  } else if (Allow_Wait) {
    SDL_WaitEventTimeout(nullptr, Idle_Wait_Ms);
  }
}

void TApp::Run() {
  while (!Terminating && Window) Run_Once(true);
}
