// The joystick as the game reads it: joystick 0, detected once at start, polled once per
// simulation step, read as four directions (a fixed 5000 raw units from the centre) and 32
// buttons, with the state of the previous poll for the pressed and released edges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What a position query returns: raw axis positions and the button bits (bit n-1 = button n).
struct TJoy_Info {
  uint32_t X = 0, Y = 0;
  uint32_t Buttons = 0;
};

// What the capability query returns: the unsigned axis ranges, the capability bits (1 Z axis,
// 2 R, 4 U, 8 V, 16 point-of-view hat, 32 four-direction hat, 64 continuous hat) and a name.
struct TJoy_Caps {
  uint32_t X_Min = 0, X_Max = 0, Y_Min = 0, Y_Max = 0;
  uint32_t Caps = 0;
  std::string Name;
};

inline constexpr uint32_t Joy_Return_X = 1, Joy_Return_Y = 2, Joy_Return_Buttons = 0x80;

// The device behind the joystick: the platform's joystick 0, or a fake in tests. A query that
// fails leaves the record as it was.
class TJoystick_Device {
 public:
  virtual ~TJoystick_Device() = default;
  // Fills the fields that Flags ask for; false when the device does not answer.
  virtual bool Query_Position(uint32_t Flags, TJoy_Info& Info) = 0;
  virtual bool Query_Caps(TJoy_Caps& Caps) = 0;
};

// Control codes of the joystick bindings: 0 left, 1 right, 2 up, 3 down, 4..35 buttons 1..32.
inline constexpr int32_t Joy_Control_Count = 36;

class TJoystick {
 public:
  // Queries the device once; Present tells whether it answered.
  explicit TJoystick(std::unique_ptr<TJoystick_Device> Device);

  uint8_t Present = 0;
  uint8_t Has_Z = 0, Has_R = 0, Has_U = 0, Has_V = 0, Has_Pov = 0, Pov_4Dir = 0, Pov_Cts = 0;
  std::string Name;
  int32_t Center_X = 0, Center_Y = 0;
  int32_t Range_X = 0, Range_Y = 0;
  int32_t Cur_X = 0, Cur_Y = 0, Prev_X = 0, Prev_Y = 0;
  uint32_t Cur_Buttons = 0, Prev_Buttons = 0;

  // Once per step, only when Present: the current state becomes the previous one and the
  // device is read again (X, Y and the buttons, three queries).
  void Poll();
  int32_t Get_X();  // raw; -1 when not Present
  int32_t Get_Y();

  bool Left_Held() const;
  bool Right_Held() const;
  bool Up_Held() const;
  bool Down_Held() const;
  bool Left_Pressed() const;
  bool Right_Pressed() const;
  bool Up_Pressed() const;
  bool Down_Pressed() const;
  bool Left_Released() const;
  bool Right_Released() const;
  bool Up_Released() const;
  bool Down_Released() const;

  // N = 1..32; any other N is never held.
  bool Button_Held(int32_t N) const;
  bool Button_Pressed(int32_t N) const;
  bool Button_Released(int32_t N) const;

  // By control code; a code outside 0..35 (a damaged settings file) is never held.
  bool Is_Held(int32_t Control) const;
  bool Was_Pressed(int32_t Control) const;
  bool Was_Released(int32_t Control) const;
  bool Any_Button_Pressed() const;

  // Both button words 0, current and previous positions at the centre.
  void Reset();

 private:
  std::unique_ptr<TJoystick_Device> Device;
  TJoy_Info Info;  // the last answer of each kind of query
};

// The one joystick; made at program start by the platform layer (null before, and in tools).
extern std::unique_ptr<TJoystick> Joystick;
