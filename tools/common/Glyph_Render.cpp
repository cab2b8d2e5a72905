/*
 * Renders glyph pictures through a FreeType library and face held behind TImpl for the renderer's
 * lifetime. The constructor opens the face at the style's pixel size. Render rasterises one
 * character as a grey bitmap, places it on a canvas of the style's height with its baseline at
 * Style.Baseline, composites a dark outline around it and marks the advance box. Render_Charset
 * does this for each charset entry in order.
 */
#include "tools/common/Glyph_Render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/VuxFont_u.h"

struct TGlyph_Renderer::TImpl {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
};

TGlyph_Renderer::TGlyph_Renderer(const TGlyph_Style& S)
    : Impl(std::make_unique<TImpl>()), Style(S) {
  if (FT_Init_FreeType(&Impl->Library)) throw std::runtime_error("FreeType could not start");
  // If the face fails to open, the library is released here, because the destructor does not run
  // when a constructor throws.
  if (FT_New_Face(Impl->Library, Style.Font_File.c_str(), 0, &Impl->Face)) {
    FT_Done_FreeType(Impl->Library);
    throw std::runtime_error("cannot open font " + Style.Font_File);
  }
  FT_Set_Pixel_Sizes(Impl->Face, 0, static_cast<FT_UInt>(Style.Pixel_Size));
}

TGlyph_Renderer::~TGlyph_Renderer() {
  FT_Done_Face(Impl->Face);
  FT_Done_FreeType(Impl->Library);
}

TRgba_Image TGlyph_Renderer::Render(char32_t Code) const {
  FT_Face Face = Impl->Face;
  if (FT_Load_Char(Face, Code, FT_LOAD_RENDER) ||
      Face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    throw std::runtime_error("font has no picture for a character");
  const FT_Bitmap& Bm = Face->glyph->bitmap;
  const int32_t R = Style.Outline;
  // The advance is in 26.6 fixed point, and adding 32 before the shift rounds it to whole pixels:
  // 1000 becomes 1032 >> 6 = 16.
  const int32_t Advance = static_cast<int32_t>((Face->glyph->advance.x + 32) >> 6);
  // The pen origin sits right of the outline and the left spacer.
  const int32_t Origin = R + 1;
  const int32_t Ink_Left = std::max<int32_t>(0, Origin + Face->glyph->bitmap_left);
  const int32_t Ink_Top = Style.Baseline - Face->glyph->bitmap_top;
  // Right spacer: opaque extent Right + 1 wide, used width (with the loader's 1-pixel margin)
  // Right + 2, so the game advances by Right - 3 = the letter's advance + 1.
  const int32_t Right = Advance + 4;
  // The canvas must hold the spacer column Right and the ink plus the outline radius and a spare
  // column; with advance 16, Right is 20 and Width is at least 22.
  const int32_t Width =
      std::max<int32_t>(Right + 2, Ink_Left + static_cast<int32_t>(Bm.width) + R + 2);

  std::vector<float> Fill(static_cast<size_t>(Width) * Style.Canvas_Height, 0.0f);
  for (uint32_t Y = 0; Y < Bm.rows; ++Y)
    for (uint32_t X = 0; X < Bm.width; ++X) {
      const int32_t Cx = Ink_Left + static_cast<int32_t>(X), Cy = Ink_Top + static_cast<int32_t>(Y);
      if (Cx < 0 || Cy < 0 || Cx >= Width || Cy >= Style.Canvas_Height) continue;
      Fill[static_cast<size_t>(Cy) * Width + Cx] =
          Bm.buffer[static_cast<size_t>(Y) * Bm.pitch + X] / 255.0f;
    }
  // The outline: the fill spread over a disc of radius R with a soft rim.
  TRgba_Image Img(Width, Style.Canvas_Height);
  for (int32_t Y = 0; Y < Img.Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      float O = 0;
      // The outline value is the largest fill in the (2R+3)-wide square, weighted by how far the
      // offset lies inside radius R+1; with R = 2, an offset at distance 2.5 gets weight 0.5,
      // which gives a one-pixel soft rim.
      for (int32_t Dy = -R - 1; Dy <= R + 1; ++Dy)
        for (int32_t Dx = -R - 1; Dx <= R + 1; ++Dx) {
          const int32_t Sx = X + Dx, Sy = Y + Dy;
          if (Sx < 0 || Sy < 0 || Sx >= Width || Sy >= Img.Height) continue;
          const float Reach =
              std::clamp(R + 1.0f - std::sqrt(static_cast<float>(Dx * Dx + Dy * Dy)), 0.0f, 1.0f);
          O = std::max(O, Fill[static_cast<size_t>(Sy) * Width + Sx] * Reach);
        }
      const float F = Fill[static_cast<size_t>(Y) * Width + X];
      // The fill is laid over the outline: alpha is F + O(1-F), and grey mixes 255 for fill with
      // 30 for outline by their alpha shares.
      const float A = F + O * (1 - F);
      uint8_t* P = Img.At(X, Y);
      if (A <= 0) continue;
      const float Grey = (255 * F + 30 * O * (1 - F)) / A;
      P[0] = P[1] = P[2] = static_cast<uint8_t>(std::lround(Grey));
      P[3] = static_cast<uint8_t>(std::lround(A * 255));
    }
  // A pixel gets alpha 1 only if it is otherwise clear, so any ink or outline on the baseline at
  // these columns is left as drawn.
  for (int32_t X : {0, Right}) {
    uint8_t* P = Img.At(X, Style.Baseline);
    if (P[3] == 0) P[3] = 1;
  }
  return Img;
}

std::vector<TRgba_Image> TGlyph_Renderer::Render_Charset() const {
  std::vector<TRgba_Image> Out;
  Out.reserve(Font_Glyph_Count);
  for (int32_t I = 0; I < Font_Glyph_Count; ++I) Out.push_back(Render(Font_Charset[I]));
  return Out;
}
