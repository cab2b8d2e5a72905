// The bitmap font: glyph setup, character map, wobble field and the drawing routines.
#include "render/VuxFont_u.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/MDX_u.h"

const char16_t Font_Charset[Font_Glyph_Count] = {
    0x0061, 0x00E1, 0x00E4, 0x0062, 0x0063, 0x010D, 0x0064, 0x010F, 0x0065, 0x00E9, 0x0031, 0x0032,
    0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x005B, 0x011B, 0x005D, 0x003B, 0x0027,
    0x005C, 0x002C, 0x002E, 0x002F, 0x007C, 0x003D, 0x003A, 0x00EB, 0x0022, 0x007C, 0x003C, 0x003E,
    0x003F, 0x002D, 0x0060, 0x0021, 0x0040, 0x0023, 0x0066, 0x0024, 0x0025, 0x005E, 0x0026, 0x002A,
    0x0028, 0x0029, 0x005F, 0x002B, 0x0067, 0x0068, 0x0069, 0x00ED, 0x006A, 0x006B, 0x006C, 0x013A,
    0x013E, 0x006D, 0x006E, 0x0148, 0x006F, 0x00F3, 0x00F4, 0x00F6, 0x0070, 0x0071, 0x0072, 0x0159,
    0x0155, 0x0073, 0x0161, 0x0074, 0x0165, 0x0075, 0x00FA, 0x016F, 0x00FC, 0x0076, 0x0077, 0x0078,
    0x0079, 0x00FD, 0x007A, 0x017E, 0x0041, 0x00C1, 0x00C4, 0x0042, 0x0043, 0x010C, 0x0044, 0x010E,
    0x0045, 0x011A, 0x00C9, 0x00CB, 0x0046, 0x0047, 0x0048, 0x0049, 0x00CD, 0x004A, 0x004B, 0x004C,
    0x0139, 0x013D, 0x004D, 0x004E, 0x0147, 0x004F, 0x00D3, 0x00D4, 0x00D6, 0x0050, 0x0051, 0x0052,
    0x0158, 0x0154, 0x0053, 0x0160, 0x0054, 0x0164, 0x0055, 0x00DA, 0x016E, 0x00DC, 0x0056, 0x0057,
    0x0058, 0x0059, 0x00DD, 0x005A, 0x017D, 0x0030, 0x0410, 0x0430, 0x0411, 0x0431, 0x0412, 0x0432,
    0x0413, 0x0433, 0x0414, 0x0434, 0x0415, 0x0435, 0x0401, 0x0451, 0x0416, 0x0436, 0x0417, 0x0437,
    0x0418, 0x0438, 0x0419, 0x0439, 0x041A, 0x043A, 0x041B, 0x043B, 0x041C, 0x043C, 0x041D, 0x043D,
    0x041E, 0x043E, 0x041F, 0x043F, 0x0420, 0x0440, 0x0421, 0x0441, 0x0422, 0x0442, 0x0423, 0x0443,
    0x0424, 0x0444, 0x0425, 0x0445, 0x0426, 0x0446, 0x0427, 0x0447, 0x0428, 0x0448, 0x0429, 0x0449,
    0x042A, 0x044A, 0x042B, 0x044B, 0x042C, 0x044C, 0x042D, 0x044D, 0x042E, 0x044E, 0x042F, 0x044F,
    0x00C0, 0x00E0, 0x00C8, 0x00E8, 0x00D9, 0x00F9, 0x00C2, 0x00E2, 0x00CA, 0x00EA, 0x00CE, 0x00EE,
    0x00DB, 0x00FB, 0x00CF, 0x00EF, 0x00C7, 0x00E7, 0x0152, 0x0153, 0x00D1, 0x00F1, 0x00A1, 0x00BF,
    0x0105, 0x0107, 0x0119, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017A, 0x017C, 0x0104, 0x0106, 0x0118,
    0x0141, 0x0143, 0x00D3, 0x015A, 0x0179, 0x017B, 0x00B0, 0x00A7, 0x00EC, 0x00CC, 0x00F2, 0x00D2,
};

