// Drawing the bitmap font without a device: a software canvas that takes the font's quads and
// paints them from the glyph textures' pictures. For tools and tests until the renderer serves
// the font.
#pragma once

#include "render/VuxFont_u.h"
#include "tools/common/Rgba_Image.h"

// Two triangles per quad, texture sampled bilinearly from the texture's picture (texture
// coordinates as the library sets them up), modulated by the vertex colours, blended by source
// alpha; texels of alpha 0 are never drawn.
class TSoft_Canvas : public TFont_Quad_Sink {
 public:
  TSoft_Canvas(int32_t Width, int32_t Height, TColor Background);
  void Draw_Quad(TMyTexture* Texture, const TFont_Vertex (&Quad)[4]) override;
  TRgba_Image Image;
  int32_t Quad_Count = 0;
};
