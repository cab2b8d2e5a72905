// The font drawn through the renderer's batches on OpenGL, headless, with the generated glyphs:
// a centred title and a wrapped paragraph centred as a block. Read back, every glyph's picture
// shows upright on the rectangle the layout gives it, and nothing shows anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/Pictures_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Font_Fixtures.h"

namespace {

constexpr int Frame_W = 560, Frame_H = 240;
constexpr TColor Back = 0xFF203040, Ink = 0xFFFFD080;
const char16_t* const Title = u"Žluťoučký kůň úpěl ďábelské ódy";
constexpr float Title_X = Frame_W / 2.0f, Title_Y = 40, Title_Scale = 1;
const char16_t* const Block =
    u"Ďateľ ľúbi kôň, čo úpel. Zażółć gęślą jaźń!~Grüne Äpfel über Köln, Öl für Übermut.";
constexpr float Block_Width = 300, Block_X = (Frame_W - Block_Width) / 2, Block_Y = 100;
constexpr float Block_Scale = 0.8f;

// A glyph where the layout puts it: the glyph and its rectangle.
struct TLaid {
  int32_t Glyph;
  float X1, Y1, X2, Y2;
};

void Lay_Glyph(const TVuxFont& F, char16_t C, float& Pen, float Y, float Scale,
               std::vector<TLaid>& Out) {
  const int32_t G = F.Char_Map[C];
  const TFontGlyph& Glyph = F.Glyphs[G];
  Out.push_back({G, Pen, Y + Glyph.Top * Scale, Pen + Glyph.Width * Scale, Y + Glyph.Bottom * Scale});
  Pen += (Glyph.Width - 5) * Scale;
}

// The layout worked out from its rules: glyphs advance by their width less 5 and spaces by 10; a
// word that would pass the right edge, a "~" and a line feed start a line 40 lower; all times
// the scale. Lines counts the lines of the wrapped text.
std::vector<TLaid> Lay_Out(const TVuxFont& F, int& Lines) {
  std::vector<TLaid> Out;
  float Pen = Title_X - F.Text_Width(Title) * Title_Scale / 2;
  for (const char16_t* C = Title; *C; ++C)
    if (*C == u' ')
      Pen += 10 * Title_Scale;
    else
      Lay_Glyph(F, *C, Pen, Title_Y, Title_Scale, Out);
  const float S = Block_Scale;
  float Line_Y = Block_Y;
  Pen = Block_X;
  Lines = 1;
  size_t Pos = 0;
  for (std::u16string T; !(T = TVuxFont::Next_Token(Block, Pos)).empty();) {
    if (T == u" ") {
      Pen += 10 * S;
      continue;
    }
    const float Word = F.Text_Width(T) * S;
    if (T == u"\n" || Pen + Word > Block_X + Block_Width) {
      Pen = Block_X, Line_Y += 40 * S, ++Lines;
      if (T == u"\n") continue;
    }
    float Glyph_Pen = Pen;
    for (char16_t C : T) Lay_Glyph(F, C, Glyph_Pen, Line_Y, S, Out);
    Pen += Word;
  }
  return Out;
}

class VuxFont_GL : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MDX->Init_Device(Frame_W, Frame_H, nullptr, nullptr), 0); }
  void TearDown() override {
    MDX->Set_Texture_Raw(nullptr);
    MDX->Free_Device();
  }
};

struct TRGB {
  int R, G, B;
};

