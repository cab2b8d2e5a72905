// DXT blocks: our encoder against our decoder, and the decoder against hand-made blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/Dxt.h"

namespace {

using namespace gfx;

struct TBlock_Case {
  const char* Name;
  int Max_Error;  // per channel
  uint32_t (*Texel)(int X, int Y);
};

const TBlock_Case Cases[] = {
    {"solid", 4, [](int, int) { return 0xFF8040C0u; }},
    {"black and white", 0, [](int X, int Y) { return ((X + Y) & 1) ? 0xFFFFFFFFu : 0xFF000000u; }},
    {"grey ramp", 45, [](int X, int Y) { uint32_t V = (X + 4 * Y) * 16; return 0xFF000000u | V * 0x10101u; }},
    {"two colours", 4, [](int X, int) { return X < 2 ? 0xFFFF0000u : 0xFF0000FFu; }},
    {"red to blue ramp", 45, [](int X, int Y) { uint32_t V = (X + 4 * Y) * 17; return 0xFF000000u | (V << 16) | (255 - V); }},
};

TEST(Dxt, EncodedBlocksDecodeCloseToTheSource) {
  for (const auto& C : Cases) {
    std::vector<uint8_t> Rgba(8 * 4 * 4);  // 8 x 4: two blocks
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 8; ++X) {
        uint32_t T = C.Texel(X % 4, Y);
        uint8_t* P = &Rgba[(Y * 8 + X) * 4];
        P[0] = (T >> 16) & 255, P[1] = (T >> 8) & 255, P[2] = T & 255, P[3] = 0;
      }
    std::vector<uint8_t> Blocks(32), Out(8 * 4 * 4);
    ASSERT_TRUE(Encode_DXT3(Rgba.data(), 8, 4, Blocks.data()));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Blocks[i], 0xFF) << C.Name;  // opaque, as no alpha
    ASSERT_TRUE(Decode_DXT(TFormat::DXT3, Blocks.data(), 8, 4, Out.data()));
    int Worst = 0;
    for (int i = 0; i < 32; ++i) {
      Worst = std::max(Worst, std::abs(Out[i * 4 + 2] - Rgba[i * 4]));
      Worst = std::max(Worst, std::abs(Out[i * 4 + 1] - Rgba[i * 4 + 1]));
      Worst = std::max(Worst, std::abs(Out[i * 4] - Rgba[i * 4 + 2]));
      EXPECT_EQ(Out[i * 4 + 3], 255);
    }
    EXPECT_LE(Worst, C.Max_Error) << C.Name;
    // Four-colour mode: the first end colour is the larger.
    EXPECT_GE(Blocks[8] | (Blocks[9] << 8), Blocks[10] | (Blocks[11] << 8)) << C.Name;
  }
}

TEST(Dxt, DecoderReadsEachFormat) {
  // Colour block: ends white and black, texel indices 0, 1, 2, 3 across each row.
  const uint8_t Color[8] = {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
  std::vector<uint8_t> Out(64);
  uint8_t B3[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  std::memcpy(B3 + 8, Color, 8);
  ASSERT_TRUE(Decode_DXT(TFormat::DXT3, B3, 4, 4, Out.data()));
  const int Grey[4] = {255, 0, 170, 85};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Out[i * 4 + 3], 17 * i) << i;
    EXPECT_EQ(Out[i * 4 + 1], Grey[i % 4]) << i;
  }
  // DXT5: alpha ends 200 and 100 with eight steps; every texel uses index 1 (= 100).
  uint8_t B5[16] = {200, 100, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
  std::memcpy(B5 + 8, Color, 8);
  ASSERT_TRUE(Decode_DXT(TFormat::DXT5, B5, 4, 4, Out.data()));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Out[i * 4 + 3], 100) << i;
  // DXT1 with the first end not larger: three colours and transparent black.
  const uint8_t B1[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4};
  ASSERT_TRUE(Decode_DXT(TFormat::DXT1, B1, 4, 4, Out.data()));
  EXPECT_EQ(Out[2 * 4 + 1], 127);  // index 2: the midpoint
  EXPECT_EQ(Out[3 * 4 + 3], 0);    // index 3: transparent
  EXPECT_EQ(Out[0 * 4 + 3], 255);
}

TEST(Dxt, SizesThatAreNoMultipleOfFourAreRefused) {
  std::vector<uint8_t> Buf(1024);
  const int Sizes[][2] = {{0, 4}, {4, 0}, {6, 8}, {4, 2}, {-4, 4}};
  for (auto& S : Sizes) {
    EXPECT_FALSE(Encode_DXT3(Buf.data(), S[0], S[1], Buf.data())) << S[0] << "x" << S[1];
    EXPECT_FALSE(Decode_DXT(TFormat::DXT3, Buf.data(), S[0], S[1], Buf.data()));
  }
  EXPECT_FALSE(Decode_DXT(TFormat::A8R8G8B8, Buf.data(), 4, 4, Buf.data()));
}

}  // namespace
