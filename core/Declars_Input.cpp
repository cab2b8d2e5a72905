// The key tables, the game mouse and the joystick reset of the shared declarations.
#include <cstring>

#include "core/Declars.h"
#include "core/Joystick_u.h"

uint8_t Key_Down[Key_Table_Size];
uint8_t Key_Down_Prev[Key_Table_Size];
int32_t Changed_Keys[1001];
int32_t Changed_Key_Count = 0;

TGameMouse Game_Mouse;
bool (*Current_Viewport_Origin)(int32_t& X, int32_t& Y) = nullptr;

static bool In_Table(int32_t Code) { return Code >= 0 && Code < Key_Table_Size; }

void Set_Key_State(int32_t Code, bool Down) {
  if (!In_Table(Code)) return;
  Key_Down[Code] = Down ? 1 : 0;
  if (Changed_Key_Count <= 1000) Changed_Keys[Changed_Key_Count++] = Code;
}

bool Key_Hit(int32_t Code) { return In_Table(Code) && Key_Down[Code] == 1 && Key_Down_Prev[Code] == 0; }

bool Any_Key_Hit() {
  for (int32_t I = 0; I < Changed_Key_Count; ++I)
    if (Key_Hit(Changed_Keys[I])) return true;
  return false;
}

void Clear_Keys() {
  std::memset(Key_Down, 0, sizeof Key_Down);
  std::memset(Key_Down_Prev, 0, sizeof Key_Down_Prev);
  Changed_Key_Count = 0;
}

void End_Tick_Input() {
  for (int32_t I = 0; I < Changed_Key_Count; ++I) {
    int32_t Code = Changed_Keys[I];
    Key_Down_Prev[Code] = Key_Down[Code];
  }
  Changed_Key_Count = 0;
  // The wheel has no release: a notch is held for exactly one step.
  Key_Down[Key_Wheel_Up] = Key_Down_Prev[Key_Wheel_Up] = 0;
  Key_Down[Key_Wheel_Down] = Key_Down_Prev[Key_Wheel_Down] = 0;
}

void TGameMouse::Update(int32_t New_X, int32_t New_Y, uint32_t Shift) {
  int32_t Origin_X = 0, Origin_Y = 0;
  if (Current_Viewport_Origin(Origin_X, Origin_Y)) {
    New_X -= Origin_X;
    New_Y -= Origin_Y;
  }
  Prev_X = X;
  Prev_Y = Y;
  X = New_X;
  Y = New_Y;
  Pos = TFloatPoint{static_cast<float>(X), static_cast<float>(Y)};
  Left = (Shift & Shift_Left) ? 1 : 0;
  Right = (Shift & Shift_Right) ? 1 : 0;
}

void Reset_Joystick() {
  if (Joystick && Joystick->Present) Joystick->Reset();
}
