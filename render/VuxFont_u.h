// The bitmap font every text inside the game is drawn with: 252 glyph pictures from the texture
// library, a 65536-entry character map, and drawing as one textured quad per glyph, optionally
// warped through a fixed random wobble field, faded at the top or bottom edge, mirrored,
// centred or word-wrapped.
//
// Font units are pixels of a glyph texture; every drawing routine multiplies them by Scale.
// Positions are in the coordinates of the current view; the callers set it, and lighting off.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Declars.h"

class TMyTexture;
namespace gfx {
class TTexture;
}

inline constexpr int32_t Font_Glyph_Count = 252;
inline constexpr int32_t Font_Glyph_Slots = 300;
inline constexpr int32_t Font_Unknown_Glyph = 36;  // "?"
inline constexpr float Font_Space_Width = 10;
inline constexpr int32_t Font_Wobble_Half = 1023;  // the wobble field runs -1023 .. 1023

// The UTF-16 code of every glyph, in glyph order; glyph i is the picture "Font\fnt<i+1>.png".
extern const char16_t Font_Charset[Font_Glyph_Count];

// "Font\fnt001.png" .. "Font\fnt252.png" for glyph 0 .. 251.
std::string Font_Glyph_File(int32_t Glyph);

struct TFontGlyph {
  TMyTexture* Texture = nullptr;
  float Width = 0;            // the texture's used width in pixels
  float Top = 0, Bottom = 0;  // first and last opaque row, from the middle of the picture
  char16_t Char = 0;
  TFloatPoint Corners[4];  // texture coordinates: (U0,V0) (U1,V0) (U1,V1) (U0,V1)
};

// What a glyph's texture tells the font once it is loaded.
struct TGlyph_Measures {
  int32_t Used_Width = 0;
  int32_t Bounds_Top = 0, Bounds_Bottom = 0;  // of the picture, uncropped coordinates, inclusive
  int32_t Orig_Height = 0;                    // the picture's height before cropping
  TFloatPoint Corners[4];
};

// The texture library as the font sees it. The game's library serves it; tests give their own.
class TFont_Texture_Source {
 public:
  virtual ~TFont_Texture_Source() = default;
  // The texture for a name below the textures folder, with the library's fallbacks; nil only
  // when the library is empty.
  virtual TMyTexture* Find(const std::string& Name) = 0;
  // Makes sure the texture is loaded; false when its picture could not be loaded.
  virtual bool Load(TMyTexture* Texture, TGlyph_Measures& Measures) = 0;
};

// What a font built without arguments uses: the texture library (TexLib).
extern TFont_Texture_Source* Font_Texture_Source;

class TVuxFont {
 public:
  struct TWobble {
    float X_Upper = 0, Y_Upper = 0, X_Lower = 0, Y_Lower = 0;
  };

  // Builds the wobble field (re-seeding the shared generator with 5), the character map, and
  // the 252 glyphs, each loaded at once.
  TVuxFont();
  explicit TVuxFont(TFont_Texture_Source* Source);

  // Unscaled width: 10 per space, Width - 5 for every other character's glyph.
  float Text_Width(std::u16string_view Text) const;
  void Draw_Plain(std::u16string_view Text, TColor Colour, float X, float Y, float Scale);
  void Draw_Text(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                 bool Centred);
  // Fade 0: none; 1: the lower corners transparent; 2: the upper ones.
  void Draw_Fx(std::u16string_view Text, TColor Colour, float X, float Y, float Scale, float Amp,
               float Phase, bool Centred, bool Flip_Y, int32_t Fade);
  void Draw_Fx_No_Fade(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                       float Amp, float Phase, bool Centred, bool Flip_Y);
  // Word-wrapped at X + Max_Width; a line feed or "~" breaks the line. Returns the height.
  float Draw_Wrapped(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                     float Amp, float Phase, bool Reserved, bool Flip_Y, float Max_Width);
  // The height Draw_Wrapped would return for a text starting at X, drawing nothing.
  float Wrapped_Height(std::u16string_view Text, float X, float Scale, float Max_Width) const;

  // The wobble offset at P (font units): x and y.
  TFloatPoint Warp(TFloatPoint P) const;
  // The next word, a single " ", or a line feed for a line break (LF or "~"), starting at Pos;
  // empty at the end of the text.
  static std::u16string Next_Token(std::u16string_view Text, size_t& Pos);

  void Build_Wobble();
  const TWobble& Wobble_At(int32_t I) const {
    return Wobble[static_cast<size_t>(I + Font_Wobble_Half)];
  }

  std::array<TFontGlyph, Font_Glyph_Slots> Glyphs;
  std::unique_ptr<uint16_t[]> Char_Map;  // 65536 glyph indexes


  // Every glyph picture in one texture, made on the first draw on a device, so that a text is
  // drawn as one batch of quads; nil until then, and where the device cannot hand its textures
  // back (the glyphs are then drawn one by one, with the same pictures).
  struct TAtlas;
  const TAtlas* Atlas_Now();
  // Where the atlas holds glyph G (as made, without making it): the atlas's device texture and
  // the glyph's corners in it. False when there is no atlas or it does not hold the glyph.
  bool Atlas_Place(int32_t Glyph, const gfx::TTexture*& Texture,
                   std::array<TFloatPoint, 4>& Corners) const;

 private:
  friend class TGlyph_Quads;
  void Build(TFont_Texture_Source* Source);
  // The word-wrapping of Draw_Wrapped: Word_At(word, pen x, line y) for every word; the height.
  template <typename F>
  float Wrap(std::u16string_view Text, float X, float Y, float Scale, float Max_Width,
             F&& Word_At) const;
  // One glyph quad through the renderer: a textured, coloured batch of four vertices flushed
  // as a two-triangle fan. Nothing is drawn while the renderer has no device.
  struct TQuad_Corner {
    float X, Y;
    TColor Colour;
    float U, V;
  };
  static void Draw_Quad(TMyTexture* Texture, const TQuad_Corner (&Quad)[4]);
  std::array<TWobble, 2 * Font_Wobble_Half + 1> Wobble;
  std::shared_ptr<TAtlas> Atlas;  // made and read only in VuxFont_Atlas.cpp
  uint32_t Atlas_Device_Serial = 0;  // the device Atlas was made on (0: none tried)
};

// The glyph quads of one text on their way to the renderer: batched through the font's atlas, or
// drawn one by one, in the same order, where the atlas cannot serve.
class TGlyph_Quads {
 public:
  explicit TGlyph_Quads(TVuxFont& Font);
  ~TGlyph_Quads();
  TGlyph_Quads(const TGlyph_Quads&) = delete;
  TGlyph_Quads& operator=(const TGlyph_Quads&) = delete;
  void Add(int32_t Glyph, const TVuxFont::TQuad_Corner (&Quad)[4]);
  void Flush();

 private:
  static constexpr int32_t Max_Quads = 5333;  // what the renderer's quad indexes reach
  TVuxFont& Font;
  const TVuxFont::TAtlas* Atlas;
  uint8_t* Cursor = nullptr;
  int32_t Count = 0;
};

// The font of the current level, which every new level points here (Library_Font); nil before
// the first level and after its texture library has gone.
extern TVuxFont* Font;

// The font of the texture library TexLib (TTexLib::Glyph_Font); without a library, a font whose
// glyphs have no pictures (headless runs), which the program keeps.
TVuxFont& Library_Font();
