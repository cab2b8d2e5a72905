// The key codes the application layer's events carry: Windows virtual-key codes for keys,
// pseudo codes past them for the mouse buttons and the wheel, and the bits of the shift state.
#pragma once

#include <cstdint>

inline constexpr int32_t Key_Mouse_Left = 65536, Key_Mouse_Right = 65537, Key_Mouse_Middle = 65538,
                         Key_Wheel_Up = 65539, Key_Wheel_Down = 65540;

// Modifier keys and mouse buttons held, as mouse events carry them.
inline constexpr uint32_t Shift_Shift = 1, Shift_Alt = 2, Shift_Ctrl = 4, Shift_Left = 8,
                          Shift_Right = 16, Shift_Middle = 32;
