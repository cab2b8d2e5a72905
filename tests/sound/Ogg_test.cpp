#include "sound/Ogg_u.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/Numbers.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Record_Writer.h"

namespace {

struct TDecoded {
  bool Ok = false;
  int32_t Channels = -1, Rate = -1, Frames = -1;
  std::vector<int16_t> Pcm;
};

TDecoded Decode(const std::vector<uint8_t>& Data) {
  TDecoded D;
  // An exact-size copy, so that any read past the end is caught by the address sanitizer.
  std::unique_ptr<uint8_t[]> Exact(new uint8_t[Data.size() ? Data.size() : 1]);
  if (!Data.empty()) std::memcpy(Exact.get(), Data.data(), Data.size());
  D.Ok = Decode_Ogg(Exact.get(), Data.size(), D.Channels, D.Rate, D.Frames, D.Pcm);
  return D;
}

double Rms_Of_Channel(const TDecoded& D, int Channel) {
  double Sum = 0;
  for (int32_t J = 0; J < D.Frames; J++) {
    double V = D.Pcm[size_t(J) * D.Channels + Channel];
    Sum += V * V;
  }
  return std::sqrt(Sum / D.Frames);
}

struct TFile_Case {
  const char* Name;
  int32_t Rate, Frames;
  std::vector<double> Hz;  // per channel; 0 is silence
};

void PrintTo(const TFile_Case& C, std::ostream* O) { *O << C.Name; }

class Ogg_File : public testing::TestWithParam<TFile_Case> {};

// Channels and rate come from the stream; the length is the encoded one plus at most one block
// of padding; each channel lands in its own place of the frame.
TEST_P(Ogg_File, Decodes_Channels_Rate_Length_And_Layout) {
  const TFile_Case& C = GetParam();
  std::vector<uint8_t> File = Make_Ogg_Tone(C.Rate, C.Frames, C.Hz);
  if (C.Frames > 100000) {
    EXPECT_GT(File.size(), 12010u) << "a long file reaches past the length search";
  }
  EXPECT_EQ(Ogg_Total_Frames(File.data(), File.size()), C.Frames);
  TDecoded D = Decode(File);
  ASSERT_TRUE(D.Ok);
  EXPECT_EQ(D.Channels, int32_t(C.Hz.size()));
  EXPECT_EQ(D.Rate, C.Rate);
  EXPECT_GE(D.Frames, C.Frames);
  EXPECT_LE(D.Frames, C.Frames + 2048);
  ASSERT_EQ(D.Pcm.size(), size_t(D.Frames) * D.Channels);
  for (size_t Ch = 0; Ch < C.Hz.size(); Ch++) {
    double Rms = Rms_Of_Channel(D, int(Ch));
    if (C.Hz[Ch] > 0)
      EXPECT_NEAR(Rms, 0.5 * 32767 / std::sqrt(2.0), 1500) << "channel " << Ch;
    else
      EXPECT_LT(Rms, 300) << "channel " << Ch;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Ogg_File,
    testing::Values(TFile_Case{"mono_44100_short", 44100, 4410, {440}},
                    TFile_Case{"mono_22050_long", 22050, 330750, {330}},
                    TFile_Case{"stereo_left_44100_short", 44100, 8820, {440, 0}},
                    TFile_Case{"stereo_right_22050_long", 22050, 330750, {0, 550}}),
    [](const testing::TestParamInfo<TFile_Case>& I) { return std::string(I.param.Name); });

std::vector<uint8_t> Cut(std::vector<uint8_t> F, size_t Size) {
  F.resize(Size);
  return F;
}

std::vector<uint8_t> Random_Bytes(size_t N, uint32_t Seed) {
  std::vector<uint8_t> B(N);
  for (auto& X : B) X = static_cast<uint8_t>((Seed = Seed * 1664525u + 1013904223u) >> 24);
  return B;
}

// Damaged, short, truncated and foreign data is refused and leaves the outputs as they were.
TEST(Ogg, Refuses_Bad_Data) {
  const std::vector<uint8_t> Good = Make_Ogg_Tone(22050, 22050, {440});
  ASSERT_GT(Good.size(), 4000u);
  std::vector<uint8_t> Flipped = Good;
  Flipped[Good.size() / 2] ^= 0x5A;  // the page's checksum no longer matches
  std::vector<uint8_t> Trailing = Good;
  Trailing.insert(Trailing.end(), {'x', 'y', 'z'});
  std::vector<uint8_t> Random_With_Capture = Random_Bytes(5000, 3);
  std::memcpy(Random_With_Capture.data() + 4990, "OggS", 4);
  struct {
    const char* Name;
    std::vector<uint8_t> Data;
  } Cases[] = {
      {"empty", {}},
      {"capture pattern only", {'O', 'g', 'g', 'S'}},
      {"first 27 bytes", Cut(Good, 27)},
      {"first 100 bytes", Cut(Good, 100)},
      {"inside the headers", Cut(Good, 3000)},
      {"inside an audio page", Cut(Good, Good.size() - 50)},
      {"half", Cut(Good, Good.size() / 2)},
      {"flipped byte", Flipped},
      {"garbage after the last page", Trailing},
      {"random", Random_Bytes(4096, 1)},
      {"random with a late page start", Random_With_Capture},
  };
  for (auto& C : Cases) {
    TDecoded D = Decode(C.Data);
    EXPECT_FALSE(D.Ok) << C.Name;
    EXPECT_EQ(D.Channels, -1) << C.Name;
    EXPECT_TRUE(D.Pcm.empty()) << C.Name;
  }
}

// Packets damaged behind valid checksums reach the Vorbis decoder: whatever it answers, it never
// reads or writes outside its buffers and a success is a consistent result.
TEST(Ogg, Damaged_Packets_Stay_Safe) {
  const std::vector<uint8_t> Mono = Make_Ogg_Tone(22050, 11025, {440});
  const std::vector<uint8_t> Stereo = Make_Ogg_Tone(44100, 8820, {440, 660});
  int Decoded = 0;
  for (uint32_t Seed = 1; Seed <= 150; Seed++) {
    for (const auto* File : {&Mono, &Stereo}) {
      TDecoded D = Decode(Damage_Ogg_Packets(*File, Seed, 1 + Seed % 4));
      if (!D.Ok) continue;
      Decoded++;
      EXPECT_GE(D.Channels, 1);
      EXPECT_GT(D.Frames, 0);
      EXPECT_LE(D.Frames, Ogg_Max_Frames);
      EXPECT_EQ(D.Pcm.size(), size_t(D.Frames) * D.Channels);
    }
  }
  EXPECT_GT(Decoded, 0) << "the damage reached the audio packets";
}

// Streams made with one encoder setting share their parsed headers: each still decodes exactly
// as it does alone, and a stream whose identification or comment header differs is read from
// its own headers (a kept setup matched on the setup header alone would give it the first
// stream's rate, or take a damaged comment header).
TEST(Ogg, Streams_With_The_Same_Headers_Decode_As_Alone) {
  const std::vector<uint8_t> First = Make_Ogg_Tone(22050, 11025, {440});
  const std::vector<uint8_t> Second = Make_Ogg_Tone(22050, 30000, {660});
  // Page 0 holds the identification header (its rate at 12..15), page 1 the comment header
  // (its vendor length at 7..10) and the setup header.
  const std::vector<uint8_t> Other_Rate = Set_Ogg_Page_Byte(Second, 0, 12, 0x23);  // 22051 Hz
  const std::vector<uint8_t> Bad_Comment = Set_Ogg_Page_Byte(Second, 1, 10, 0x7F);
  ASSERT_NE(Other_Rate, Second);
  ASSERT_NE(Bad_Comment, Second);

  std::vector<TDecoded> Alone;
  for (const auto* File : {&Second, &Other_Rate, &Bad_Comment}) {
    Forget_Ogg_Setups();
    Alone.push_back(Decode(*File));
  }
  ASSERT_TRUE(Alone[0].Ok);
  ASSERT_TRUE(Alone[1].Ok);
  EXPECT_EQ(Alone[1].Rate, 22051);
  EXPECT_FALSE(Alone[2].Ok);

  Forget_Ogg_Setups();
  ASSERT_TRUE(Decode(First).Ok);
  ASSERT_TRUE(Decode(Second).Ok);
  EXPECT_EQ(Ogg_Setups_Kept(), 1) << "one encoder setting, one setup";
  for (int Pass = 0; Pass < 2; Pass++) {
    size_t I = 0;
    for (const auto* File : {&Second, &Other_Rate, &Bad_Comment}) {
      TDecoded D = Decode(*File);
      EXPECT_EQ(D.Ok, Alone[I].Ok) << I;
      EXPECT_EQ(D.Rate, Alone[I].Rate) << I;
      EXPECT_EQ(D.Frames, Alone[I].Frames) << I;
      EXPECT_TRUE(D.Pcm == Alone[I].Pcm) << I;
      I++;
    }
  }
  EXPECT_EQ(Ogg_Setups_Kept(), 2) << "the other rate's own";
}

// The length search never reads outside the data, whatever its size and wherever a page starts.
TEST(Ogg, Total_Frames_Stays_Inside_The_Data) {
  struct {
    const char* Name;
    size_t Size;
    size_t Capture_At;  // SIZE_MAX: none
    int32_t Expected;
  } Cases[] = {
      {"empty", 0, SIZE_MAX, 0},
      {"pattern without granule", 9, 0, 0},
      {"pattern and granule exactly", 10, 0, 0x04030201},
      {"short, pattern at start", 300, 0, 0x04030201},
      {"pattern 12,010 from the end", 20000, 20000 - 12010, 0x04030201},
      {"pattern 12,011 from the end", 20000, 20000 - 12011, 0},
      {"no pattern", 20000, SIZE_MAX, 0},
  };
  for (auto& C : Cases) {
    std::unique_ptr<uint8_t[]> D(new uint8_t[C.Size ? C.Size : 1]());
    if (C.Capture_At != SIZE_MAX) {
      std::memcpy(D.get() + C.Capture_At, "OggS", std::min<size_t>(4, C.Size - C.Capture_At));
      for (size_t K = 0; K < 4 && C.Capture_At + 6 + K < C.Size; K++) D[C.Capture_At + 6 + K] = uint8_t(K + 1);
    }
    EXPECT_EQ(Ogg_Total_Frames(D.get(), C.Size), C.Expected) << C.Name;
  }
}

TEST(Ogg, Sample_Conversion) {
  struct {
    float X;
    int16_t Expected;
  } Cases[] = {{1.5f, 32767}, {1.0f, 32767}, {-1.0f, -32767}, {-1.2f, -32768},
               {0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0},     {NAN, 0}};
  for (auto& C : Cases) EXPECT_EQ(Ogg_Sample_To_Pcm(C.X), C.Expected) << C.X;
  // Truncation of the exact product, also next to each step: a float product would round.
  int Wrong = 0;
  for (int32_t K = -32767; K <= 32767; K += 7) {
    const float At = static_cast<float>(K) / 32767.0f;
    for (float X : {std::nextafter(At, -2.0f), At, std::nextafter(At, 2.0f)})
      if (X >= -1 && X <= 1)
        Wrong += Ogg_Sample_To_Pcm(X) != static_cast<int16_t>(Trunc(static_cast<long double>(X) * 32767));
  }
  EXPECT_EQ(Wrong, 0);
}

TEST(Ogg, Load_Entry_From_The_Archives) {
  TArchive_Fixture Fixture;
  Fixture.Install({{"Sounds\\FX\\Tick.ogg", Make_Ogg_Tone(22050, 2205, {440, 440})},
                   {"Sounds\\FX\\Bad.ogg", Random_Bytes(3000, 9)}});
  int32_t Channels = 0, Rate = 0, Frames = 0;
  std::vector<int16_t> Pcm;
  EXPECT_TRUE(Load_Ogg_Entry(Fixture.Path("Sounds\\fx\\tick.OGG"), Channels, Rate, Frames, Pcm));
  EXPECT_EQ(Channels, 2);
  EXPECT_EQ(Rate, 22050);
  EXPECT_FALSE(Load_Ogg_Entry(Fixture.Path("Sounds\\FX\\Bad.ogg"), Channels, Rate, Frames, Pcm));
  EXPECT_FALSE(Load_Ogg_Entry(Fixture.Path("Sounds\\FX\\Missing.ogg"), Channels, Rate, Frames, Pcm));
}

}  // namespace