TEST_F(VuxFont_GL, WrappedTextShowsEachGlyphOnItsQuad) {
  TGlyph_Library_Fixture Glyphs;
  TVuxFont F;
  for (std::u16string_view Text : {Title, Block})
    for (char16_t C : Text) {
      if (C != u' ' && C != u'~') {
        ASSERT_NE(F.Char_Map[C], Font_Unknown_Glyph) << int(C);
      }
    }
  int Lines = 0;
  const std::vector<TLaid> Laid = Lay_Out(F, Lines);
  ASSERT_GE(Lines, 3);  // the paragraph wraps as well as breaking at "~"

  MDX->Begin_Frame();
  MDX->Set_View(false, 0, 0, Frame_W, Frame_H);
  MDX->Fill_Rect(TFloatRect{0, 0, Frame_W, Frame_H}, Back);
  MDX->Set_Lighting(false);
  F.Draw_Text(Title, Ink, Title_X, Title_Y, Title_Scale, true);
  EXPECT_FLOAT_EQ(
      F.Draw_Wrapped(Block, Ink, Block_X, Block_Y, Block_Scale, 0, 0, false, false, Block_Width),
      (30 + 40 * (Lines - 1)) * Block_Scale);
  MDX->End_Scene();
  std::vector<uint8_t> Frame;
  ASSERT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Frame));
  ASSERT_EQ(Frame.size(), size_t(Frame_W) * Frame_H * 4);
  const auto At = [&](int X, int Y) {
    const uint8_t* P = &Frame[(size_t(Y) * Frame_W + X) * 4];
    return TRGB{P[2], P[1], P[0]};
  };
  const TRGB Back_RGB{0x20, 0x30, 0x40}, Ink_RGB{0xFF, 0xD0, 0x80};

  // Rectangles that hold the pixel centre (Margin > 0 widens them).
  const auto Holding = [&](float Cx, float Cy, float Margin) {
    std::vector<size_t> Out;
    for (size_t I = 0; I < Laid.size(); ++I)
      if (Cx > Laid[I].X1 - Margin && Cx < Laid[I].X2 + Margin && Cy > Laid[I].Y1 - Margin &&
          Cy < Laid[I].Y2 + Margin)
        Out.push_back(I);
    return Out;
  };
  // What glyph L's texture gives at the pixel centre (Cx, Cy). The quad spans the picture's
  // used rectangle; the texture repeats every Tex_Width x Tex_Height texels and is transparent
  // beyond the picture. Max_A: the highest alpha the filter may read; when the 2 x 2 texels it
  // reads are all opaque, Grey is their bilinear mix.
  struct TSample {
    int Max_A = 0;
    bool Opaque = false;
    float Grey = 0;
  };
  const auto Sample = [&](const TLaid& L, float Cx, float Cy) {
    const TMyTexture* T = F.Glyphs[L.Glyph].Texture;
    const TPicture* Pic = T->Picture();
    const auto Texel = [&](int Tx, int Ty, int& A, int& G) {
      const int U = (Tx % T->Tex_Width + T->Tex_Width) % T->Tex_Width;
      const int V = (Ty % T->Tex_Height + T->Tex_Height) % T->Tex_Height;
      A = G = 0;
      if (U >= Pic->Width || V >= Pic->Height) return;
      const uint8_t* Px = &Pic->Data[(size_t(V) * Pic->Width + U) * 4];
      A = Px[3], G = Px[1];
    };
    const float S = (Cx - L.X1) / (L.X2 - L.X1) * T->Used_Width - 0.5f;
    const float R = (Cy - L.Y1) / (L.Y2 - L.Y1) * T->Used_Height - 0.5f;
    TSample Out;
    int A, G;
    for (int Ty = int(std::floor(R - 0.01f)); Ty <= int(std::floor(R + 0.01f)) + 1; ++Ty)
      for (int Tx = int(std::floor(S - 0.01f)); Tx <= int(std::floor(S + 0.01f)) + 1; ++Tx) {
        Texel(Tx, Ty, A, G);
        Out.Max_A = std::max(Out.Max_A, A);
      }
    const int X0 = int(std::floor(S)), Y0 = int(std::floor(R));
    const float Fx = S - X0, Fy = R - Y0;
    Out.Opaque = true;
    for (int K = 0; K < 4; ++K) {
      Texel(X0 + K % 2, Y0 + K / 2, A, G);
      Out.Opaque = Out.Opaque && A == 255;
      Out.Grey += G * (K % 2 ? Fx : 1 - Fx) * (K / 2 ? Fy : 1 - Fy) / 255;
    }
    return Out;
  };

  for (const TLaid& L : Laid) {
    const TPicture* Pic = F.Glyphs[L.Glyph].Texture->Picture();
    ASSERT_TRUE(Pic && Pic->Bytes_Per_Pixel == 4 &&
                Pic->Width == F.Glyphs[L.Glyph].Texture->Used_Width &&
                Pic->Height == F.Glyphs[L.Glyph].Texture->Used_Height);
  }
  std::vector<int> Solid(Laid.size()), Clear(Laid.size());
  for (int Y = 0; Y < Frame_H; ++Y)
    for (int X = 0; X < Frame_W; ++X) {
      // Pixel centres lie on whole coordinates.
      const float Cx = X, Cy = Y;
      const TRGB P = At(X, Y);
      const std::vector<size_t> Near = Holding(Cx, Cy, 1);
      if (Near.empty()) {
        // Away from every glyph only the background shows.
        ASSERT_TRUE(P.R == Back_RGB.R && P.G == Back_RGB.G && P.B == Back_RGB.B)
            << "ink outside every glyph at " << X << "," << Y;
        continue;
      }
      // Well inside every glyph that is near (glyphs overlap their neighbours): clear where
      // every one of them is clear, else the last one drawn there decides when it is opaque.
      if (Holding(Cx, Cy, -0.5f).size() != Near.size()) continue;
      std::vector<TSample> Samples;
      for (size_t I : Near) Samples.push_back(Sample(Laid[I], Cx, Cy));
      size_t Top = Near.size();
      for (size_t K = 0; K < Near.size(); ++K)
        if (Samples[K].Max_A > 0) Top = K;
      if (Top == Near.size()) {
        EXPECT_TRUE(P.R == Back_RGB.R && P.G == Back_RGB.G && P.B == Back_RGB.B)
            << "ink on a clear part of glyph " << Laid[Near[0]].Glyph << " at " << X << "," << Y;
        for (size_t I : Near) ++Clear[I];
      } else if (Samples[Top].Opaque) {
        // The texture's grey times the text colour.
        const float Grey = Samples[Top].Grey;
        const int32_t G = Laid[Near[Top]].Glyph;
        EXPECT_NEAR(P.R, Ink_RGB.R * Grey, 8) << "glyph " << G << " at " << X << "," << Y;
        EXPECT_NEAR(P.G, Ink_RGB.G * Grey, 8) << "glyph " << G << " at " << X << "," << Y;
        EXPECT_NEAR(P.B, Ink_RGB.B * Grey, 8) << "glyph " << G << " at " << X << "," << Y;
        ++Solid[Near[Top]];
      }
    }
  // Every glyph shows some of its ink where it alone decides; clear parts show nothing.
  for (size_t I = 0; I < Laid.size(); ++I)
    EXPECT_GT(Solid[I], 0) << "glyph " << Laid[I].Glyph << " (" << I << ") shows no ink";
  int Clear_Checked = 0;
  for (int C : Clear) Clear_Checked += C;
  EXPECT_GT(Clear_Checked, 1000);
}

}  // namespace

