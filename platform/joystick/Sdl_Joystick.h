// Joystick 0 of the system through SDL, as the game's joystick device: axes in 0..65535 (the
// centre 32767), buttons 1 to 32 as bits 0 to 31.
#pragma once

#include <memory>

#include "platform/joystick/Joystick_Device.h"

// Opens joystick 0 when there is one; the device answers no query when there is none.
std::unique_ptr<TJoystick_Device> Open_Sdl_Joystick();
