// The joystick as the game reads it: joystick 0, detected once at start, polled once per
// simulation step, read as four directions (a fixed 5000 raw units from the centre) and 32
// buttons, with the state of the previous poll for the pressed and released edges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/joystick/Joystick_Device.h"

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
// Makes the game's Joystick from the system's joystick 0 (once, at program start).
void Create_Joystick();
// Frees the game's Joystick and the device.
void Free_Joystick();
