// The main window's handlers as the game's input reads them: keys and mouse buttons into the
// input tables, positions into the game mouse, activation clearing both tables.
#pragma once

#include <cstdint>

#include "platform/app/App.h"

// The game's main window overrides these to add its own conditions.
class TInput_Events : public TApp_Events {
 public:
  void Key_Down(int32_t Key) override;  // Pause (19) toggles Paused; any other key is held
  void Key_Up(int32_t Key) override;
  void Mouse_Down(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) override;
  void Mouse_Up(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) override;
  void Mouse_Move(int32_t X, int32_t Y, uint32_t Shift) override;
  void Mouse_Wheel_Up() override;
  void Mouse_Wheel_Down() override;
  void Activate() override;  // keys cleared, joystick reset, timer enabled
};
