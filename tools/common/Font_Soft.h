// The bitmap font without a device: glyph pictures held in memory as a texture source, and a
// software canvas that draws the font's quads. For the tools and tests until the texture library
// and the renderer serve the font.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/VuxFont_u.h"
#include "tools/common/Rgba_Image.h"

class TImage_Font_Source : public TFont_Texture_Source {
 public:
  // Glyph i's picture becomes "Font\fnt<i+1>.png".
  explicit TImage_Font_Source(const std::vector<TRgba_Image>& Glyph_Pictures);
  void Add(const std::string& Name, const TRgba_Image& Picture);

  // The exact name, else the first picture (the library's last fallback); nil when empty.
  TMyTexture* Find(const std::string& Name) override;
  // The picture cropped to its opaque area grown by one pixel, as the game's loader crops.
  bool Load(TMyTexture* Texture, TGlyph_Measures& Measures) override;
  // The cropped picture a texture shows (after Load), or nil.
  const TRgba_Image* Cropped(const TMyTexture* Texture) const;

 private:
  struct TEntry {
    std::string Name;
    TRgba_Image Picture, Cropped;
    bool Loaded = false;
  };
  std::vector<std::unique_ptr<TEntry>> Entries;
  static TMyTexture* Handle(TEntry* E) { return reinterpret_cast<TMyTexture*>(E); }
  static TEntry* Entry(TMyTexture* T) { return reinterpret_cast<TEntry*>(T); }
};

// Draws glyph quads into an RGBA picture: two triangles per quad, texture sampled bilinearly,
// modulated by the vertex colours, blended by source alpha; texels of alpha 0 are never drawn.
class TSoft_Canvas : public TFont_Quad_Sink {
 public:
  TSoft_Canvas(int32_t Width, int32_t Height, TColor Background, const TImage_Font_Source& Source);
  void Draw_Quad(TMyTexture* Texture, const TFont_Vertex (&Quad)[4]) override;
  TRgba_Image Image;
  int32_t Quad_Count = 0;

 private:
  void Draw_Triangle(const TRgba_Image& Tex, const TFont_Vertex& A, const TFont_Vertex& B, const TFont_Vertex& C);
  const TImage_Font_Source& Source;
};
