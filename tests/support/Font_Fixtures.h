// Fixtures for the bitmap font: a texture source with made-up glyph sizes, the renderer on the
// recording fake device reading the font's quads back out of its batches, and the generated
// glyphs in a texture library.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Gfx_Fake.h"

#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Record_Writer.h"

// Glyph pictures of given sizes, each glyph its own texture; glyphs listed in Missing have no
// texture, glyphs in Unloadable a texture whose picture does not load. While the renderer has a
// device, a loaded glyph texture gets a 1 x 1 device texture, so that draws tell glyphs apart.
class TFake_Font_Source : public TFont_Texture_Source {
 public:
  TFake_Font_Source();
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
  // The glyph a texture, or the device texture of one, stands for; -1 for none.
  int32_t Glyph_Of(const TMyTexture* Texture) const;
  int32_t Glyph_Of(const gfx::TTexture* Texture) const;

 private:
  std::vector<std::unique_ptr<TMyTexture>> Textures;
};

// One corner of a recorded glyph quad.
struct TRecorded_Vertex {
  float X = 0, Y = 0;
  uint32_t Colour = 0;
  float U = 0, V = 0;
};

struct TRecorded_Quad {
  const gfx::TTexture* Texture = nullptr;  // the device texture drawn with
  TRecorded_Vertex V[4];
};

// The program's renderer MDX on the recording fake device (800 x 600), keeping every draw; the
// destructor takes the device away again.
class TFont_Quad_Recorder {
 public:
  TFont_Quad_Recorder();
  ~TFont_Quad_Recorder();
  TFont_Quad_Recorder(const TFont_Quad_Recorder&) = delete;
  TFont_Quad_Recorder& operator=(const TFont_Quad_Recorder&) = delete;

  // The quads Font drew since the last Clear, each with its glyph's own texture and texture
  // coordinates. Every draw must be font quads: batch format position, colour and texture
  // coordinates, either one glyph as two triangles of a fan, or glyphs of the font's atlas as
  // indexed triangles (0, 1, 2) and (0, 2, 3) of four vertices each; any other draw fails the
  // test. Batched counts the draws that held more than one quad.
  std::vector<TRecorded_Quad> Quads(const TVuxFont& Font, int32_t* Batched = nullptr) const;
  void Clear();
  gfx::TFake_Device* Device() const;

  std::shared_ptr<gfx::TFake_Log> Log;
};

// The generated glyph pictures (DejaVu Sans), in an archive of a temporary program folder, listed
// in the game's texture library made over it (TTexLib_Scope), TexLib until the fixture goes.
class TGlyph_Library_Fixture {
 public:
  TGlyph_Library_Fixture();
  TGlyph_Library_Fixture(const TGlyph_Library_Fixture&) = delete;
  TGlyph_Library_Fixture& operator=(const TGlyph_Library_Fixture&) = delete;

  TTexLib& Lib() { return Textures->Lib; }

  TArchive_Fixture Archive;

 private:
  std::unique_ptr<TTexLib_Scope> Textures;  // made once the archive is in place
};
