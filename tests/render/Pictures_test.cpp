#include "render/Pictures_u.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"

namespace {

TPicture Load(const std::string& Name, const TBytes& Bytes) {
  TPicture P;
  P.Load_From_Memory(Name, Bytes);
  return P;
}

// A 4 x 3 test card, B,G,R top row first: every pixel different.
TBytes Card_BGR() {
  TBytes P;
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) {
      P.push_back(uint8_t(10 + X * 40));
      P.push_back(uint8_t(200 - Y * 60));
      P.push_back(uint8_t(X * 20 + Y * 70));
    }
  return P;
}
TBytes Card_BGRA() {
  TBytes In = Card_BGR(), P;
  for (size_t I = 0; I < In.size(); I += 3) {
    P.insert(P.end(), In.begin() + I, In.begin() + I + 3);
    P.push_back(uint8_t(100 + I));
  }
  return P;
}
TBytes Swap_RB(TBytes P, int Bpp) {
  for (size_t I = 0; I + 2 < P.size(); I += Bpp) std::swap(P[I], P[I + 2]);
  return P;
}
TBytes Rows_Reversed(const TBytes& P, int Row_Bytes) {
  TBytes Out;
  for (size_t R = P.size() / Row_Bytes; R-- > 0;)
    Out.insert(Out.end(), P.begin() + R * Row_Bytes, P.begin() + (R + 1) * Row_Bytes);
  return Out;
}
TBytes Channel(const TBytes& BGRA, int Byte) {
  TBytes C;
  for (size_t I = Byte; I < BGRA.size(); I += 4) C.push_back(BGRA[I]);
  return C;
}

TBytes Card_PSP(uint16_t Compression, int Channels = 4) {
  TPSP_Spec S;
  S.Width = 4;
  S.Height = 3;
  S.Compression = Compression;
  S.Layer[2] = 4;
  S.Layer[3] = 3;
  static constexpr int Byte[4] = {2, 1, 0, 3};
  for (int C = 0; C < Channels; ++C) {
    TBytes Raw = Channel(Card_BGRA(), Byte[C]);
    S.Channels.push_back(Compression == 1 ? PSP_Rle(Raw) : Raw);
  }
  return Make_PSP(S);
}

// A PSP file whose image attributes block holds Held bytes and says it holds Claimed (the
// block's data starts at 50; a version-5 writer gives it 46 bytes).
TBytes With_Attributes(const TBytes& Psp, size_t Held, uint32_t Claimed) {
  TBytes Out(Psp.begin(), Psp.begin() + 50);
  for (int I = 0; I < 4; ++I) Out[46 + I] = uint8_t(Claimed >> (8 * I));
  TBytes Attr(Psp.begin() + 50, Psp.begin() + 96);
  Attr.resize(Held, 0);
  Out.insert(Out.end(), Attr.begin(), Attr.end());
  Out.insert(Out.end(), Psp.begin() + 96, Psp.end());
  return Out;
}

struct TFormat_Case {
  const char* Label;
  std::string Name;
  TBytes File;
  int W, H, Bpp;
  TBytes Expect;  // B,G,R[,A] top row first
};

