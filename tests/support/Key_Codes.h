// The key codes the tests press: the game numbers keys by the virtual-key codes its bindings store.
#pragma once

#include <cstdint>

namespace key {
inline constexpr int32_t Esc = 27, Enter = 13, Ctrl = 17, Left = 37, Up = 38, Right = 39, Down = 40,
                         F1 = 112, Key_A = 65;
}
