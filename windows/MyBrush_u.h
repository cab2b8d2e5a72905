// The level editor's vertex-paint brush: one per level, holding the brush settings. Only the
// editor's overlay would draw it, and that overlay draws nothing in this program.
#pragma once

#include <cstdint>

#include "core/Declars.h"

class TLevel;

class TMyBrush {
 public:
  explicit TMyBrush(TLevel* Level) : Level(Level) { Set_Err_Site(611001); }

  TLevel* Level;
  float Radius = 70.0f;
  float Power = 10.0f;
  TColor Left_Color = Color_Black, Right_Color = Color_White;  // both opaque
  uint8_t Use_Left = 1;  // the left colour paints
  uint8_t Options = 0;   // option flags of the brush page
};
