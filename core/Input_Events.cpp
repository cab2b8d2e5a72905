#include "core/Input_Events.h"

#include "core/Declars.h"

static int32_t Button_Code(TMouse_Button B) {
  return B == TMouse_Button::Left ? Key_Mouse_Left : B == TMouse_Button::Right ? Key_Mouse_Right : Key_Mouse_Middle;
}

void TInput_Events::Key_Down(int32_t Key) {
  Set_Err_Site(107001);
  if (Key == 19)
    Paused = !Paused;
  else
    Set_Key_State(Key, true);
}

void TInput_Events::Key_Up(int32_t Key) { Set_Key_State(Key, false); }

void TInput_Events::Mouse_Down(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Set_Err_Site(107002);
  Set_Key_State(Button_Code(Button), true);
  Game_Mouse.Update(X, Y, Shift);
}

void TInput_Events::Mouse_Up(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Set_Err_Site(107003);
  Set_Key_State(Button_Code(Button), false);
  Game_Mouse.Update(X, Y, Shift);
}

void TInput_Events::Mouse_Move(int32_t X, int32_t Y, uint32_t Shift) { Game_Mouse.Update(X, Y, Shift); }

void TInput_Events::Mouse_Wheel_Up() { Set_Key_State(Key_Wheel_Up, true); }
void TInput_Events::Mouse_Wheel_Down() { Set_Key_State(Key_Wheel_Down, true); }

void TInput_Events::Activate() {
  Set_Err_Site(107004);
  Clear_Keys();
  Reset_Joystick();
  TApp_Events::Activate();
}
