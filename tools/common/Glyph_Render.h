// Renders the bitmap font's glyph pictures from a TrueType font through FreeType: white letters
// with a soft dark outline on a transparent canvas, one picture per glyph of the font's charset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/common/Rgba_Image.h"

struct TGlyph_Style {
  std::string Font_File = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  int32_t Pixel_Size = 28;     // em size in pixels
  int32_t Canvas_Height = 48;  // the same for every glyph, so their rows line up
  int32_t Baseline = 32;       // row of the baseline
  int32_t Outline = 2;         // outline radius in pixels
};

class TGlyph_Renderer {
 public:
  // Throws std::runtime_error when FreeType cannot open the font.
  explicit TGlyph_Renderer(const TGlyph_Style& Style = TGlyph_Style());
  ~TGlyph_Renderer();
  TGlyph_Renderer(const TGlyph_Renderer&) = delete;
  TGlyph_Renderer& operator=(const TGlyph_Renderer&) = delete;

  // The picture of one character. The game measures a glyph by its opaque extent (advance =
  // that width + 2 - 5), so two faint spacer pixels on the baseline mark the letter's advance
  // box; they are too faint to be seen.
  TRgba_Image Render(char32_t Code) const;
  // Glyph i shows Font_Charset[i]; 252 pictures.
  std::vector<TRgba_Image> Render_Charset() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
  TGlyph_Style Style;
};
