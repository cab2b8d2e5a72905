/*
 * Unit tests for the text font. They cover how it builds its glyph table and character map from a
 * font source, the wobble field its constructor fills from RandSeed and the warp that samples it,
 * and how plain, effect and wrapped drawing turn text into quads. Drawing is checked through a
 * quad recorder, whose quads are compared corner by corner with positions worked out from each
 * glyph's Width, Top and Bottom: a glyph advances by its width less 5 and a space by 10, both
 * times the scale. Later tests tie a font to the texture library it was built from and check that
 * a text goes out as one atlas batch.
 */
#include "render/VuxFont_u.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Font_Fixtures.h"
#include "tools/common/Text_Scene.h"

namespace {

constexpr TColor White = 0xFFFFFFFF;

// Every glyph 20 wide (advance 15), rows 14 .. 34 of a 48-high picture: Top -10, Bottom 10.
TFake_Font_Source Uniform_Source() {
  TFake_Font_Source S;
  S.Measures = [](int32_t) {
    TGlyph_Measures M;
    M.Used_Width = 20;
    M.Bounds_Top = 14;
    M.Bounds_Bottom = 34;
    M.Orig_Height = 48;
    // The corners span the whole texture as upper-left, upper-right, lower-right, lower-left, the
    // same order in which a recorded quad lists its vertices and their U, V.
    M.Corners[0] = {0, 0};
    M.Corners[1] = {1, 0};
    M.Corners[2] = {1, 1};
    M.Corners[3] = {0, 1};
    return M;
  };
  return S;
}

// A fake source with glyph 7 missing and glyph 8 present but unloadable. The font asks for 252
// file names in order. The map sends every character without a glyph of its own (here a CJK
// ideograph, '~', '{', a line feed and 0xFFFF) to glyph 36, the one '?' maps to.
TEST(VuxFont, GlyphSetupAndCharacterMap) {
  TFake_Font_Source Source;
  Source.Missing = {7};
  Source.Unloadable = {8};
  TVuxFont F(&Source);
  ASSERT_EQ(Source.Names_Asked.size(), 252u);
  EXPECT_EQ(Source.Names_Asked[0], "Font\\fnt001.png");
  EXPECT_EQ(Source.Names_Asked[251], "Font\\fnt252.png");
  const struct {
    char16_t C;
    int Glyph;
  } Map[] = {{u'a', 0},   {u'?', 36},    {u'|', 33},    {0x00F3, 233}, {0x00D3, 242}, {u'0', 137},
             {u'Z', 135}, {0x0416, 152}, {0x00D2, 251}, {0x4E00, 36},  {u'~', 36},    {u'{', 36},
             {u'\n', 36}, {0xFFFF, 36},  {0x0142, 231}, {0x010D, 5}};
  for (const auto& M : Map) EXPECT_EQ(F.Char_Map[M.C], M.Glyph) << std::hex << int(M.C);
  // Glyph 3 ("b"): width 12 + 3 % 7, Top = (10 - 0) - 24, Bottom = (36 + 3) - 24.
  EXPECT_EQ(F.Glyphs[3].Char, u'b');
  EXPECT_EQ(F.Glyphs[3].Width, 15);
  EXPECT_EQ(F.Glyphs[3].Top, -14);
  EXPECT_EQ(F.Glyphs[3].Bottom, 15);
  EXPECT_EQ(F.Glyphs[3].Corners[2].X, 0.75f);
  // A missing file leaves no texture, while an unloadable one keeps its texture with all measures
  // left at 0. Index 252, one past the last file name, has no texture.
  EXPECT_EQ(F.Glyphs[7].Texture, nullptr);
  EXPECT_NE(F.Glyphs[8].Texture, nullptr);
  EXPECT_EQ(F.Glyphs[8].Width, 0);
  EXPECT_EQ(F.Glyphs[8].Top, 0);
  EXPECT_EQ(F.Glyphs[252].Texture, nullptr);
  // Without a device nothing is drawn, and the layout still answers.
  EXPECT_EQ(MDX->Device, nullptr);
  // "a~b" lays out as two lines, so the returned height is 30 for the first line plus 40 for the
  // break: 70.
  EXPECT_FLOAT_EQ(F.Draw_Wrapped(u"a~b", White, 0, 0, 1, 1, 0, false, false, 100), 70);
}

// Building a font sets RandSeed to 5 and leaves it after the 8188th draw, so fonts built after
// seeds 12345 and 999 hold the same field.
TEST(VuxFont, WobbleFieldIsTheSameOnEveryBuild) {
  RandSeed = 12345;
  TVuxFont A(nullptr);
  const uint32_t After = RandSeed;
  // The field is 8188 draws from seed 5.
  uint32_t Seed = 5;
  std::vector<float> Expect;
  // 2047 entries (indices -1023 to 1023) of four floats each give 8188 draws. Each 32-bit state,
  // wrapping mod 2^32, is scaled by 2^-32 into [0, 1) and mapped to [-12, 12).
  for (int I = 0; I < 8188; ++I) {
    Seed = Seed * 134775813u + 1u;
    Expect.push_back(static_cast<float>(static_cast<long double>(Seed) * 0x1p-32L * 24 - 12));
  }
  EXPECT_EQ(After, Seed);
  for (int I = -1023; I <= 1023; ++I) {
    const auto& W = A.Wobble_At(I);
    const size_t K = static_cast<size_t>(I + 1023) * 4;
    ASSERT_EQ(W.X_Upper, Expect[K]) << I;
    ASSERT_EQ(W.Y_Upper, Expect[K + 1]) << I;
    ASSERT_EQ(W.X_Lower, Expect[K + 2]) << I;
    ASSERT_EQ(W.Y_Lower, Expect[K + 3]) << I;
  }
  RandSeed = 999;
  TVuxFont B(nullptr);
  // The 16 bytes are the four floats of an entry, compared bit for bit.
  for (int I = -1023; I <= 1023; ++I)
    ASSERT_EQ(std::memcmp(&A.Wobble_At(I), &B.Wobble_At(I), 16), 0);
}

// The field is read in 32-wide columns and a 32-high band starting at y -10. y -10 gives a
// column's upper values, y 6 the mix half way to its lower ones, and y 22 wraps back to the upper
// values. Column 1024 repeats column 0, the last column's far half blends into index -1023, and a
// NaN point reads entry 0.
TEST(VuxFont, WarpInterpolatesTheField) {
  TVuxFont F(nullptr);
  auto W = [&](int I) { return F.Wobble_At(I); };
  const auto Mix = [](float A, float B, long double T) {
    return static_cast<float>(A * (1 - T) + B * T);
  };
  const struct {
    const char* Name;
    TFloatPoint P;
    float Dx, Dy;
  } Cases[] = {
      {"column start, upper edge", {0, -10}, W(0).X_Upper, W(0).Y_Upper},
      {"above the field clamps to the upper edge", {64, -50}, W(2).X_Upper, W(2).Y_Upper},
      {"y 22 wraps to the upper values", {64, 22}, W(2).X_Upper, W(2).Y_Upper},
      {"half way down",
       {32, 6},
       Mix(W(1).X_Upper, W(1).X_Lower, 0.5L),
       Mix(W(1).Y_Upper, W(1).Y_Lower, 0.5L)},
      {"last column meets the first",
       {32 * 1023 + 16, -10},
       Mix(W(1023).X_Upper, W(-1023).X_Upper, 0.5L),
       Mix(W(1023).Y_Upper, W(-1023).Y_Upper, 0.5L)},
      {"columns repeat every 1024", {32 * 1024, -10}, W(0).X_Upper, W(0).Y_Upper},
      {"negative x",
       {-40, -10},
       Mix(W(-1).X_Upper, W(0).X_Upper, 0.75L),
       Mix(W(-1).Y_Upper, W(0).Y_Upper, 0.75L)},
      {"not a number", {NAN, NAN}, W(0).X_Upper, W(0).Y_Upper},
  };
  for (const auto& C : Cases) {
    const TFloatPoint D = F.Warp(C.P);
    EXPECT_FLOAT_EQ(D.X, C.Dx) << C.Name;
    EXPECT_FLOAT_EQ(D.Y, C.Dy) << C.Name;
  }
}

// Glyph 3 ('b') is missing, so its width is 0. It still adds 0 - 5 to Text_Width, yet Draw_Plain
// emits no quad for it and leaves the pen where it was.
TEST(VuxFont, PlainQuadsAndWidths) {
  TFont_Quad_Recorder Recorder;
  TFake_Font_Source Source;
  Source.Missing = {3};  // "b"
  TVuxFont F(&Source);
  const float Wa = F.Glyphs[0].Width, Wc = F.Glyphs[4].Width, Wq = F.Glyphs[36].Width;
  EXPECT_EQ(F.Text_Width(u"a c"), (Wa - 5) + 10 + (Wc - 5));
  EXPECT_EQ(F.Text_Width(u"\x4E00"), Wq - 5);
  EXPECT_EQ(F.Text_Width(u"b"), -5);  // a glyph without texture still counts
  F.Draw_Plain(u"ab c\x4E00", 0x80102030, 100, 50, 2);
  const std::vector<TRecorded_Quad> Quads = Recorder.Quads(F);
  ASSERT_EQ(Quads.size(), 3u);  // "b" draws nothing and does not advance
  // At scale 2 the pen first moves (Wa - 5) * 2 past 'a', the space adds 10 * 2 = 20, and 'c' adds
  // (Wc - 5) * 2. The CJK ideograph draws as glyph 36.
  const float Xs[3] = {100, 100 + (Wa - 5) * 2 + 20, 100 + (Wa - 5) * 2 + 20 + (Wc - 5) * 2};
  const int Glyph[3] = {0, 4, 36};
  for (int Q = 0; Q < 3; ++Q) {
    const TFontGlyph& G = F.Glyphs[Glyph[Q]];
    const TRecorded_Quad& R = Quads[Q];
    EXPECT_EQ(Source.Glyph_Of(R.Texture), Glyph[Q]);
    EXPECT_FLOAT_EQ(R.V[0].X, Xs[Q]);
    EXPECT_FLOAT_EQ(R.V[1].X, Xs[Q] + G.Width * 2);
    EXPECT_FLOAT_EQ(R.V[2].X, Xs[Q] + G.Width * 2);
    EXPECT_FLOAT_EQ(R.V[3].X, Xs[Q]);
    EXPECT_FLOAT_EQ(R.V[0].Y, 50 + G.Top * 2);
    EXPECT_FLOAT_EQ(R.V[2].Y, 50 + G.Bottom * 2);
    for (int K = 0; K < 4; ++K) {
      EXPECT_EQ(R.V[K].Colour, 0x80102030u);
      EXPECT_EQ(R.V[K].U, G.Corners[K].X);
      EXPECT_EQ(R.V[K].V, G.Corners[K].Y);
    }
  }
  Recorder.Clear();
  // Centred drawing starts half the scaled width left of x: 300 - Text_Width * 0.5 / 2.
  F.Draw_Text(u"ac", White, 300, 0, 0.5f, true);
  EXPECT_FLOAT_EQ(Recorder.Quads(F).at(0).V[0].X, 300 - F.Text_Width(u"ac") * 0.5f / 2);
}

// With amplitude 0, Draw_Fx must lay out exactly as Draw_Text does. "wave ok" gives six quads
// because the space draws none.
TEST(VuxFont, EffectsFadeMirrorAndFlatAmplitude) {
  TFont_Quad_Recorder Recorder;
  TFake_Font_Source Source;
  TVuxFont F(&Source);
  const auto Drawn = [&](const std::function<void()>& Draw) {
    Recorder.Clear();
    Draw();
    return Recorder.Quads(F);
  };
  const auto Plain = Drawn([&] { F.Draw_Text(u"wave ok", White, 200, 80, 1.5f, true); });
  const auto Flat =
      Drawn([&] { F.Draw_Fx(u"wave ok", White, 200, 80, 1.5f, 0, 123, true, false, 0); });
  ASSERT_EQ(Plain.size(), 6u);
  ASSERT_EQ(Plain.size(), Flat.size());
  for (size_t Q = 0; Q < Plain.size(); ++Q)
    for (int K = 0; K < 4; ++K) {
      EXPECT_FLOAT_EQ(Flat[Q].V[K].X, Plain[Q].V[K].X);
      EXPECT_FLOAT_EQ(Flat[Q].V[K].Y, Plain[Q].V[K].Y);
    }
  // With amplitude each corner moves by the warp of its point times Scale * Amp.
  const auto Fx = Drawn([&] { F.Draw_Fx(u"ok", White, 40, 300, 2, 0.5f, 7, false, false, 0); });
  const TFontGlyph& O = F.Glyphs[F.Char_Map[u'o']];
  // The warp is read at the glyph's unscaled corner offset from x plus the phase 7, while the
  // corner itself sits at its scaled place. Scale * Amp is 2 * 0.5 = 1, so the warp is added
  // unchanged.
  const TFloatPoint D0 = F.Warp({40 + 7, O.Top});
  const TFloatPoint D2 = F.Warp({40 + O.Width + 7, O.Bottom});
  EXPECT_FLOAT_EQ(Fx.at(0).V[0].X, 40 + D0.X * 1.0f);
  EXPECT_FLOAT_EQ(Fx[0].V[0].Y, 300 + O.Top * 2 + D0.Y * 1.0f);
  EXPECT_FLOAT_EQ(Fx[0].V[2].X, 40 + O.Width * 2 + D2.X);
  EXPECT_FLOAT_EQ(Fx[0].V[2].Y, 300 + O.Bottom * 2 + D2.Y);
  // Growing phase ripples the glyphs.
  const auto Later =
      Drawn([&] { F.Draw_Fx(u"ok", White, 40, 300, 2, 0.5f, 30, false, false, 0); });
  // Phase 30 instead of 7 reads the field at other x, so the same corner lands elsewhere.
  EXPECT_NE(Later.at(0).V[0].X, Fx[0].V[0].X);
  // Fades and mirroring.
  const struct {
    int Fade;
    bool Flip;
  } Modes[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}};
  // Fade 1 takes the lower corners' alpha to zero and fade 2 the upper ones', keeping RGB:
  // 0xC0FFEE11 becomes 0x00FFEE11. Flip mirrors each edge about y, so Top lands at 100 - Top.
  for (const auto& M : Modes) {
    const auto S =
        Drawn([&] { F.Draw_Fx(u"o", 0xC0FFEE11, 10, 100, 1, 0, 0, false, M.Flip, M.Fade); });
    const TRecorded_Quad& R = S.at(0);
    for (int K = 0; K < 4; ++K) {
      const bool Upper = K < 2;
      const bool Faded = (M.Fade == 2 && Upper) || (M.Fade == 1 && !Upper);
      EXPECT_EQ(R.V[K].Colour, Faded ? 0x00FFEE11u : 0xC0FFEE11u) << M.Fade << " " << K;
      const float Edge = Upper ? O.Top : O.Bottom;
      EXPECT_FLOAT_EQ(R.V[K].Y, M.Flip ? 100 - Edge : 100 + Edge);
    }
  }
}

