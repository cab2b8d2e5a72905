// The key tables, the game mouse and the joystick reset of the shared declarations.
#include <cstring>
#include <deque>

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

namespace {

struct TQueued_Key {
  int32_t Code;
  bool Down;
  bool Reported;  // a press Take_Queued_Press has told of
  uint32_t Due;   // milliseconds of App_Tick_Count
};

std::deque<TQueued_Key> Key_Queue;
// A queue that grows past this (keys mashed through a long pause) lets its oldest change into the
// tables at once rather than lose it.
constexpr size_t Key_Queue_Limit = 1024;

bool Is_Wheel(int32_t Code) { return Code == Key_Wheel_Up || Code == Key_Wheel_Down; }

// Earlier than or at, on a clock that wraps at 2^32.
bool Not_After(uint32_t A, uint32_t B) { return static_cast<int32_t>(A - B) <= 0; }

}  // namespace

void Clear_Keys() {
  std::memset(Key_Down, 0, sizeof Key_Down);
  std::memset(Key_Down_Prev, 0, sizeof Key_Down_Prev);
  Changed_Key_Count = 0;
  Key_Queue.clear();
}

void Queue_Key_State(int32_t Code, bool Down, uint32_t Earliest, uint32_t Latest) {
  if (!In_Table(Code)) return;
  if (!Is_Wheel(Code)) {
    bool State = Key_Down[Code] != 0;
    for (auto It = Key_Queue.rbegin(); It != Key_Queue.rend(); ++It)
      if (It->Code == Code) {
        State = It->Down;
        break;
      }
    if (State == Down) return;
  }
  if (Key_Queue.size() >= Key_Queue_Limit) {
    Set_Key_State(Key_Queue.front().Code, Key_Queue.front().Down);
    Key_Queue.pop_front();
  }
  Key_Queue.push_back({Code, Down, false, Down ? Latest : Earliest});
}

void Apply_Queued_Keys(uint32_t End_Ms) {
  // The codes changed in this step; a step takes few changes.
  int32_t Changed[16];
  int32_t Count = 0;
  while (!Key_Queue.empty() && Count < 16) {
    const TQueued_Key& K = Key_Queue.front();
    if (!Not_After(K.Due, End_Ms)) break;
    for (int32_t I = 0; I < Count; ++I)
      if (Changed[I] == K.Code) return;
    Set_Key_State(K.Code, K.Down);
    Changed[Count++] = K.Code;
    Key_Queue.pop_front();
  }
}

bool Take_Queued_Press(int32_t Code) {
  for (TQueued_Key& K : Key_Queue)
    if (K.Code == Code && K.Down && !K.Reported) {
      K.Reported = true;
      return true;
    }
  return false;
}

int32_t Queued_Key_Count() { return static_cast<int32_t>(Key_Queue.size()); }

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
  if (Current_Viewport_Origin && Current_Viewport_Origin(Origin_X, Origin_Y)) {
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