namespace {

// The texts of the first test, and texts with wobble, faded edges and mirrored, as the menus and
// hints draw them: the frame read back.
std::vector<uint8_t> Text_Frame(TVuxFont& F) {
  MDX->Begin_Frame();
  MDX->Set_View(false, 0, 0, Frame_W, Frame_H);
  MDX->Fill_Rect(TFloatRect{0, 0, Frame_W, Frame_H}, Back);
  MDX->Set_Lighting(false);
  F.Draw_Text(Title, Ink, Title_X, Title_Y, Title_Scale, true);
  F.Draw_Wrapped(Block, Ink, Block_X, Block_Y, Block_Scale, 0, 0, false, false, Block_Width);
  F.Draw_Fx(u"Ďateľ ľúbi kôň", 0xC0FFFFFF, Frame_W / 2.0f, 200, 0.69f, 0.05f, 1000, true, false, 1);
  F.Draw_Fx(u"Grüne Äpfel", Ink, Frame_W / 2.0f, 230, 0.8f, 0.2f, 8000, true, true, 2);
  MDX->End_Scene();
  std::vector<uint8_t> Frame;
  EXPECT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Frame));
  return Frame;
}

TEST_F(VuxFont_GL, TextThroughTheAtlasLooksAsGlyphByGlyph) {
  TGlyph_Library_Fixture Glyphs;
  TVuxFont F;
  const std::vector<uint8_t> Batched = Text_Frame(F);
  const gfx::TTexture* Atlas = nullptr;
  std::array<TFloatPoint, 4> Corners;
  ASSERT_TRUE(F.Atlas_Place(F.Char_Map[u'Ž'], Atlas, Corners));
  // Every glyph's texture made anew (the old ones kept meanwhile, so that no new one takes an
  // old one's place): the atlas holds none of them now, and each glyph is drawn on its own.
  std::vector<std::unique_ptr<gfx::TTexture>> Old;
  for (TFontGlyph& G : F.Glyphs)
    if (G.Texture && G.Texture->Texture) {
      Old.push_back(std::move(G.Texture->Texture));
      ASSERT_TRUE(G.Texture->Load());
    }
  const std::vector<uint8_t> Alone = Text_Frame(F);
  ASSERT_EQ(Batched.size(), Alone.size());
  int Differ = 0, Inked = 0, Most = 0;
  for (size_t I = 0; I < Alone.size(); I += 4) {
    Inked += Alone[I] != 0x40 || Alone[I + 1] != 0x30 || Alone[I + 2] != 0x20;
    Differ += std::memcmp(&Alone[I], &Batched[I], 4) != 0;
    for (int C = 0; C < 4; ++C) Most = std::max(Most, std::abs(int(Alone[I + C]) - Batched[I + C]));
  }
  // The atlas's texture coordinates reach the same texels with the same weights; only the
  // rounding of their interpolation across a quad, at the atlas's larger scale, may tip a
  // filter weight by its last bit now and then.
  EXPECT_GT(Inked, 2000);
  EXPECT_LE(Most, 1);
  EXPECT_LT(Differ, Inked / 1000) << Differ << " pixels differ";
}

}  // namespace
