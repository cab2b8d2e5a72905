// The main window's handlers as the game's input reads them: keys and mouse buttons queued for
// the input tables with the time they happened, positions into the game mouse, activation
// clearing the tables.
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

 protected:
  // Queues the change with the time the window gives the event being handled (Apply_Queued_Keys
  // lets it into the tables at its step).
  static void Queue_Key_Event(int32_t Code, bool Down);
  static int32_t Button_Code(TMouse_Button Button);  // Key_Mouse_Left, _Right or _Middle
};