TVuxFont* Font = nullptr;

namespace {

constexpr float Glyph_Overlap = 5;  // neighbouring glyph pictures overlap by this many pixels
constexpr float Line_Height = 40;
constexpr float First_Line_Height = 30;

// Keeps the low 24 bits and zeroes the top byte; Draw_Fx gives this colour to the corners that
// Fade turns off.
TColor Transparent(TColor C) { return C & 0x00FFFFFFu; }

}  // namespace

std::string Font_Glyph_File(int32_t Glyph) {
  Set_Err_Site(233001);
  char Name[32];
  // The %03d pads the number to three digits, so glyph 9 gives "Font\fnt010.png". Name has room to
  // spare for that.
  std::snprintf(Name, sizeof Name, "Font\\fnt%03d.png", static_cast<int>(Glyph + 1));
  return Name;
}

TVuxFont::TVuxFont() : TVuxFont(Font_Texture_Source) { Set_Err_Site(233002); }

TVuxFont::TVuxFont(TFont_Texture_Source* Source) {
  Set_Err_Site(233003);
  Build(Source);
}

void TVuxFont::Build_Wobble() {
  Set_Err_Site(233004);
  // Replays rely on the shared generator being re-seeded here and drawn exactly 8188 times.
  RandSeed = 5;
  for (TWobble& W : Wobble) {
    W.X_Upper = static_cast<float>(Random() * 24 - 12);
    W.Y_Upper = static_cast<float>(Random() * 24 - 12);
    W.X_Lower = static_cast<float>(Random() * 24 - 12);
    W.Y_Lower = static_cast<float>(Random() * 24 - 12);
  }
}

void TVuxFont::Build(TFont_Texture_Source* Source) {
  Set_Err_Site(233005);
  Build_Wobble();
  // The map has 65536 entries, so any char16_t indexes it directly with no range check. Codes
  // outside the charset get glyph 36.
  Char_Map = std::make_unique<uint16_t[]>(65536);
  for (int32_t C = 0; C < 65536; ++C) Char_Map[C] = Font_Unknown_Glyph;
  // A code listed twice keeps its later glyph.
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    Char_Map[Font_Charset[I]] = static_cast<uint16_t>(I);
  // All 300 slots are reset, but only the first 252 are filled. A glyph without a texture keeps
  // zero measures, and one whose Load fails keeps its texture but also keeps zero measures.
  Glyphs.fill(TFontGlyph());
  for (int32_t I = 0; I < Font_Glyph_Count; ++I) {
    TFontGlyph& G = Glyphs[I];
    G.Char = Font_Charset[I];
    G.Texture = Source ? Source->Find(Font_Glyph_File(I)) : nullptr;
    if (!G.Texture) continue;
    TGlyph_Measures M;
    if (!Source->Load(G.Texture, M)) continue;
    G.Width = static_cast<float>(M.Used_Width);
    // Rows are measured from the middle of the uncropped picture, so the drawing Y is the glyph's
    // vertical centre line. For example, Orig_Height 64 with bounds 10..50 gives Top -22 and
    // Bottom 18.
    G.Top = static_cast<float>(M.Bounds_Top - M.Orig_Height / 2.0L);
    G.Bottom = static_cast<float>(M.Bounds_Bottom - M.Orig_Height / 2.0L);
    for (int K = 0; K < 4; ++K) G.Corners[K] = M.Corners[K];
  }
}