// '~' and a line feed both become a "\n" token, and each space is a token of its own. Any other
// character, a carriage return too, stays inside its word. An empty token marks the end, which is
// why the loop stops on it.
TEST(VuxFont, Tokens) {
  const struct {
    std::u16string Text;
    std::vector<std::u16string> Tokens;
  } Cases[] = {
      {u"", {}},
      {u"A~B", {u"A", u"\n", u"B"}},
      {u"A\nB", {u"A", u"\n", u"B"}},
      {u"ab  cd", {u"ab", u" ", u" ", u"cd"}},
      {u"~~x ", {u"\n", u"\n", u"x", u" "}},
      {u"a\rb", {u"a\rb"}},
  };
  for (const auto& C : Cases) {
    std::vector<std::u16string> Got;
    size_t Pos = 0;
    for (std::u16string T; !(T = TVuxFont::Next_Token(C.Text, Pos)).empty();) Got.push_back(T);
    EXPECT_EQ(Got, C.Tokens);
  }
}

// Uniform glyphs: advance 15, space 10, Top -10. Upper-left corners of every quad; measuring the
// wrapped height gives the drawn height and draws nothing.
TEST(VuxFont, WrappingTable) {
  // Quads are drawn at y 50, so a first-line glyph's upper edge is 50 + Top * Scale: 40 at scale
  // 1, 30 at scale 2. Each later line adds 40 * Scale.
  TFont_Quad_Recorder Recorder;
  TFake_Font_Source Source = Uniform_Source();
  TVuxFont F(&Source);
  const struct {
    const char* Name;
    std::u16string Text;
    float Scale, Max_Width, Height;
    std::vector<TFloatPoint> Corners;
  } Cases[] = {
      {"one word", u"abc", 1, 500, 30, {{100, 40}, {115, 40}, {130, 40}}},
      {"one word scaled", u"ab", 2, 500, 60, {{100, 30}, {130, 30}}},
      {"tilde breaks", u"A~B", 1, 500, 70, {{100, 40}, {100, 80}}},
      {"line feed breaks", u"A\nB", 0.5f, 500, 35, {{100, 45}, {100, 65}}},
      {"leading line feed", u"\nA", 1, 500, 40, {{100, 80}}},
      {"words fill a line", u"ab cd", 1, 70, 30, {{100, 40}, {115, 40}, {140, 40}, {155, 40}}},
      {"next word wraps", u"ab cd", 1, 69, 70, {{100, 40}, {115, 40}, {100, 80}, {115, 80}}},
      {"space before a wrapped word",
       u"ab  cd",
       1,
       79,
       70,
       {{100, 40}, {115, 40}, {100, 80}, {115, 80}}},
      {"first word too wide", u"abcd", 1, 50, 40, {{100, 80}, {115, 80}, {130, 80}, {145, 80}}},
      {"empty", u"", 1, 500, 0, {}},
  };
  // In "words fill a line", 'ab', a space and 'cd' need 30 + 10 + 30 = 70, which fits a width of
  // 70 but not 69. With two spaces, both spaces stay on the first line and 'cd' still starts at
  // the left edge. A word wider than the width moves down even when it is the text's first.
  for (const auto& C : Cases) {
    Recorder.Clear();
    // Wrapped_Height must agree with the height Draw_Wrapped returns, and must emit no quads.
    EXPECT_FLOAT_EQ(F.Wrapped_Height(C.Text, 100, C.Scale, C.Max_Width), C.Height) << C.Name;
    EXPECT_TRUE(Recorder.Quads(F).empty()) << C.Name << ": measuring draws nothing";
    EXPECT_FLOAT_EQ(
        F.Draw_Wrapped(C.Text, White, 100, 50, C.Scale, 0, 0, false, false, C.Max_Width), C.Height)
        << C.Name;
    const std::vector<TRecorded_Quad> Quads = Recorder.Quads(F);
    ASSERT_EQ(Quads.size(), C.Corners.size()) << C.Name;
    for (size_t Q = 0; Q < C.Corners.size(); ++Q) {
      EXPECT_FLOAT_EQ(Quads[Q].V[0].X, C.Corners[Q].X) << C.Name << " " << Q;
      EXPECT_FLOAT_EQ(Quads[Q].V[0].Y, C.Corners[Q].Y) << C.Name << " " << Q;
    }
  }
}

