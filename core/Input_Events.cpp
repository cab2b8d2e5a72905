/*
 * Turns window events into game input. Keys, mouse buttons and wheel notches become key codes,
 * queued through Queue_Key_State with the earliest and latest times the application gives for the
 * event. Mouse positions go straight to Game_Mouse. The Pause key only flips Paused and is never
 * queued. Activation clears the key tables and queue and resets the joystick before the base class
 * handles it.
 */
#include "core/Input_Events.h"

#include "core/Declars.h"

int32_t TInput_Events::Button_Code(TMouse_Button B) {
  return B == TMouse_Button::Left ? Key_Mouse_Left : B == TMouse_Button::Right ? Key_Mouse_Right : Key_Mouse_Middle;
}

void TInput_Events::Queue_Key_Event(int32_t Code, bool Down) {
  const TEvent_Time T = App.Event_Time();
  Queue_Key_State(Code, Down, T.Earliest, T.Latest);
}

void TInput_Events::Key_Down(int32_t Key) {
  if (Key == 19)
    Paused = !Paused;
  else
    Queue_Key_Event(Key, true);
}

void TInput_Events::Key_Up(int32_t Key) { Queue_Key_Event(Key, false); }

void TInput_Events::Mouse_Down(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Queue_Key_Event(Button_Code(Button), true);
  Game_Mouse.Update(X, Y, Shift);
}

void TInput_Events::Mouse_Up(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Queue_Key_Event(Button_Code(Button), false);
  Game_Mouse.Update(X, Y, Shift);
}

void TInput_Events::Mouse_Move(int32_t X, int32_t Y, uint32_t Shift) { Game_Mouse.Update(X, Y, Shift); }

void TInput_Events::Mouse_Wheel_Up() { Queue_Key_Event(Key_Wheel_Up, true); }
void TInput_Events::Mouse_Wheel_Down() { Queue_Key_Event(Key_Wheel_Down, true); }

void TInput_Events::Activate() {
  Clear_Keys();
  Reset_Joystick();
  TApp_Events::Activate();
}
