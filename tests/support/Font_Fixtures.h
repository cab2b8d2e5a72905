// Fixtures for the bitmap font: a texture source with made-up glyph sizes and a sink that
// records every quad drawn.
#pragma once

#include <functional>
#include <vector>

#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Record_Writer.h"

// Glyph pictures of given sizes. Textures are handles into the source; glyphs listed in Missing
// have no texture, glyphs in Unloadable a texture whose picture does not load.
class TFake_Font_Source : public TFont_Texture_Source {
 public:
  // Measures of glyph i: Used_Width, Bounds_Top, Bounds_Bottom, Orig_Height.
  std::function<TGlyph_Measures(int32_t Glyph)> Measures = [](int32_t G) {
    TGlyph_Measures M;
    M.Used_Width = 12 + G % 7;
    M.Bounds_Top = 10 - G % 3;
    M.Bounds_Bottom = 36 + G % 4;
    M.Orig_Height = 48;
    M.Corners[0] = {0.0f, 0.0f};
    M.Corners[1] = {0.75f, 0.0f};
    M.Corners[2] = {0.75f, 0.5f};
    M.Corners[3] = {0.0f, 0.5f};
    return M;
  };
  std::vector<int32_t> Missing, Unloadable;
  std::vector<std::string> Names_Asked;

  TMyTexture* Find(const std::string& Name) override;
  bool Load(TMyTexture* Texture, TGlyph_Measures& M) override;
  // The glyph a texture handle stands for.
  int32_t Glyph_Of(const TMyTexture* Texture) const;

 private:
  char Handles[Font_Glyph_Count] = {};
};

struct TRecorded_Quad {
  TMyTexture* Texture = nullptr;
  TFont_Vertex V[4];
};

class TRecording_Sink : public TFont_Quad_Sink {
 public:
  void Draw_Quad(TMyTexture* Texture, const TFont_Vertex (&Quad)[4]) override {
    TRecorded_Quad Q;
    Q.Texture = Texture;
    for (int K = 0; K < 4; ++K) Q.V[K] = Quad[K];
    Quads.push_back(Q);
  }
  std::vector<TRecorded_Quad> Quads;
};

// The generated glyph pictures (DejaVu Sans), in an archive of a temporary program folder, listed
// in a texture library that becomes TexLib; the destructor puts TexLib back.
class TGlyph_Library_Fixture {
 public:
  TGlyph_Library_Fixture();
  ~TGlyph_Library_Fixture();
  TGlyph_Library_Fixture(const TGlyph_Library_Fixture&) = delete;
  TGlyph_Library_Fixture& operator=(const TGlyph_Library_Fixture&) = delete;

  TArchive_Fixture Archive;
  TTexLib Lib;

 private:
  TTexLib* Old_TexLib = nullptr;
};