void TVuxFont::Draw_Quad(TMyTexture* Texture, const TQuad_Corner (&Quad)[4]) {
  Set_Err_Site(233006);
  // Batch format 6: x, y, z (left as prefilled), colour, u, v.
  constexpr size_t Stride = 24;
  // Stride is six 4-byte values per vertex. Fits checks room for all four vertices of the fan
  // before any are written.
  uint8_t* Cursor = nullptr;
  if (!MDX || !MDX->Begin_Batch(false, true, true, Cursor)) return;
  // The buffer holds 32000 vertices; a quad that did not fit would only be unlocked.
  const bool Fits = MDX->Batch_End - Cursor >= static_cast<ptrdiff_t>(4 * Stride);
  if (Fits)
    for (const TQuad_Corner& C : Quad) Put_Textured_Vertex(Cursor, C.X, C.Y, C.Colour, C.U, C.V);
  // Flush_Batch runs on both paths after a successful Begin_Batch. It is given 2 when the four
  // vertices were written and 0 otherwise.
  MDX->Flush_Batch(Fits ? 2 : 0, gfx::TPrimitive::Triangle_Fan, Texture, nullptr, 0, nullptr, 0);
}

// A character without a picture still counts Width - 5. For example, "ab" with widths 20 and 22
// gives 15 + 17 = 32.
float TVuxFont::Text_Width(std::u16string_view Text) const {
  Set_Err_Site(233007);
  float W = 0;
  for (char16_t C : Text) {
    if (C == u' ')
      W += Font_Space_Width;
    else
      W += Glyphs[Char_Map[C]].Width - Glyph_Overlap;
  }
  return W;
}

void TVuxFont::Draw_Plain(std::u16string_view Text, TColor Colour, float X, float Y, float Scale) {
  Set_Err_Site(233008);
  // Quads collects this text's glyph quads and hands them to the renderer through the atlas or one
  // by one.
  TGlyph_Quads Quads(*this);
  float Pen = X;
  for (char16_t C : Text) {
    if (C == u' ') {
      Pen += Font_Space_Width * Scale;
      continue;
    }
    const int32_t Glyph = Char_Map[C];
    const TFontGlyph& G = Glyphs[Glyph];
    // A glyph without a texture is skipped and the pen does not move, unlike in Text_Width.
    if (!G.Texture) continue;
    const float Right = Pen + G.Width * Scale;
    const float Top = Y + G.Top * Scale;
    const float Bottom = Y + G.Bottom * Scale;
    const TQuad_Corner Quad[4] = {
        {Pen, Top, Colour, G.Corners[0].X, G.Corners[0].Y},
        {Right, Top, Colour, G.Corners[1].X, G.Corners[1].Y},
        {Right, Bottom, Colour, G.Corners[2].X, G.Corners[2].Y},
        {Pen, Bottom, Colour, G.Corners[3].X, G.Corners[3].Y},
    };
    Quads.Add(Glyph, Quad);
    // Neighbours overlap by 5 font units. At Scale 2, a glyph 20 wide draws 40 pixels but advances
    // the pen by only 30.
    Pen += (G.Width - Glyph_Overlap) * Scale;
  }
}

void TVuxFont::Draw_Text(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                         bool Centred) {
  Set_Err_Site(233009);
  // Centring subtracts half the scaled width. For example, width 32 at Scale 2 moves X left by 32.
  if (Centred) X -= Text_Width(Text) * Scale / 2;
  Draw_Plain(Text, Colour, X, Y, Scale);
}