// The sample frame drawn with the generated glyphs: every quad lies where the layout puts it.
TEST(VuxFont, GeneratedGlyphsSceneLayout) {
  // Draw_Text_Scene draws a centred title, a wobbling line and a wrapped paragraph, in that order;
  // Q walks the recorded quads through all three.
  TFont_Quad_Recorder Recorder;
  TGlyph_Library_Fixture Glyphs;
  TVuxFont F;
  for (int I = 0; I < Font_Glyph_Count; ++I) {
    ASSERT_NE(F.Glyphs[I].Texture, nullptr) << I;
    EXPECT_EQ(F.Glyphs[I].Texture->Name, Font_Glyph_File(I));
    ASSERT_GT(F.Glyphs[I].Width, 5) << I;
    // Every picture is 48 high: Top and Bottom lie within its half height of the middle.
    EXPECT_LT(F.Glyphs[I].Top, F.Glyphs[I].Bottom) << I;
    EXPECT_GE(F.Glyphs[I].Top, -24) << I;
    EXPECT_LE(F.Glyphs[I].Bottom, 24) << I;
  }
  const float Height = Draw_Text_Scene(F);
  const std::vector<TRecorded_Quad> Quads = Recorder.Quads(F);

  using S = TText_Scene;
  size_t Q = 0;
  const auto Glyph_Of = [&](char16_t C) -> const TFontGlyph& { return F.Glyphs[F.Char_Map[C]]; };
  // The title, centred: its pen runs from the centre less half the width to the centre plus it.
  float Pen = S::Title_X - F.Text_Width(S::Title) * S::Title_Scale / 2;
  for (const char16_t* C = S::Title; *C; ++C) {
    if (*C == u' ') {
      Pen += 10 * S::Title_Scale;
      continue;
    }
    const TFontGlyph& G = Glyph_Of(*C);
    ASSERT_NE(F.Char_Map[*C], Font_Unknown_Glyph) << int(*C);
    EXPECT_EQ(Quads[Q].Texture, G.Texture->Texture.get());
    EXPECT_FLOAT_EQ(Quads[Q].V[0].X, Pen);
    EXPECT_FLOAT_EQ(Quads[Q].V[0].Y, S::Title_Y + G.Top * S::Title_Scale);
    Pen += (G.Width - 5) * S::Title_Scale;
    ++Q;
  }
  // The summed advances and spaces reach the centre plus half the width, up to float rounding.
  EXPECT_NEAR(Pen, S::Title_X + F.Text_Width(S::Title) * S::Title_Scale / 2, 1e-3);
  // The wobbling line: one quad per glyph, each within the wobble's reach of its flat place.
  Pen = S::Line_X - F.Text_Width(S::Line) * S::Line_Scale / 2;
  // Field values lie in [-12, 12), and the warp is scaled by Scale * Amp, so a corner stays within
  // 12 * Scale * Amp of its flat place.
  const float Reach = 12 * S::Line_Scale * S::Line_Amp + 1e-3f;
  for (const char16_t* C = S::Line; *C; ++C) {
    if (*C == u' ') {
      Pen += 10 * S::Line_Scale;
      continue;
    }
    const TFontGlyph& G = Glyph_Of(*C);
    ASSERT_NE(F.Char_Map[*C], Font_Unknown_Glyph) << int(*C);
    EXPECT_NEAR(Quads[Q].V[0].X, Pen, Reach);
    // V[3] is the lower-left corner, so its y checks Bottom.
    EXPECT_NEAR(Quads[Q].V[3].Y, S::Line_Y + G.Bottom * S::Line_Scale, Reach);
    Pen += (G.Width - 5) * S::Line_Scale;
    ++Q;
  }
  // The paragraph: lines start at the block's left edge, 40 * Scale apart; within a line each
  // glyph follows the last; every word that starts a line would not have fitted on the line
  // before, and no word runs past the block's right edge.
  const float Left = S::Block_X, Right = S::Block_X + S::Block_Width, Sc = S::Block_Scale;
  // Line counts all line breaks; Forced_Breaks counts those that come from '~' or a line feed.
  int Line = 0, Forced_Breaks = 0;
  Pen = Left;
  std::u16string_view Block = S::Block;
  size_t Pos = 0;
  for (std::u16string T; !(T = TVuxFont::Next_Token(Block, Pos)).empty();) {
    if (T == u" ") {
      Pen += 10 * Sc;
      continue;
    }
    if (T == u"\n") {
      ++Line, ++Forced_Breaks, Pen = Left;
      continue;
    }
    const float W = F.Text_Width(T) * Sc;
    // A word that would pass the right edge starts the next line, while spaces before it have
    // already advanced the pen.
    if (Pen + W > Right) {
      EXPECT_GT(Pen, Left);  // only a line already holding words breaks
      ++Line, Pen = Left;
    }
    EXPECT_LE(Pen + W, Right + 1e-3f);
    const float Word_Start = Pen;
    for (char16_t C : T) {
      const TFontGlyph& G = Glyph_Of(C);
      ASSERT_LT(Q, Quads.size());
      EXPECT_NE(F.Char_Map[C], Font_Unknown_Glyph) << int(C);
      EXPECT_EQ(Quads[Q].Texture, G.Texture->Texture.get());
      EXPECT_FLOAT_EQ(Quads[Q].V[0].X, Pen);
      EXPECT_FLOAT_EQ(Quads[Q].V[0].Y, S::Block_Y + Line * 40 * Sc + G.Top * Sc);
      Pen += (G.Width - 5) * Sc;
      ++Q;
    }
    // The pen continues from the measured word width, the step the layout takes, rather than from
    // the summed glyph advances.
    Pen = Word_Start + W;
  }
  EXPECT_EQ(Q, Quads.size());
  EXPECT_EQ(Forced_Breaks, 1);
  EXPECT_GE(Line, 3);  // the paragraph does wrap
  // For Line + 1 lines the drawn height is (30 + 40 * Line) * Scale.
  EXPECT_FLOAT_EQ(Height, (30 + 40 * Line) * Sc);
}

