/*
 * Wraps the system joystick device for the game. The constructor queries position and capabilities
 * once, recording presence, extra axes, point-of-view flags, the name, and the centre and span of
 * X and Y. Poll shifts the current X, Y and button word into the previous fields and reads fresh
 * ones. Every held, pressed and released test compares those two snapshots, either against a fixed
 * distance from the centre or against a button bit. Control codes route to these tests, and Reset
 * puts both snapshots at rest.
 */
#include "core/Joystick_u.h"

#include "core/Declars.h"
#include "platform/joystick/Sdl_Joystick.h"

std::unique_ptr<TJoystick> Joystick;

void Create_Joystick() { Joystick = std::make_unique<TJoystick>(Open_Sdl_Joystick()); }

void Free_Joystick() { Joystick.reset(); }

// Fixed distance from the centre, in raw units, that counts as a direction held; not scaled by
// the axis range.
static constexpr int32_t Direction_Threshold = 5000;

TJoystick::TJoystick(std::unique_ptr<TJoystick_Device> D) : Device(std::move(D)) {
  Set_Err_Site(108001);
  if (!Device) return;
  // Presence is whether the first position query answers. Without it, Poll, Get_X and Get_Y return
  // early and the capability fields stay 0.
  Present = Device->Query_Position(Joy_Return_X | Joy_Return_Y | Joy_Return_Buttons, Info) ? 1 : 0;
  if (!Present) return;
  TJoy_Caps Caps;
  if (!Device->Query_Caps(Caps)) return;
  Has_Z = (Caps.Caps & 1) ? 1 : 0;
  Has_R = (Caps.Caps & 2) ? 1 : 0;
  Has_U = (Caps.Caps & 4) ? 1 : 0;
  Has_V = (Caps.Caps & 8) ? 1 : 0;
  Has_Pov = (Caps.Caps & 16) ? 1 : 0;
  if (Has_Pov) {
    Pov_4Dir = (Caps.Caps & 32) ? 1 : 0;
    Pov_Cts = (Caps.Caps & 64) ? 1 : 0;
  }
  Name = Caps.Name;
  // The centre is the midpoint of the reported range: X_Min 0 and X_Max 65535 give centre 32767
  // and range 65535.
  Center_X = static_cast<int32_t>((Caps.X_Max + Caps.X_Min) >> 1);
  Center_Y = static_cast<int32_t>((Caps.Y_Max + Caps.Y_Min) >> 1);
  Range_X = static_cast<int32_t>(Caps.X_Max - Caps.X_Min);
  Range_Y = static_cast<int32_t>(Caps.Y_Max - Caps.Y_Min);
}

int32_t TJoystick::Get_X() {
  Set_Err_Site(108002);
  if (!Present) return -1;
  Device->Query_Position(Joy_Return_X, Info);
  return static_cast<int32_t>(Info.X);
}

int32_t TJoystick::Get_Y() {
  Set_Err_Site(108003);
  if (!Present) return -1;
  Device->Query_Position(Joy_Return_Y, Info);
  return static_cast<int32_t>(Info.Y);
}

void TJoystick::Poll() {
  Set_Err_Site(108004);
  if (!Present) return;
  Prev_X = Cur_X;
  Prev_Y = Cur_Y;
  Prev_Buttons = Cur_Buttons;
  // These are three separate queries; Info keeps only the last answer, so X and Y are taken from
  // the return values.
  Cur_X = Get_X();
  Cur_Y = Get_Y();
  Device->Query_Position(Joy_Return_Buttons, Info);
  Cur_Buttons = Info.Buttons;
}

// The offsets are 64-bit: raw positions are unsigned 32-bit values from the device.
static bool Below(int32_t Pos, int32_t Center) { return int64_t(Pos) - Center <= -Direction_Threshold; }
// With centre 32767, X 40000 is 7233 past the centre, beyond the threshold, so right is held; X
// 30000 is only 2767 below and holds no direction.
static bool Above(int32_t Pos, int32_t Center) { return int64_t(Pos) - Center >= Direction_Threshold; }

bool TJoystick::Left_Held() const { return Below(Cur_X, Center_X); }
bool TJoystick::Right_Held() const { return Above(Cur_X, Center_X); }
bool TJoystick::Up_Held() const { return Below(Cur_Y, Center_Y); }
bool TJoystick::Down_Held() const { return Above(Cur_Y, Center_Y); }
// An edge lasts from one Poll to the next: the direction is held now but was not held at the
// previous Poll.
bool TJoystick::Left_Pressed() const { return Left_Held() && !Below(Prev_X, Center_X); }
bool TJoystick::Right_Pressed() const { return Right_Held() && !Above(Prev_X, Center_X); }
bool TJoystick::Up_Pressed() const { return Up_Held() && !Below(Prev_Y, Center_Y); }
bool TJoystick::Down_Pressed() const { return Down_Held() && !Above(Prev_Y, Center_Y); }
bool TJoystick::Left_Released() const { return !Left_Held() && Below(Prev_X, Center_X); }
bool TJoystick::Right_Released() const { return !Right_Held() && Above(Prev_X, Center_X); }
bool TJoystick::Up_Released() const { return !Up_Held() && Below(Prev_Y, Center_Y); }
bool TJoystick::Down_Released() const { return !Down_Held() && Above(Prev_Y, Center_Y); }

// Button N is bit N-1, so button 1 is bit 0 and button 32 is bit 31; the range check also keeps
// the shift below 32.
static bool Bit(uint32_t Word, int32_t N) { return N >= 1 && N <= 32 && ((Word >> (N - 1)) & 1u); }

bool TJoystick::Button_Held(int32_t N) const { return Bit(Cur_Buttons, N); }
bool TJoystick::Button_Pressed(int32_t N) const { return Bit(Cur_Buttons, N) && !Bit(Prev_Buttons, N); }
bool TJoystick::Button_Released(int32_t N) const { return !Bit(Cur_Buttons, N) && Bit(Prev_Buttons, N); }

bool TJoystick::Is_Held(int32_t Control) const {
  Set_Err_Site(108005);
  switch (Control) {
    case 0: return Left_Held();
    case 1: return Right_Held();
    case 2: return Up_Held();
    case 3: return Down_Held();
    // Codes 4 to 35 become buttons 1 to 32 by subtracting 3; negative codes and codes from 36 up
    // land here and give false.
    default: return Control > 3 && Control < Joy_Control_Count && Button_Held(Control - 3);
  }
}

bool TJoystick::Was_Pressed(int32_t Control) const {
  Set_Err_Site(108006);
  switch (Control) {
    case 0: return Left_Pressed();
    case 1: return Right_Pressed();
    case 2: return Up_Pressed();
    case 3: return Down_Pressed();
    default: return Control > 3 && Control < Joy_Control_Count && Button_Pressed(Control - 3);
  }
}

bool TJoystick::Was_Released(int32_t Control) const {
  Set_Err_Site(108007);
  switch (Control) {
    case 0: return Left_Released();
    case 1: return Right_Released();
    case 2: return Up_Released();
    case 3: return Down_Released();
    default: return Control > 3 && Control < Joy_Control_Count && Button_Released(Control - 3);
  }
}

bool TJoystick::Any_Button_Pressed() const { return (Cur_Buttons & ~Prev_Buttons) != 0; }

void TJoystick::Reset() {
  Set_Err_Site(108008);
  Cur_Buttons = Prev_Buttons = 0;
  // With both snapshots at the centre, the next Poll compares against rest, so a direction already
  // held at that point counts as pressed.
  Cur_X = Prev_X = Center_X;
  Cur_Y = Prev_Y = Center_Y;
}
