/*
 * Tests the run-length codec and the channel-planes record built on it, with fixed vectors and
 * seeded random input. Judging from the vectors, a control byte of 1 to 126 starts a literal group
 * of that many bytes, and one of 130 to 253 repeats the next byte (control − 127) times. A planes
 * record is a little-endian pixel count, four flag bytes for red, green, blue and alpha, and then,
 * for each stored channel, a 32-bit length followed by that channel's codec bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "tests/support/Record_Writer.h"

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Encode(const TBytes& Src) {
  // The buffer gets the worst-case size; the encoder reports in Len how many bytes it wrote, and
  // the resize trims the rest so comparisons see only the code.
  TBytes Dst(Rle_Max_Encoded(Src.size()));
  int32_t Len = -1;
  Rle_Encode(Src.data(), Dst.data(), static_cast<int32_t>(Src.size()), Len);
  Dst.resize(static_cast<size_t>(Len));
  return Dst;
}

TBytes Repeat(size_t N, uint8_t B) { return TBytes(N, B); }

TEST(Rle, EncodeVectors) {
  struct TCase {
    TBytes In, Out;
  };
  // Traced case: five 5s give 132 (127 + 5) and 5; the pair 1, 2 is a literal group 2, 1, 2; three
  // 3s give 130, 3. For 300 sevens: 126 + 126 + 48, so 253, 253, 175.
  const TCase Cases[] = {
      {{5, 5, 5, 5, 5, 1, 2, 3, 3, 3}, {132, 5, 2, 1, 2, 130, 3}},
      {Repeat(300, 7), {253, 7, 253, 7, 175, 7}},
      {{1, 2}, {2, 1, 2}},
      {{}, {}},
      {{4, 4}, {2, 4, 4}},  // a run of two stays literal
      {Repeat(128, 1), {253, 1, 2, 1, 1}},  // the remainder of 2 goes into a literal group
  };
  for (const TCase& C : Cases) EXPECT_EQ(Encode(C.In), C.Out) << C.In.size();
}

TEST(Rle, LiteralGroupsHoldAtMost126) {
  // 300 distinct bytes split into literal groups of 126, 126 and 48, each with one control byte:
  // 303 bytes, with controls at 0, 127 and 254.
  TBytes In(300);
  for (size_t i = 0; i < In.size(); ++i) In[i] = static_cast<uint8_t>(i);
  TBytes Out = Encode(In);
  ASSERT_EQ(Out.size(), 303u);
  EXPECT_EQ(Out[0], 126);
  EXPECT_EQ(Out[127], 126);
  EXPECT_EQ(Out[254], 48);
}

TEST(Rle, DecodeVectors) {
  struct TCase {
    TBytes In;
    int32_t Dst_Len;
    TBytes Out;
  };
  // Dst_Len caps the output. Input that ends inside a group yields only the bytes present, and 127
  // and 255 both decode as 128 copies.
  const TCase Cases[] = {
      {{127, 9}, 200, Repeat(128, 9)},
      {{255, 9}, 200, Repeat(128, 9)},
      {{127, 9}, 5, Repeat(5, 9)},          // stops inside a run
      {{0}, 10, {}},                        // an empty group
      {{0, 2, 1, 2}, 10, {1, 2}},
      {{5, 1, 2}, 10, {1, 2}},              // the input ends inside a literal group
      {{3, 1, 2, 3, 130, 4}, 4, {1, 2, 3, 4}},
      {{130}, 10, {}},                      // a run without its byte
      {{}, 10, {}},
      {{2, 1, 2}, 0, {}},
  };
  for (const TCase& C : Cases) {
    // Eight 0xEE guard bytes follow the Dst_Len bytes; any write past the returned count fails the
    // loop below.
    TBytes Dst(size_t(C.Dst_Len) + 8, 0xEE);  // guard bytes must stay
    int32_t Got = Rle_Decode(C.In.data(), Dst.data(), static_cast<int32_t>(C.In.size()), C.Dst_Len);
    EXPECT_EQ(TBytes(Dst.begin(), Dst.begin() + Got), C.Out);
    for (size_t i = size_t(Got); i < Dst.size(); ++i) ASSERT_EQ(Dst[i], 0xEE);
  }
}

// Seeded buffers made of runs of the lengths that sit at the code's edges.
TEST(Rle, RoundTrip) {
  std::mt19937 Rng(20261212);
  // Run lengths of 126 and 127 sit on the longest run the encoder writes, and 300 spans several
  // runs.
  const int Runs[] = {1, 2, 3, 126, 127, 300};
  for (int Round = 0; Round < 200; ++Round) {
    TBytes In;
    int Pieces = 1 + int(Rng() % 12);
    for (int i = 0; i < Pieces; ++i) {
      uint8_t B = static_cast<uint8_t>(Rng() % 4);  // few values: neighbouring runs often merge
      In.insert(In.end(), size_t(Runs[Rng() % 6]), B);
    }
    TBytes Code = Encode(In);
    ASSERT_LE(Code.size(), Rle_Max_Encoded(In.size()));
    for (size_t i = 0; i < Code.size();) {  // the encoder writes runs of 3 to 126 only
      uint8_t C = Code[i];
      ASSERT_TRUE(C >= 1 && (C <= 126 || (C >= 130 && C <= 253))) << int(C);
      // A control of 127 or more is a run with one data byte, so the walk skips 2; otherwise it
      // skips the control and C literal bytes.
      i += C >= 127 ? 2 : 1 + C;
    }
    TBytes Out(In.size());
    ASSERT_EQ(Rle_Decode(Code.data(), Out.data(), int32_t(Code.size()), int32_t(Out.size())),
              int32_t(In.size()));
    ASSERT_EQ(Out, In) << Round;
  }
}

TEST(Rle, StridedCopy) {
  uint8_t Src[8] = {1, 2, 3, 4, 5, 6, 7, 8}, Dst[4] = {};
  // From Src + 1 the copies land 2 and then 6, four bytes further on; a last argument of 0 or a
  // null pointer returns false.
  EXPECT_TRUE(Strided_Copy(Src + 1, Dst, 4, 1, 2));
  EXPECT_EQ(Dst[0], 2);
  EXPECT_EQ(Dst[1], 6);
  EXPECT_FALSE(Strided_Copy(Src, Dst, 1, 1, 0));
  EXPECT_FALSE(Strided_Copy(nullptr, Dst, 1, 1, 1));
  EXPECT_FALSE(Strided_Copy(Src, nullptr, 1, 1, 1));
}

TEST(Rle, Quantize) {
  // Each channel is quantized alike; 0 and 255 are kept, while 6 falls to 0 and 253 to 244.
  const std::pair<uint8_t, uint8_t> Cases[] = {{0, 0}, {2, 4}, {6, 0}, {14, 16}, {253, 244}, {255, 255}, {22, 16}};
  for (auto [In, Out] : Cases) {
    TColor P = Make_Color(In, In, In, In);
    Quantize_Pixels(&P, 1);
    EXPECT_EQ(P, Make_Color(Out, Out, Out, Out)) << int(In);
  }
}

// ---------------------------------------------------------------------------------------------
// Channel planes

std::vector<TColor> Read_Planes(TRecord_Writer& W, std::vector<TColor> Start = {}) {
  auto S = W.Stream();
  int32_t Count = -1;
  // The first call, with no pixels, only reads the count. The second fills the pixels, whose
  // channels that are not stored keep their starting bytes.
  S->Read_Channel_Planes(nullptr, Count);
  if (Start.empty()) Start.assign(size_t(Count), 0);
  S->Read_Channel_Planes(Start.data(), Count);
  EXPECT_EQ(S->Position(), S->Size());
  return Start;
}

TEST(ChannelPlanes, RoundTripAndLayout) {
  std::vector<TColor> Pixels;
  // Red is i / 50, so ten values each held for 50 pixels; the red plane is therefore ten two-byte
  // runs, 20 bytes, and 500 is 244, 1, 0, 0.
  for (int i = 0; i < 500; ++i) Pixels.push_back(Make_Color(uint8_t(i / 50), 200, uint8_t(i), 255));
  TRecord_Writer W;
  W.Planes(Pixels, true, true, true, true);
  EXPECT_EQ(Read_Planes(W), Pixels);
  // Count, flags in the order red, green, blue, alpha, then the red plane: 10 runs of 50.
  EXPECT_EQ(TBytes(W.Data.begin(), W.Data.begin() + 12), (TBytes{244, 1, 0, 0, 1, 1, 1, 1, 20, 0, 0, 0}));
  EXPECT_EQ(W.Data[12], 128 + 49);
  EXPECT_EQ(W.Data[13], 0);
}

TEST(ChannelPlanes, NoPixelsMeansNoFlags) {
  TRecord_Writer W;
  W.Planes({}, true, true, true, true);
  EXPECT_EQ(W.Data, (TBytes{0, 0, 0, 0}));
  TMemoryStream S;
  // A null pixel pointer or a negative count each writes a zero count and nothing else: 8 bytes
  // for the two calls.
  Write_Channel_Planes(S, nullptr, 5, true, true, true, true, false);
  Write_Channel_Planes(S, reinterpret_cast<TColor*>(W.Data.data()), -1, true, true, true, true, false);
  EXPECT_EQ(S.Data, TBytes(8, 0));
  W.Int(99);  // the next field
  auto R = W.Stream();
  int32_t Count = -1;
  R->Read_Channel_Planes(nullptr, Count);
  EXPECT_EQ(Count, 0);
  TColor Dummy = 0;
  R->Read_Channel_Planes(&Dummy, Count);
  EXPECT_EQ(R->Read_Int(), 99);
}

TEST(ChannelPlanes, UnstoredPlanesKeepTheCallersBytes) {
  TRecord_Writer W;
  // Only alpha is stored, so red, green and blue come from the caller's 0xA0B0C0 and the top byte
  // comes from the record.
  W.Planes({0x11223344, 0x55667788, 0x99AABBCC}, false, false, false, true);
  EXPECT_EQ(TBytes(W.Data.begin(), W.Data.begin() + 8), (TBytes{3, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Read_Planes(W, {0x00A0B0C0, 0x00A0B0C0, 0x00A0B0C0}),
            (std::vector<TColor>{0x11A0B0C0, 0x55A0B0C0, 0x99A0B0C0}));
}

TEST(ChannelPlanes, QuantizingChangesTheCallersPixels) {
  std::vector<TColor> Pixels = {Make_Color(6, 14, 253, 255)};
  TMemoryStream S;
  // The last argument quantizes the caller's pixels in place before writing.
  Write_Channel_Planes(S, Pixels.data(), 1, true, false, false, false, true);
  EXPECT_EQ(Pixels[0], Make_Color(0, 16, 244, 255));
}

TEST(ChannelPlanes, ShortPlaneLeavesTheRest) {
  TRecord_Writer W;
  // The flags select blue, the low byte; its literal group covers two pixels, and the other two
  // keep their starting value of 1.
  W.Int(4).Bytes({0, 0, 1, 0}).Int(3).Bytes({2, 0xAA, 0xBB});  // blue plane for 2 of 4 pixels
  EXPECT_EQ(Read_Planes(W, {1, 1, 1, 1}), (std::vector<TColor>{0xAA, 0xBB, 1, 1}));
}

TEST(ChannelPlanes, DamagedRecordsThrow) {
  struct TCase {
    const char* What;
    TRecord_Writer W;
  };
  const TCase Cases[] = {
      {"negative count", TRecord_Writer().Int(-1)},
      {"huge count", TRecord_Writer().Int(0x7FFFFFFF)},
      {"no count", TRecord_Writer().Bytes({1, 0})},
      {"no flags", TRecord_Writer().Int(2).Bytes({1, 1})},
      {"no plane length", TRecord_Writer().Int(2).Bytes({1, 0, 0, 0})},
      {"negative plane length", TRecord_Writer().Int(2).Bytes({1, 0, 0, 0}).Int(-3).Bytes({129, 5})},
      {"plane past the end", TRecord_Writer().Int(2).Bytes({1, 0, 0, 0}).Int(3).Bytes({129, 5})},
  };
  for (const TCase& C : Cases) {
    auto S = C.W.Stream();
    // Either call may throw, since the damage lies at the count, the flags or a plane.
    EXPECT_THROW(
        {
          int32_t Count = 0;
          S->Read_Channel_Planes(nullptr, Count);
          std::vector<TColor> Pixels(static_cast<size_t>(Count));
          S->Read_Channel_Planes(Pixels.data(), Count);
        },
        EDataError)
        << C.What;
  }
}

// Random bytes as a planes record: a clean error or pixels, never a stray access.
TEST(ChannelPlanes, RandomRecordsNeverCrash) {
  std::mt19937 Rng(77);
  for (int Round = 0; Round < 500; ++Round) {
    TRecord_Writer W;
    // The count stays below 64 and the flags are random. One byte in five is below 60, which makes
    // plausible lengths and control bytes, so reads get past the header.
    W.Int(int32_t(Rng() % 64)).Bytes({uint8_t(Rng() % 2), uint8_t(Rng() % 2), uint8_t(Rng() % 2), uint8_t(Rng() % 2)});
    size_t N = Rng() % 40;
    for (size_t i = 0; i < N; ++i) W.Byte(uint8_t(Rng() % 5 == 0 ? Rng() % 60 : Rng()));
    auto S = W.Stream();
    try {
      int32_t Count = 0;
      S->Read_Channel_Planes(nullptr, Count);
      std::vector<TColor> Pixels(static_cast<size_t>(Count));
      S->Read_Channel_Planes(Pixels.data(), Count);
    } catch (const EDataError&) {
    }
  }
}

}  // namespace