// The font's glyphs are textures of the library it was built from: each library keeps its own
// font, built once, and when a library goes, TexLib and Font stop naming it and its font.
TEST(VuxFont, TheFontGoesWithItsTextureLibrary) {
  // Saves the global TexLib and Font, which the test reassigns, so they can be put back at the
  // end.
  TTexLib* const Old_Lib = TexLib;
  TVuxFont* const Old_Font = Font;
  auto Glyph_Library = [] {
    auto L = std::make_unique<TTexLib>();
    for (int32_t I = 0; I < Font_Glyph_Count; ++I) L->Register(Font_Glyph_File(I));
    return L;
  };
  // Whether every glyph's texture is an entry of Lib.
  auto Drawn_From = [](const TVuxFont* F, const TTexLib& Lib) {
    for (int32_t I = 0; I < Font_Glyph_Count; ++I) {
      bool Found = false;
      for (const auto& T : Lib.Items) Found = Found || T.get() == F->Glyphs[I].Texture;
      if (!Found) return false;
    }
    return true;
  };
  // Two libraries of the same glyph files. Library_Font builds the current library's font on first
  // use and returns that same font afterwards.
  auto First = Glyph_Library(), Second = Glyph_Library();
  TexLib = First.get();
  Font = &Library_Font();
  EXPECT_EQ(Font, &First->Glyph_Font());
  EXPECT_EQ(&Library_Font(), Font) << "built once";
  EXPECT_TRUE(Drawn_From(Font, *First));
  // Destroying the current library clears both globals.
  First.reset();
  EXPECT_EQ(Font, nullptr);
  EXPECT_EQ(TexLib, nullptr);

  TexLib = Second.get();
  Font = &Library_Font();
  EXPECT_TRUE(Drawn_From(Font, *Second));
  // With TexLib cleared, Font still names Second's font, but a font asked for without a library
  // gets no glyph pictures.
  TexLib = nullptr;
  EXPECT_EQ(Font, &Second->Glyph_Font()) << "another library's going leaves it alone";
  EXPECT_EQ(Library_Font().Glyphs[5].Texture, nullptr) << "no library, no glyph pictures";
  Second.reset();
  EXPECT_EQ(Font, nullptr);
  // The globals go back to what they were before the test.
  TexLib = Old_Lib;
  Font = Old_Font;
}

}  // namespace