TFloatPoint TVuxFont::Warp(TFloatPoint P) const {
  Set_Err_Site(233010);
  // Y is shifted by 10 and clamped to 0..32, and a NaN also becomes 0. E is the fraction of V/32,
  // so V = 32 gives E = 0, the same as the top. For example, Y = 6 gives V = 16 and E = 0.5.
  long double V = static_cast<long double>(P.Y) + 10;
  if (!(V >= 0)) V = 0;
  if (V > 32) V = 32;
  const long double Ev = V / 32;
  const long double E = Ev - std::truncl(Ev);
  // Column C truncates toward zero and H is made non-negative. For example, X = -40 gives Q =
  // -1.25, C = -1 and H = 0.75, which blends column -1 with column 0.
  long double Q = static_cast<long double>(P.X) / 32;
  if (!std::isfinite(Q)) Q = 0;
  const long double C = std::truncl(Q);
  long double H = Q - C;
  if (H < 0) H += 1;
  // The column wraps every 1024 columns, its sign following the column's.
  const int32_t I = static_cast<int32_t>(std::fmod(C, 1024.0L));
  const int32_t J = I + 1 > Font_Wobble_Half ? -Font_Wobble_Half : I + 1;
  const TWobble& A = Wobble_At(I);
  const TWobble& B = Wobble_At(J);
  // Dx and Dy blend the four corner offsets of the two neighbouring cells, upper against lower by
  // E and column against column by H. Every stored offset lies in -12..12, so the result does too.
  const long double Dx =
      ((1 - E) * A.X_Upper + E * A.X_Lower) * (1 - H) + H * ((1 - E) * B.X_Upper + E * B.X_Lower);
  const long double Dy =
      (1 - E) * ((1 - H) * A.Y_Upper + H * B.Y_Upper) + E * ((1 - H) * A.Y_Lower + H * B.Y_Lower);
  return TFloatPoint{static_cast<float>(Dx), static_cast<float>(Dy)};
}

void TVuxFont::Draw_Fx(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                       float Amp, float Phase, bool Centred, bool Flip_Y, int32_t Fade) {
  Set_Err_Site(233011);
  if (Centred) X -= Text_Width(Text) * Scale / 2;
  // Fade 2 clears the upper corners (K 0 and 1), fade 1 clears the lower ones, and any other value
  // leaves both in Colour.
  const TColor Upper_Colour = Fade == 2 ? Transparent(Colour) : Colour;
  const TColor Lower_Colour = Fade == 1 ? Transparent(Colour) : Colour;
  // The warp offset is multiplied by Scale times Amp. With Scale 2 and Amp 0.5, a corner moves at
  // most 12 pixels; Amp 0 draws the plain quad.
  const long double Offset_Scale = static_cast<long double>(Scale) * Amp;
  TGlyph_Quads Quads(*this);
  float Pen = X;
  for (char16_t C : Text) {
    if (C == u' ') {
      Pen += Font_Space_Width * Scale;
      continue;
    }
    const int32_t Glyph = Char_Map[C];
    const TFontGlyph& G = Glyphs[Glyph];
    if (!G.Texture) continue;
    // Corners upper-left, upper-right, lower-right, lower-left; the warp point mixes the scaled
    // pen with the glyph's unscaled width and height.
    const float Warp_X[4] = {Pen + Phase, Pen + G.Width + Phase, Pen + G.Width + Phase,
                             Pen + Phase};
    const float Glyph_Y[4] = {G.Top, G.Top, G.Bottom, G.Bottom};
    TQuad_Corner Quad[4];
    for (int K = 0; K < 4; ++K) {
      // Phase shifts the point where the field is sampled, so changing it between frames slides
      // the wobble along the text.
      const TFloatPoint D = Warp(TFloatPoint{Warp_X[K], Glyph_Y[K]});
      const long double Dx = D.X * Offset_Scale;
      const long double Dy = D.Y * Offset_Scale;
      const long double Left =
          (K == 1 || K == 2) ? static_cast<long double>(Pen) + G.Width * Scale : Pen;
      const long double Edge = static_cast<long double>(Glyph_Y[K]) * Scale;
      Quad[K].X = static_cast<float>(Left + Dx);
      // Flip_Y subtracts both the edge and the offset, mirroring the glyph about the line Y.
      Quad[K].Y = static_cast<float>(Flip_Y ? Y - Edge - Dy : Y + Edge + Dy);
      Quad[K].Colour = K < 2 ? Upper_Colour : Lower_Colour;
    }
    // Texture coordinates (U0,V0) (U1,V0) (U1,V1) (U0,V1).
    for (int K = 0; K < 4; ++K) {
      Quad[K].U = G.Corners[K].X;
      Quad[K].V = G.Corners[K].Y;
    }
    Quads.Add(Glyph, Quad);
    Pen += (G.Width - Glyph_Overlap) * Scale;
  }
}

