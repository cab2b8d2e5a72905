// A sample frame of text: a centred title, a centred wobbling line and a word-wrapped paragraph
// with a "~" line break, centred as a block, in Slovak, Czech, Polish and German.
#pragma once

#include "render/VuxFont_u.h"

struct TText_Scene {
  static constexpr int32_t Width = 800, Height = 420;
  static constexpr float Title_X = 400, Title_Y = 40, Title_Scale = 1;
  static constexpr float Line_X = 400, Line_Y = 100, Line_Scale = 0.9f, Line_Amp = 0.4f,
                         Line_Phase = 0;
  static constexpr float Block_Width = 560, Block_X = (Width - Block_Width) / 2, Block_Y = 170;
  static constexpr float Block_Scale = 0.8f;
  static constexpr TColor Title_Colour = 0xFFFFFFC8, Line_Colour = 0xFFA7DC50,
                          Block_Colour = 0xFFB4BECD;
  static const char16_t* const Title;
  static const char16_t* const Line;
  static const char16_t* const Block;
};

// Draws the scene; returns the paragraph's height.
float Draw_Text_Scene(TVuxFont& Font);