namespace {

// A text is one batch of the atlas's quads; a glyph whose texture was made after the atlas is
// drawn on its own, in its place between the batches.
TEST(VuxFont, TextIsOneBatchThroughTheAtlas) {
  // The fake source's glyphs share an atlas, so "acdk" (glyphs 0, 4, 6 and 57) goes out as one
  // draw call.
  TFont_Quad_Recorder Recorder;
  TFake_Font_Source Source;
  TVuxFont F(&Source);
  const auto Glyph_Order = [&](const std::vector<TRecorded_Quad>& Quads) {
    std::vector<int32_t> Out;
    for (const TRecorded_Quad& Q : Quads) Out.push_back(Source.Glyph_Of(Q.Texture));
    return Out;
  };
  F.Draw_Plain(u"acdk", White, 10, 20, 1);
  int32_t Batched = 0;
  const std::vector<TRecorded_Quad> Once = Recorder.Quads(F, &Batched);
  EXPECT_EQ(Recorder.Device()->Draws.size(), 1u);
  EXPECT_EQ(Batched, 1);
  EXPECT_EQ(Glyph_Order(Once), (std::vector<int32_t>{0, 4, 6, 57}));

  TMyTexture* C = F.Glyphs[4].Texture;
  // Old keeps the replaced texture alive while glyph 4 gets a new 1 x 1 texture, so the new one
  // cannot take the old one's place.
  std::unique_ptr<gfx::TTexture> Old = std::move(C->Texture);
  bool Compressed = false;
  ASSERT_TRUE(MDX->Create_Managed_Texture(1, 1, gfx::TFormat::A8R8G8B8, C->Texture, false, Compressed));
  Recorder.Clear();
  F.Draw_Plain(u"acdk", White, 10, 20, 1);
  const std::vector<TRecorded_Quad> Split = Recorder.Quads(F);
  // The atlas no longer holds glyph 4, giving three draws: 'a' batched, 'c' alone, then 'd' and
  // 'k'. Order, positions and texture coordinates stay the same.
  EXPECT_EQ(Recorder.Device()->Draws.size(), 3u);
  EXPECT_EQ(Glyph_Order(Split), (std::vector<int32_t>{0, 4, 6, 57}));
  for (size_t Q = 0; Q < Once.size(); ++Q)
    for (int K = 0; K < 4; ++K) {
      EXPECT_EQ(Split[Q].V[K].X, Once[Q].V[K].X);
      EXPECT_EQ(Split[Q].V[K].U, Once[Q].V[K].U);
    }
}

}  // namespace