void TVuxFont::Draw_Fx_No_Fade(std::u16string_view Text, TColor Colour, float X, float Y,
                               float Scale, float Amp, float Phase, bool Centred, bool Flip_Y) {
  Set_Err_Site(233012);
  Draw_Fx(Text, Colour, X, Y, Scale, Amp, Phase, Centred, Flip_Y, 0);
}

// For "ab  c~d", successive calls return "ab", " ", " ", "c", "\n", "d" and then "". Separators
// come back one at a time, so the empty result only ever means the end of the text.
std::u16string TVuxFont::Next_Token(std::u16string_view Text, size_t& Pos) {
  Set_Err_Site(233013);
  std::u16string Word;
  while (Pos < Text.size()) {
    const char16_t C = Text[Pos];
    if (C == u' ' || C == u'\n' || C == u'~') {
      if (!Word.empty()) break;  // the separator is left for the next call
      ++Pos;
      // "~" is a line break like a line feed, so it comes back as one.
      return C == u' ' ? u" " : u"\n";
    }
    Word += C;
    ++Pos;
  }
  return Word;
}

template <typename F>
float TVuxFont::Wrap(std::u16string_view Text, float X, float Y, float Scale, float Max_Width,
                     F&& Word_At) const {
  Set_Err_Site(233016);
  float Pen = X, Line_Y = Y, Height = 0;
  size_t Pos = 0;
  // Each break moves the pen back to X and adds 40 times Scale to both the line position and the
  // height.
  const auto New_Line = [&] {
    Pen = X;
    Line_Y += Line_Height * Scale;
    Height += Line_Height * Scale;
  };
  for (;;) {
    const std::u16string Token = Next_Token(Text, Pos);
    if (Token.empty()) break;
    if (Token == u" ") {
      // A space widens the line by 10 times Scale and is never tested against Max_Width.
      Pen += Text_Width(u" ") * Scale;
    } else if (Token == u"\n") {
      New_Line();
    } else {
      const float W = Text_Width(Token);
      // The test compares the word's right end with X + Max_Width. A word wider than Max_Width
      // breaks the line even when it begins one.
      if (static_cast<long double>(X) + Max_Width <
          static_cast<long double>(Pen) + static_cast<long double>(W) * Scale)
        New_Line();
      Word_At(Token, Pen, Line_Y);
      Pen += W * Scale;
      // The first word adds 30 times Scale only if nothing has been counted yet. So one line is 30
      // and two are 70 at Scale 1, but a text that starts with a line feed gets 40 and never the
      // 30.
      if (Height == 0) Height = First_Line_Height * Scale;
    }
  }
  return Height;
}

float TVuxFont::Draw_Wrapped(std::u16string_view Text, TColor Colour, float X, float Y, float Scale,
                             float Amp, float Phase, bool /*Reserved*/, bool Flip_Y,
                             float Max_Width) {
  Set_Err_Site(233014);
  return Wrap(Text, X, Y, Scale, Max_Width, [&](const std::u16string& Word, float Pen, float Line_Y) {
    // Every word is drawn uncentred with Fade 0, so the Reserved argument has no effect.
    Draw_Fx(Word, Colour, Pen, Line_Y, Scale, Amp, Phase, false, Flip_Y, 0);
  });
}

float TVuxFont::Wrapped_Height(std::u16string_view Text, float X, float Scale,
                               float Max_Width) const {
  Set_Err_Site(233015);
  // Y is given as 0 because only the height is returned. The layout is the same as Draw_Wrapped's
  // for equal X, Scale and Max_Width.
  return Wrap(Text, X, 0, Scale, Max_Width, [](const std::u16string&, float, float) {});
}