std::vector<TFormat_Case> Format_Cases() {
  const TBytes Bgr = Card_BGR(), Bgra = Card_BGRA();
  std::vector<TFormat_Case> C;
  C.push_back({"bmp 24 bottom-up", "a.bmp", Make_BMP(4, 3, 24, Bgr), 4, 3, 3, Bgr});
  C.push_back({"bmp 24 top-down", "a.Bmp", Make_BMP(4, 3, 24, Bgr, true), 4, 3, 3, Bgr});
  // The fourth byte of a plain 32-bit BMP is dropped.
  C.push_back({"bmp 32", "a.BMP", Make_BMP(4, 3, 32, Bgra), 4, 3, 3, Bgr});
  {
    TBytes Pal = {1, 2, 3, 40, 50, 60, 200, 210, 220}, Idx = {0, 1, 2, 1, 2, 0};
    TBytes Want = {1, 2, 3, 40, 50, 60, 200, 210, 220, 40, 50, 60, 200, 210, 220, 1, 2, 3};
    C.push_back({"bmp 8 palette", "p.bmp", Make_BMP(3, 2, 8, Idx, false, Pal), 3, 2, 3, Want});
    C.push_back({"bmp 4 palette", "p.bmp", Make_BMP(3, 2, 4, Idx, false, Pal), 3, 2, 3, Want});
    TBytes Bad = {0, 5, 2, 1, 2, 0};  // index 5 lies past the palette: black
    TBytes Want_Bad = Want;
    Want_Bad[3] = Want_Bad[4] = Want_Bad[5] = 0;
    C.push_back({"bmp index past palette", "p.bmp", Make_BMP(3, 2, 8, Bad, false, Pal), 3, 2, 3,
                 Want_Bad});
  }
  {
    TTGA_Spec T;
    T.Width = 4;
    T.Height = 3;
    T.Descriptor = 0x00;  // bottom-up: the file holds rows 2, 1, 0
    T.Body = Rows_Reversed(Bgr, 12);
    C.push_back({"tga 24 bottom-up", "a.tga", Make_TGA(T), 4, 3, 3, Bgr});
    T.Descriptor = 0x30;  // top-down, right to left
    T.Body.clear();
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 3; X >= 0; --X) {
        const auto Pixel = Bgr.begin() + (Y * 4 + X) * 3;
        T.Body.insert(T.Body.end(), Pixel, Pixel + 3);
      }
    T.Id_Length = 5;
    C.push_back({"tga right-to-left, id field", "a.TGA", Make_TGA(T), 4, 3, 3, Bgr});
  }
  {
    TTGA_Spec T;
    T.Width = 4;
    T.Height = 3;
    T.Depth = 32;
    T.Body = Bgra;
    C.push_back({"tga 32 top-down", "a.tga", Make_TGA(T), 4, 3, 4, Bgra});
  }
  {
    // Type 10: a repeat packet $83 gives its pixel four times; a literal packet of 2.
    TTGA_Spec T;
    T.Image_Type = 10;
    T.Width = 3;
    T.Height = 2;
    T.Body = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    TBytes Want = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    C.push_back({"tga run-length", "r.tga", Make_TGA(T), 3, 2, 3, Want});
    T.Body = {0xFF, 1, 2, 3};  // 128 pixels for a 6-pixel picture: cut at its end
    TBytes Six;
    for (int I = 0; I < 6; ++I) Six.insert(Six.end(), {1, 2, 3});
    C.push_back({"tga run past the end", "r.tga", Make_TGA(T), 3, 2, 3, Six});
    // Literal packets ending at the last pixel, and one pixel past it: the pixel past the
    // picture is skipped (the cuts of the file show that its bytes must be there).
    TBytes Lit = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    T.Body = {0x00, 1, 2, 3, 0x04};
    T.Body.insert(T.Body.end(), Lit.begin() + 3, Lit.end());
    C.push_back({"tga literal to the end", "r.tga", Make_TGA(T), 3, 2, 3, Lit});
    T.Body[4] = 0x05;
    T.Body.insert(T.Body.end(), {99, 98, 97});
    C.push_back({"tga literal one pixel past the end", "r.tga", Make_TGA(T), 3, 2, 3, Lit});
    T.Body = {0x82, 1, 2, 3, 0x03, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    TBytes Mixed = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    C.push_back({"tga literal past the end after a run", "r.tga", Make_TGA(T), 3, 2, 3, Mixed});
  }
  {
    TTGA_Spec T;  // colour-mapped, first entry 10; index 13 is past the map: black
    T.Image_Type = 1;
    T.Color_Map_Type = 1;
    T.First_Entry = 10;
    T.Map_Length = 3;
    T.Entry_Size = 24;
    T.Palette = {1, 2, 3, 40, 50, 60, 200, 210, 220};
    T.Width = 2;
    T.Height = 2;
    T.Depth = 8;
    T.Body = {10, 11, 12, 13};
    C.push_back({"tga colour map", "m.tga", Make_TGA(T), 2, 2, 3,
                 {1, 2, 3, 40, 50, 60, 200, 210, 220, 0, 0, 0}});
    TTGA_Spec G;
    G.Image_Type = 3;
    G.Width = 2;
    G.Height = 1;
    G.Depth = 8;
    G.Body = {7, 250};
    C.push_back({"tga grey", "g.tga", Make_TGA(G), 2, 1, 3, {7, 7, 7, 250, 250, 250}});
  }
  C.push_back({"psp raw", "a.psp", Card_PSP(0), 4, 3, 4, Bgra});
  C.push_back({"psp run-length", "a.PSP", Card_PSP(1), 4, 3, 4, Bgra});
  // Image attributes of 19 bytes: just enough for the compression at 17.
  C.push_back({"psp attributes of 19 bytes", "a.psp", With_Attributes(Card_PSP(1), 19, 19), 4, 3,
               4, Bgra});
  {
    TBytes Want = Bgra;
    for (size_t I = 3; I < Want.size(); I += 4) Want[I] = 255;
    C.push_back({"psp three channels", "a.psp", Card_PSP(0, 3), 4, 3, 4, Want});
    TBytes Trailing = Card_PSP(0, 3);
    Trailing.push_back(0);  // one byte after the last channel: too short for another block
    C.push_back({"psp three channels and a byte", "a.psp", Trailing, 4, 3, 4, Want});
  }
  {
    // A 2 x 1 layer at (1, 1) of a 3 x 3 picture; the rest stays transparent and is cropped.
    TPSP_Spec S;
    S.Width = 3;
    S.Height = 3;
    S.Layer[0] = 1;
    S.Layer[1] = 1;
    S.Layer[2] = 3;
    S.Layer[3] = 2;
    S.Channels = {{9, 8}, {7, 6}, {5, 4}, {255, 128}};
    C.push_back({"psp layer inside", "l.psp", Make_PSP(S), 3, 3, 4,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 7, 9, 255, 4, 6, 8, 128,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    // A layer reaching past the picture is cut at its edge.
    S.Layer[2] = 9;
    S.Layer[3] = 9;
    S.Channels.assign(4, TBytes(64, 200));
    TBytes Want(36, 0);
    for (int Y = 1; Y < 3; ++Y)
      for (int X = 1; X < 3; ++X)
        for (int K = 0; K < 4; ++K) Want[(Y * 3 + X) * 4 + K] = 200;
    C.push_back({"psp layer past the edge", "l.psp", Make_PSP(S), 3, 3, 4, Want});
  }
  C.push_back({"png rgb", "a.png", Make_PNG(4, 3, 2, Swap_RB(Bgr, 3)), 4, 3, 3, Bgr});
  // A transparent colour of an RGB picture is not read: it stays 3 bytes a pixel.
  C.push_back({"png rgb with a transparent colour", "a.png",
               Make_PNG(4, 3, 2, Swap_RB(Bgr, 3), {}, {0, 200, 10}), 4, 3, 3, Bgr});
  C.push_back({"png rgba", "a.PNG", Make_PNG(4, 3, 6, Swap_RB(Bgra, 4)), 4, 3, 4, Bgra});
  {
    TBytes Pal = {3, 2, 1, 60, 50, 40};  // R,G,B
    C.push_back({"png palette", "p.png", Make_PNG(2, 1, 3, {1, 0}, Pal), 2, 1, 3,
                 {40, 50, 60, 1, 2, 3}});
    C.push_back({"png palette with alpha", "p.png", Make_PNG(2, 1, 3, {1, 0}, Pal, {255, 9}), 2,
                 1, 4, {40, 50, 60, 9, 1, 2, 3, 255}});
    C.push_back({"png grey", "g.png", Make_PNG(2, 1, 0, {7, 250}), 2, 1, 3,
                 {7, 7, 7, 250, 250, 250}});
    C.push_back({"png grey alpha", "g.png", Make_PNG(2, 1, 4, {7, 1, 250, 255}), 2, 1, 4,
                 {7, 7, 7, 1, 250, 250, 250, 255}});
  }
  return C;
}

TEST(Pictures, EachFormatDecodesItsFixture) {
  for (const TFormat_Case& C : Format_Cases()) {
    SCOPED_TRACE(C.Label);
    TPicture P = Load(C.Name, C.File);
    ASSERT_EQ(P.Orig_Width, C.W);
    ASSERT_EQ(P.Orig_Height, C.H);
    EXPECT_EQ(P.Bytes_Per_Pixel, C.Bpp);
    if (C.Bpp == 4 && C.Label == std::string("psp layer inside")) {
      // Cropped to the opaque pixels plus a margin of one.
      EXPECT_EQ(P.Bounds, (TPicture_Rect{0, 0, 2, 2}));
    }
    EXPECT_EQ(P.File_Name, C.Name);
    EXPECT_EQ(P.Data, C.Expect);
  }
}

TEST(Pictures, ReadFromTheArchives) {
  TTGA_Spec Tga;
  Tga.Width = 4;
  Tga.Height = 3;
  Tga.Depth = 32;
  Tga.Body = Card_BGRA();
  TArchive_Fixture A;
  A.Install({{"Textures\\Card.png", Make_PNG(4, 3, 6, Swap_RB(Card_BGRA(), 4))},
             {"Textures\\Card.psp", Card_PSP(1)},
             {"Textures\\Card.tga", Make_TGA(Tga)}});
  for (const char* Name : {"Textures\\card.PNG", "Textures\\Card.psp", "Textures\\Card.tga"}) {
    TPicture P(A.Path(Name));
    EXPECT_EQ(P.Bytes_Per_Pixel, 4) << Name;
    EXPECT_EQ(P.Data, Card_BGRA()) << Name;
    EXPECT_EQ(P.File_Name, A.Path(Name));
  }
  TPSPImage Psp(A.Path("Textures\\Card.psp"));
  EXPECT_EQ(Psp.Pixels, Card_BGRA());
  for (const std::string& Missing : {A.Path("Textures\\Other.png"), std::string()}) {
    TPicture M(Missing);
    EXPECT_TRUE(M.Data.empty());
    EXPECT_EQ(M.Bounds, (TPicture_Rect{0, 0, -1, -1}));
    EXPECT_TRUE(TPSPImage(Missing).Pixels.empty());
  }
}

TEST(Pictures, JpegWithinTolerance) {
  // Smooth colours survive compression closely.
  const int W = 16, H = 8;
  TBytes Rgb;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Rgb.insert(Rgb.end(), {uint8_t(X * 8), uint8_t(100 + Y * 4), 180});
  TBytes File = Make_JPEG(W, H, Rgb);
  for (const char* Name : {"a.jpg", "a.JPEG", "a.JpEg"}) {
    TPicture P = Load(Name, File);
    ASSERT_EQ(P.Width, W) << Name;
    ASSERT_EQ(P.Height, H);
    ASSERT_EQ(P.Bytes_Per_Pixel, 3);
    int Worst = 0;
    for (int I = 0; I < W * H; ++I)
      for (int K = 0; K < 3; ++K)
        Worst = std::max(Worst, std::abs(int(P.Data[I * 3 + K]) - int(Rgb[I * 3 + 2 - K])));
    EXPECT_LE(Worst, 8);
  }
}

TEST(Pictures, UnreadableKindsLoadNothing) {
  TTGA_Spec Sixteen;
  Sixteen.Width = 2;
  Sixteen.Height = 1;
  Sixteen.Depth = 16;
  Sixteen.Body = TBytes(4, 0x55);
  TPSP_Spec No_Layer;
  No_Layer.Width = No_Layer.Height = 2;
  TBytes Psp = Make_PSP(No_Layer);
  Psp.resize(36 + 14 + 46 + 14 + 20);  // attributes and creator only
  struct {
    const char* Name;
    TBytes File;
  } Cases[] = {
      {"a.gif", Make_BMP(4, 3, 24, Card_BGR())},
      {"noext", Make_BMP(4, 3, 24, Card_BGR())},
      {"a.bmp", Make_PNG(4, 3, 2, Card_BGR())},  // wrong reader for the bytes
      {"s.tga", Make_TGA(Sixteen)},
      {"n.psp", Psp},
      {"e.png", {}},
  };
  for (auto& C : Cases) {
    TPicture P = Load(C.Name, C.File);
    EXPECT_TRUE(P.Data.empty()) << C.Name;
    EXPECT_EQ(P.Bytes_Per_Pixel, 0) << C.Name;
    EXPECT_EQ(P.Bounds, (TPicture_Rect{0, 0, -1, -1})) << C.Name;
  }
}

// A colour map whose entries are not 24 bits is a kind the reader knows and does not convert:
// it is raised, for the caller's error handler, rather than read as an empty picture.
TEST(Pictures, ColourMapsOfOtherEntrySizesAreRaised) {
  for (const uint8_t Entry_Bits : {15, 16, 32}) {
    TTGA_Spec Map;
    Map.Width = 2;
    Map.Height = 1;
    Map.Image_Type = 1;
    Map.Color_Map_Type = 1;
    Map.Map_Length = 1;
    Map.Entry_Size = Entry_Bits;
    Map.Palette = TBytes((Entry_Bits + 7) / 8, 1);
    Map.Depth = 8;
    Map.Body = {0, 0};
    try {
      Load("m.tga", Make_TGA(Map));
      ADD_FAILURE() << int(Entry_Bits) << "-bit entries were not raised";
    } catch (const EUnsupported_Picture& E) {
      EXPECT_STREQ(E.what(), "Unsupported color palette type!");
    }
  }
}

// Every fixture cut short at every length loads nothing; sizes far beyond the data are refused
// before anything is allocated.
TEST(Pictures, TruncatedAndOversizedLoadNothing) {
  for (const TFormat_Case& C : Format_Cases()) {
    // A PSP file ending right at a channel has a defined meaning (opaque, missing channels
    // zero); those cut points are checked by the three-channel case.
    const bool Psp = C.Name.ends_with(".psp") || C.Name.ends_with(".PSP");
    for (size_t Cut = 0; Cut < C.File.size(); ++Cut) {
      TBytes Part(C.File.begin(), C.File.begin() + Cut);
      TPicture P = Load(C.Name, Part);
      if (Psp && !P.Data.empty()) {
        for (size_t I = 3; I < P.Data.size(); I += 4) ASSERT_EQ(P.Data[I], 255);
        continue;
      }
      ASSERT_TRUE(P.Data.empty()) << C.Label << " cut at " << Cut;
    }
  }
  TBytes Rgb(8 * 8 * 3);
  for (size_t I = 0; I < Rgb.size(); ++I) Rgb[I] = uint8_t(I * 7);
  const TBytes Jpg = Make_JPEG(8, 8, Rgb);
  for (size_t Cut = 0; Cut < Jpg.size(); ++Cut)
    ASSERT_TRUE(Load("a.jpg", TBytes(Jpg.begin(), Jpg.begin() + Cut)).Data.empty()) << Cut;
  TTGA_Spec Big;
  Big.Width = Big.Height = 65535;
  Big.Image_Type = 10;
  Big.Body = {0xFF, 1, 2, 3};
  TTGA_Spec Big_Raw = Big;
  Big_Raw.Image_Type = 2;
  Big_Raw.Width = Big_Raw.Height = 4000;
  TPSP_Spec Psp;
  Psp.Width = 1 << 30;
  Psp.Height = 2;
  TPSP_Spec Psp_Neg;
  Psp_Neg.Width = -4;
  Psp_Neg.Height = 4;
  TPSP_Spec Psp_Layer;  // layer rectangle upside down
  Psp_Layer.Width = Psp_Layer.Height = 2;
  Psp_Layer.Layer[2] = -5;
  Psp_Layer.Channels.assign(4, TBytes(4, 1));
  TTGA_Spec Deep;  // a repeat packet of a 248-bit pixel
  Deep.Width = Deep.Height = 1;
  Deep.Image_Type = 10;
  Deep.Depth = 248;
  Deep.Body = TBytes(1 + 31, 0x41);
  Deep.Body[0] = 0x80;
  TTGA_Spec Deep_Raw = Deep;
  Deep_Raw.Image_Type = 2;
  Deep_Raw.Body.assign(31, 0x41);
  TPSP_Spec Psp_Tall;  // a layer no pixels wide and 300 million rows high
  Psp_Tall.Width = Psp_Tall.Height = 2;
  Psp_Tall.Layer[3] = 300000000;
  Psp_Tall.Channels.assign(4, TBytes{});
  TPSP_Spec Psp_Wide = Psp_Tall;  // 4,294,967,295 x 0
  Psp_Wide.Layer[0] = INT32_MIN;
  Psp_Wide.Layer[2] = INT32_MAX;
  Psp_Wide.Layer[3] = 0;
  TPSP_Spec Psp_Both = Psp_Wide;  // width x height past 64 bits
  Psp_Both.Layer[1] = INT32_MIN;
  Psp_Both.Layer[3] = INT32_MAX;
  TPSP_Spec Psp_Rle_Wide = Psp_Wide;
  Psp_Rle_Wide.Compression = 1;
  Psp_Rle_Wide.Channels.assign(4, PSP_Rle({1, 2, 3}));
  // Image attributes one byte short of the compression field; saying one byte more than the
  // block holds (the next block is then read from the wrong place); longer than the file.
  const TBytes Psp_Attr_Short = With_Attributes(Card_PSP(1), 18, 18);
  const TBytes Psp_Attr_Past = With_Attributes(Card_PSP(1), 46, 47);
  const TBytes Psp_Attr_Huge = With_Attributes(Card_PSP(1), 46, 0xFFFFFFF0u);
  TBytes Bmp = Make_BMP(4, 3, 24, Card_BGR());
  Bmp[18] = 0xFF, Bmp[19] = 0xFF, Bmp[20] = 0xFF, Bmp[21] = 0x7F;  // width 2^31 - 1
  TBytes Png = Make_PNG(10000, 1, 0, TBytes(10000, 0));
  TBytes Jpeg = Make_JPEG(9000, 8, TBytes(9000 * 8 * 3, 128));
  struct {
    const char* Name;
    TBytes File;
  } Cases[] = {{"big.tga", Make_TGA(Big)},  {"big.tga", Make_TGA(Big_Raw)},
               {"big.psp", Make_PSP(Psp)},  {"neg.psp", Make_PSP(Psp_Neg)},
               {"lay.psp", Make_PSP(Psp_Layer)}, {"big.bmp", Bmp},
               {"big.png", Png}, {"big.jpg", Jpeg},
               {"deep.tga", Make_TGA(Deep)}, {"deep.tga", Make_TGA(Deep_Raw)},
               {"tall.psp", Make_PSP(Psp_Tall)}, {"wide.psp", Make_PSP(Psp_Wide)},
               {"both.psp", Make_PSP(Psp_Both)}, {"wide.psp", Make_PSP(Psp_Rle_Wide)},
               {"attr18.psp", Psp_Attr_Short}, {"attr47.psp", Psp_Attr_Past},
               {"attrhuge.psp", Psp_Attr_Huge}};
  for (auto& C : Cases) EXPECT_TRUE(Load(C.Name, C.File).Data.empty()) << C.Name;
}

// ---------------------------------------------------------------------------------------------

TPicture Blank(int W, int H, int Bpp) {
  TPicture P;
  P.Width = W;
  P.Height = H;
  P.Bytes_Per_Pixel = Bpp;
  P.Data.assign(size_t(W) * H * Bpp, 0);
  return P;
}
void Set_Alpha(TPicture& P, int X, int Y, uint8_t A) {
  uint8_t* Px = &P.Data[(size_t(Y) * P.Width + X) * 4];
  Px[0] = 11, Px[1] = 22, Px[2] = 33, Px[3] = A;
}

TEST(Pictures, CropToOpaque) {
  struct {
    const char* Label;
    int Bpp;
    std::vector<std::pair<int, int>> Opaque;
    TPicture_Rect Bounds;
  } Cases[] = {
      {"one pixel", 4, {{5, 7}}, {4, 6, 6, 8}},
      {"margin clamped at the corners", 4, {{0, 0}, {19, 19}}, {0, 0, 19, 19}},
      {"top-left corner", 4, {{0, 0}}, {0, 0, 1, 1}},
      {"fully transparent", 4, {}, {0, 0, 19, 19}},
      {"three bytes never cut", 3, {}, {0, 0, 19, 19}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    TPicture P = Blank(20, 20, C.Bpp);
    if (C.Bpp == 4) {
      for (int I = 0; I < 20 * 20; ++I) P.Data[I * 4] = 99;  // colour under alpha 0
      for (auto [X, Y] : C.Opaque) Set_Alpha(P, X, Y, 200);
    }
    P.Crop_To_Opaque(1);
    P.Clear_Transparent_Color();
    EXPECT_EQ(P.Bounds, C.Bounds);
    EXPECT_EQ(P.Orig_Width, 20);
    EXPECT_EQ(P.Orig_Height, 20);
    EXPECT_EQ(P.Width, C.Bounds.Right - C.Bounds.Left + 1);
    EXPECT_EQ(P.Height, C.Bounds.Bottom - C.Bounds.Top + 1);
    ASSERT_EQ(P.Data.size(), size_t(P.Width) * P.Height * C.Bpp);
    for (auto [X, Y] : C.Opaque) {
      const uint8_t* Px = &P.Data[(size_t(Y - C.Bounds.Top) * P.Width + (X - C.Bounds.Left)) * 4];
      EXPECT_EQ(Px[3], 200);
      EXPECT_EQ(Px[2], 33);
    }
    size_t Kept = 0;
    for (uint8_t B : P.Data) Kept += B != 0;
    EXPECT_EQ(Kept, C.Opaque.size() * 4);  // transparent pixels are all zero
  }
}

TEST(Pictures, CopyToTextureBuffer) {
  TPicture P = Blank(3, 2, 4);
  for (size_t I = 0; I < P.Data.size(); ++I) P.Data[I] = uint8_t(I + 1);
  // Placed at (1, 1) of a 4 x 4 block: blue and red exchanged, the rest zero.
  TBytes B = Copy_To_Texture_Buffer(P, 4, 4, 1, 1);
  ASSERT_EQ(B.size(), 64u);
  auto Px = [&](int X, int Y) {
    const auto At = B.begin() + (Y * 4 + X) * 4;
    return TBytes(At, At + 4);
  };
  EXPECT_EQ(Px(1, 1), (TBytes{3, 2, 1, 4}));
  EXPECT_EQ(Px(3, 2), (TBytes{23, 22, 21, 24}));
  EXPECT_EQ(Px(0, 0), (TBytes{0, 0, 0, 0}));
  EXPECT_EQ(Px(0, 3), (TBytes{0, 0, 0, 0}));
  // Cut at the block's right and bottom edges.
  B = Copy_To_Texture_Buffer(P, 2, 2, 1, 1);
  ASSERT_EQ(B.size(), 16u);
  EXPECT_EQ(TBytes(B.begin() + 12, B.end()), (TBytes{3, 2, 1, 4}));
  EXPECT_EQ(std::count(B.begin(), B.begin() + 12, 0), 12);
  TPicture Rgb = Blank(1, 1, 3);
  Rgb.Data = {1, 2, 3};
  EXPECT_EQ(Copy_To_Texture_Buffer(Rgb, 1, 1, 0, 0), (TBytes{3, 2, 1}));
  EXPECT_TRUE(Copy_To_Texture_Buffer(Blank(1, 1, 2), 1, 1, 0, 0).empty());
  EXPECT_TRUE(Copy_To_Texture_Buffer(Blank(0, 0, 0), 4, 4, 0, 0).empty());
}

TEST(Pictures, ScaleToTextureBuffer) {
  // Ten columns to four: boxes 0-1, 2-4, 5-6 and 7-9.
  TPicture P = Blank(10, 1, 3);
  for (int X = 0; X < 10; ++X) P.Data[X * 3] = uint8_t(X * 10);  // blue
  TBytes B = Scale_To_Texture_Buffer(P, 8, 2, 2, 1, 4, 1);
  ASSERT_EQ(B.size(), 48u);
  const int Want[4] = {5, 30, 55, 80};
  for (int X = 0; X < 4; ++X) EXPECT_EQ(B[(8 + 2 + X) * 3 + 2], Want[X]) << X;  // now red
  EXPECT_EQ(std::count(B.begin(), B.begin() + 24, 0), 24);
  // A destination wider than the block is cut at its edge.
  B = Scale_To_Texture_Buffer(P, 4, 1, 2, 0, 4, 1);
  EXPECT_EQ(B[2 * 3 + 2], 20);  // Dst_W cut to 2: boxes 0-4 and 5-9
  EXPECT_EQ(B[3 * 3 + 2], 70);
}

}  // namespace
