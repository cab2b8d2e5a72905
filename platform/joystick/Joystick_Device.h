// A joystick device as the game queries it: raw axis positions and button bits, and its
// capabilities.
#pragma once

#include <cstdint>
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

// The device behind the game's joystick: the system's joystick 0, or a fake in tests. A query that
// fails leaves the record as it was.
class TJoystick_Device {
 public:
  virtual ~TJoystick_Device() = default;
  // Fills the fields that Flags ask for; false when the device does not answer.
  virtual bool Query_Position(uint32_t Flags, TJoy_Info& Info) = 0;
  virtual bool Query_Caps(TJoy_Caps& Caps) = 0;
};
