#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "tests/support/Audio_Drivers.h"
#include "tests/support/Test_Dirs.h"

namespace {

std::vector<int16_t> Constant(int32_t Frames, int16_t Value) { return std::vector<int16_t>(Frames, Value); }

// A tone whose every frame is far from 0, so spans of sound are exact.
std::vector<int16_t> Tone(int32_t Frames, double Cycle_Frames, double Amplitude) {
  std::vector<int16_t> S(Frames);
  for (int32_t I = 0; I < Frames; I++)
    S[I] = static_cast<int16_t>(std::lround(Amplitude * (1.5 + std::sin(2 * M_PI * I / Cycle_Frames)) / 2.5));
  return S;
}

double Rms(const std::vector<int16_t>& Mono) {
  double Sum = 0;
  for (int16_t V : Mono) Sum += double(V) * V;
  return std::sqrt(Sum / Mono.size());
}

// Opens the disk driver, runs Script on the output, waits until Voice (set by the script) has
// played to its end, and answers what was written.
std::vector<int16_t> Capture(const std::function<void(TAudio_Output&, std::unique_ptr<TAudio_Voice>&)>& Script) {
  TTemp_Dir Dir;
  std::string File = Dir.Path() + "out.raw";
  {
    TAudio_Driver_Scope Driver("disk", File);
    auto Out = TAudio_Output::Open("");
    if (!Out) ADD_FAILURE() << "the disk driver did not open";
    if (!Out) return {};
    std::unique_ptr<TAudio_Voice> Voice;
    Script(*Out, Voice);
    if (Voice) {
      EXPECT_TRUE(Wait_For([&] { return !Voice->Is_Playing(); }));
    }
    Voice.reset();
    Out.reset();
  }
  return Read_Disk_Audio(File);
}

struct TLevel_Case {
  const char* Name;
  int32_t Volume, Pan, Master;
};

void PrintTo(const TLevel_Case& C, std::ostream* O) { *O << C.Name; }

class Audio_Level : public testing::TestWithParam<TLevel_Case> {};

// Each side is attenuated by the volume, the pan (on the side away from it) and the master
// volume, all in hundredths of a decibel.
TEST_P(Audio_Level, Sides_Follow_Volume_Pan_And_Master_In_Decibels) {
  const TLevel_Case& C = GetParam();
  std::vector<int16_t> Pcm = Tone(4410, 100, 20000);
  auto Stereo = Capture([&](TAudio_Output& Out, std::unique_ptr<TAudio_Voice>& V) {
    Out.Set_Master_Volume(C.Master);
    V = Out.Create_Voice(TAudio_Sample::Create(Pcm, 44100));
    ASSERT_TRUE(V->Set_Volume(C.Volume));
    ASSERT_TRUE(V->Set_Pan(C.Pan));
    V->Play(false);
  });
  ASSERT_EQ(Stereo.size(), Pcm.size() * 2);
  double Source = Rms(Pcm);
  double Left_mB = 2000 * std::log10(Side_Rms(Stereo, 0) / Source);
  double Right_mB = 2000 * std::log10(Side_Rms(Stereo, 1) / Source);
  EXPECT_NEAR(Left_mB, C.Volume + C.Master - std::max(C.Pan, 0), 2);
  EXPECT_NEAR(Right_mB, C.Volume + C.Master + std::min(C.Pan, 0), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Audio_Level,
                         testing::Values(TLevel_Case{"full", 0, 0, 0}, TLevel_Case{"pan_right_600", 0, 600, 0},
                                         TLevel_Case{"pan_left_1500", 0, -1500, 0},
                                         TLevel_Case{"volume_300", -300, 0, 0},
                                         TLevel_Case{"volume_1200", -1200, 0, 0},
                                         TLevel_Case{"volume_2500_pan_400", -2500, 400, 0},
                                         TLevel_Case{"master_600", 0, 0, -600}),
                         [](const testing::TestParamInfo<TLevel_Case>& I) { return std::string(I.param.Name); });

struct TRate_Case {
  const char* Name;
  int32_t Frequency;  // 0: the sample's own rate
  int64_t Expected_Frames;
};

void PrintTo(const TRate_Case& C, std::ostream* O) { *O << C.Name; }

class Audio_Rate : public testing::TestWithParam<TRate_Case> {};

// 2205 frames at 22050 Hz last a tenth of a second at the sample's rate; twice the frequency
// plays them twice as fast.
TEST_P(Audio_Rate, Length_Follows_Frequency) {
  const TRate_Case& C = GetParam();
  auto Stereo = Capture([&](TAudio_Output& Out, std::unique_ptr<TAudio_Voice>& V) {
    V = Out.Create_Voice(TAudio_Sample::Create(Constant(2205, 8000), 22050));
    ASSERT_TRUE(V->Set_Frequency(C.Frequency));
    EXPECT_EQ(V->Frequency(), C.Frequency ? C.Frequency : 22050);
    V->Play(false);
  });
  auto Spans = Audio_Spans(Stereo);
  ASSERT_EQ(Spans.size(), 1u);
  EXPECT_NEAR(Spans[0].Count, C.Expected_Frames, 1);
  EXPECT_EQ(Stereo[0], 8000);
}

INSTANTIATE_TEST_SUITE_P(Cases, Audio_Rate,
                         testing::Values(TRate_Case{"own_rate", 0, 4410}, TRate_Case{"same_as_own", 22050, 4410},
                                         TRate_Case{"twice", 44100, 2205}, TRate_Case{"half", 11025, 8820}),
                         [](const testing::TestParamInfo<TRate_Case>& I) { return std::string(I.param.Name); });

TEST(Audio, Refused_Settings_Change_Nothing) {
  TTemp_Dir Dir;
  TAudio_Driver_Scope Driver("disk", Dir.Path() + "out.raw");
  auto Out = TAudio_Output::Open("");
  ASSERT_TRUE(Out);
  auto V = Out->Create_Voice(TAudio_Sample::Create(Constant(100, 1), 22050));
  struct {
    bool (TAudio_Voice::*Set)(int32_t);
    int32_t Value;
  } Refused[] = {{&TAudio_Voice::Set_Frequency, 99},   {&TAudio_Voice::Set_Frequency, 200001},
                 {&TAudio_Voice::Set_Frequency, -5},   {&TAudio_Voice::Set_Volume, 1},
                 {&TAudio_Voice::Set_Volume, -10001},  {&TAudio_Voice::Set_Pan, 10001},
                 {&TAudio_Voice::Set_Pan, -10001}};
  for (auto& R : Refused) EXPECT_FALSE(((*V).*R.Set)(R.Value)) << R.Value;
  EXPECT_EQ(V->Frequency(), 22050);
  EXPECT_FALSE(TAudio_Sample::Create(Constant(1, 5), 22050)) << "one frame";
  EXPECT_FALSE(TAudio_Sample::Create(Constant(100, 5), 50)) << "rate below the limit";
  EXPECT_FALSE(TAudio_Sample::Create({}, 22050));
}

// Two loud copies of one sample add up past the 16-bit range and saturate on both sides.
TEST(Audio, Sum_Saturates) {
  auto Stereo = Capture([&](TAudio_Output& Out, std::unique_ptr<TAudio_Voice>&) {
    auto Positive = TAudio_Sample::Create(Constant(1000, 30000), 44100);
    auto Negative = TAudio_Sample::Create(Constant(1000, -30000), 44100);
    std::unique_ptr<TAudio_Voice> Voices[4] = {Out.Create_Voice(Positive), Out.Create_Voice(Positive),
                                               Out.Create_Voice(Negative), Out.Create_Voice(Negative)};
    for (int I = 0; I < 4; I++) {
      Voices[I]->Set_Pan(I < 2 ? -10000 : 10000);  // positive on the left, negative on the right
      Voices[I]->Play(true);
    }
    int64_t Start = Out.Frames_Mixed();
    ASSERT_TRUE(Wait_For([&] { return Out.Frames_Mixed() > Start + 8192; }));
  });
  ASSERT_GE(Stereo.size(), 2000u);
  int Left_Max = 0, Right_Min = 0;
  for (size_t F = 0; F < Stereo.size() / 2; F++) {
    Left_Max = std::max<int>(Left_Max, Stereo[2 * F]);
    Right_Min = std::min<int>(Right_Min, Stereo[2 * F + 1]);
  }
  EXPECT_EQ(Left_Max, 32767);
  EXPECT_EQ(Right_Min, -32768);
}

// A looping copy keeps playing past its end; a stopped copy keeps its cursor and plays on from
// it; another copy of the same sample has its own cursor.
TEST(Audio, Looping_And_Stopped_Copies) {
  const int32_t N = 441;
  int32_t Stopped_At = -1;
  std::unique_ptr<TAudio_Voice> Other;
  auto Stereo = Capture([&](TAudio_Output& Out, std::unique_ptr<TAudio_Voice>& V) {
    auto Sample = TAudio_Sample::Create(Constant(N, 5000), 44100);
    V = Out.Create_Voice(Sample);
    Other = Out.Create_Voice(Sample);
    V->Play(true);
    int64_t Start = Out.Frames_Mixed();
    ASSERT_TRUE(Wait_For([&] { return Out.Frames_Mixed() > Start + 20 * N; }));
    EXPECT_TRUE(V->Is_Playing());
    V->Stop();
    EXPECT_FALSE(V->Is_Playing());
    Stopped_At = V->Position();
    int64_t After = Out.Frames_Mixed();
    ASSERT_TRUE(Wait_For([&] { return Out.Frames_Mixed() > After + 4 * N; }));
    EXPECT_EQ(V->Position(), Stopped_At);
    EXPECT_EQ(Other->Position(), 0);
    V->Play(false);  // on from the cursor, once to the end
  });
  Other.reset();
  auto Spans = Audio_Spans(Stereo);
  ASSERT_EQ(Spans.size(), 2u);
  EXPECT_GE(Spans[0].Count, 20 * N);
  EXPECT_NEAR(Spans[1].Count, N - Stopped_At, 1);
}

TEST(Audio, No_Driver_Means_No_Device) {
  TAudio_Driver_Scope Driver("no-such-driver");
  EXPECT_TRUE(Audio_Device_List().empty());
  EXPECT_FALSE(TAudio_Output::Open(""));
  EXPECT_FALSE(Audio_Output_Error().empty()) << "the failure says why";
}

// ALSA on a machine whose only card is missing: its own lines on standard error stay away, and
// the failure is there to tell.
TEST(Audio, Alsa_Without_A_Card_Keeps_Quiet) {
  TTemp_Dir Dir;
  const std::string Conf = Dir.Path() + "asound.conf";
  std::ofstream(Conf) << "pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n";
  setenv("ALSA_CONFIG_PATH", Conf.c_str(), 1);
  {
    TAudio_Driver_Scope Driver("alsa");
    testing::internal::CaptureStderr();
    const bool Listed = !Audio_Device_List().empty();
    auto Out = TAudio_Output::Open("");
    const std::string Said = testing::internal::GetCapturedStderr();
    if (Out || Listed) {
      Out.reset();
      unsetenv("ALSA_CONFIG_PATH");
      GTEST_SKIP() << "ALSA found a device";
    }
    EXPECT_EQ(Said.find("ALSA"), std::string::npos) << Said;
    EXPECT_FALSE(Audio_Output_Error().empty());
  }
  unsetenv("ALSA_CONFIG_PATH");
}

TEST(Audio, Device_List_Starts_With_The_Default) {
  TAudio_Driver_Scope Driver("dummy");
  auto List = Audio_Device_List();
  ASSERT_GE(List.size(), 2u);
  EXPECT_EQ(List[0].Name, "");
  EXPECT_EQ(List[0].Module, "dummy");
  auto Out = TAudio_Output::Open(List[1].Name);
  EXPECT_TRUE(Out);
}

}  // namespace
