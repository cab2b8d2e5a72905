/*
 * Tests for the sound manager: its pure math helpers first, then the Sounds fixture, which
 * installs an archive holding a sample list and sound files before each test builds its own
 * TSoundMan. The manager reads the installed list when it is constructed, so Install must come
 * before Man is made. Tests then drive it with Update(listener position, steps), which recomputes
 * distance, pan, volume and frequency, advances each buffer's clock and frees ended or
 * out-of-range one-shots. Level, random-table and notice state is global, so tests that change
 * Current_Level restore it, and SetUp and some tests reset the rest.
 */
#include "sound/Sounds_u.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "sound/Ogg_u.h"
#include "tests/support/Audio_Drivers.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"

namespace {

// 2205 frames at 44100 Hz: five steps long at the sample's own rate.
const std::vector<uint8_t>& Short_Tone() {
  // Built once on first use and shared by every test; at the 441 frames a step that the five-step
  // length implies, 2205 frames end on the fifth Update step, which
  // Lifetimes_With_And_Without_A_Device counts on.
  static const std::vector<uint8_t> F = Make_Ogg_Tone(44100, 2205, {440});
  return F;
}

// Archive outlives Man, because the manager reads the samples' files from it; Man stays empty
// until a test has installed its archive.
class Sounds : public testing::Test {
 protected:
  TArchive_Fixture Archive;
  std::unique_ptr<TSoundMan> Man;

  // Resets the shared random table, so the values a test sees do not depend on which tests ran
  // before it.
  void SetUp() override { Reset_Random_Table(); }

  void Install(const std::vector<TSample_Entry>& List,
               const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Files = {}) {
    // Entries in Files replace the short tone for the names they give, as the bad and stereo files
    // of Load_Failed_Is_Not_Retried_Until_Unloaded rely on.
    Install_Sound_Archive(Archive, List, Short_Tone(), Files);
  }

  // The position is set before Start because Start already sends volume, pan and frequency to the
  // buffer; tests read Last_Volume and Last_Freq right after this returns, without an Update.
  TMySound* Start_One_Shot(const std::string& Name, float X, float Y) {
    TMySound* S = Man->Play(Name);
    if (!S) return nullptr;
    S->Pos_X = X;
    S->Pos_Y = Y;
    S->Start();
    return S;
  }
};

// Hundredths of a dB as 2000·log10(V): 0.5 gives 2000 × −0.30103 = −602. Values above 1 are held
// at 0; 0, negative values and 0.000001 (which would give −12000) are held at −10000.
TEST(Sound_Math, Volume_To_Attenuation) {
  struct {
    long double V;
    int32_t Expected;
  } Cases[] = {{0.5L, -602}, {0.25L, -1204}, {1, 0}, {2, 0}, {0, -10000}, {0.000001L, -10000}, {-3, -10000}};
  for (auto& C : Cases) EXPECT_EQ(Round(Volume_To_Attenuation(C.V)), C.Expected) << double(C.V);
}

// At or below Min the result is 1, at or above Max it is 0; the tolerance is 1e-4 of the expected
// value once that exceeds 1.
TEST(Sound_Math, Distance_Volume) {
  struct {
    float D, Min, Max, Expected;
  } Cases[] = {{5, 10, 100, 1},      {10, 10, 100, 1},  {100, 10, 100, 0}, {150, 10, 100, 0},
               {15, 10, 100, 3.7778f}, {60, 10, 100, 0.017778f}, {0.5f, 0, 100, 1}, {50, 0, 100, 0.00020825f}};
  for (auto& C : Cases)
    EXPECT_NEAR(TSoundMan::Distance_Volume(C.D, C.Min, C.Max), C.Expected, 1e-4 * std::max(1.0f, C.Expected))
        << C.D << " " << C.Min << " " << C.Max;
}

// With P's frequencies 100 at Min 10 and 50 at Max 100, a distance of 55 lies halfway and gives
// 75, halfway between them. When Min equals Max (Same), the distance 10 itself takes the near
// value 80 and anything past it the far value 40.
TEST(Sound_Math, Distance_Frequency) {
  TSound_Params P = Make_Sound_Params(10, 100, 100, 100, 100, 50);
  TSound_Params Same = Make_Sound_Params(10, 10, 100, 100, 80, 40);
  struct {
    const TSound_Params* P;
    float D, Expected;
  } Cases[] = {{&P, 5, 100},   {&P, 10, 100},    {&P, 55, 75},    {&P, 100, 50},
               {&P, 150, 50},  {&Same, 10, 80}, {&Same, 11, 40}};
  for (auto& C : Cases) EXPECT_FLOAT_EQ(TSoundMan::Distance_Frequency(*C.P, C.D), C.Expected) << C.D;
}

TEST(Sound_Math, Wobble_Table_Is_Reproducible) {
  // The copy is taken before the rebuild, so the test fails unless rebuilding gives the same bytes
  // as the table already in use.
  std::vector<float> First(Wobble_Table, Wobble_Table + 1024);
  Build_Wobble_Table();
  EXPECT_EQ(std::memcmp(First.data(), Wobble_Table, sizeof(Wobble_Table)), 0);
  EXPECT_EQ(Wobble_Table[0], 1.0f);
  // The last segment eases towards 1 without reaching it.
  EXPECT_NEAR(Wobble_Table[1023], 1.0f, 0.002f);
  for (float W : Wobble_Table) {
    EXPECT_GE(W, 0.875f);
    EXPECT_LE(W, 1.125f);
  }
}

// Pan of one-shots and placed sounds on both sides (Min_Distance 100), in hundredths of a dB.
TEST_F(Sounds, Pan_Of_One_Shots_And_Placed_Sounds) {
  // Pan is read from the buffer after one Update with the listener at (1000, 0). One-shots stay
  // centred up to Min_Distance and pan from 101 on, placed sounds from 26 on; a negative offset
  // mirrors the sign, as ±200 gives ±374 and ±1345.
  Install({{"FX\\a.ogg", Make_Sound_Params(100, 5000)}});
  Man = std::make_unique<TSoundMan>(false);
  struct {
    float DX;
    int32_t One_Shot, Placed;
  } Cases[] = {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {25, 0, 0}, {26, 0, 30},
               {50, 0, 519}, {100, 0, 976}, {101, 6, 982}, {200, 374, 1345}, {-200, -374, -1345},
               {1000, 863, 1823}};
  for (auto& C : Cases) {
    TMySound* One = Start_One_Shot("FX\\a.ogg", 1000 + C.DX, 0);
    TMySound* Placed = Man->Play_At("FX\\a.ogg", {1000 + C.DX, 0});
    Placed->Start();
    Man->Update({1000, 0}, 1);
    ASSERT_TRUE(One->Buffer && Placed->Buffer);
    EXPECT_EQ(One->Buffer->Pan, C.One_Shot) << C.DX;
    EXPECT_EQ(Placed->Buffer->Pan, C.Placed) << C.DX;
    // Both are freed, so each case plays fresh sounds rather than reusing the previous case's pan.
    Man->Free_Sound(One->Handle);
    Man->Free_Sound(Placed->Handle);
  }
}

// A sound exactly at its Max_Distance is in range for the distance but not for the hearing test.
TEST_F(Sounds, Hearing_Range_At_Its_Edge) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}, {"FX\\z.ogg", Make_Sound_Params(10, 100, 100, 100, 0, 0, 80)}});
  Man = std::make_unique<TSoundMan>(false);
  Man->Update({0, 0}, 1);
  TMySound* S = Man->Play_At("FX\\a.ogg", {100, 0});
  TMySound* Z = Man->Play_At("FX\\z.ogg", {0, -60});
  // A sound exactly at Max_Distance still gets its distance of 100, while In_Hearing_Range is
  // strict at the edge and refuses it; 99.9 passes.
  EXPECT_EQ(Man->Distance_To_Listener(S), 100.0f);
  EXPECT_FALSE(Man->In_Hearing_Range({100, 0}, 0, 100));
  // Z sits only 60 units from the listener yet measures 100 with its parameters, so it lands on
  // the same edge and is likewise refused.
  EXPECT_EQ(Man->Distance_To_Listener(Z), 100.0f);
  EXPECT_FALSE(Man->In_Hearing_Range({0, -60}, 80, 100));
  EXPECT_TRUE(Man->In_Hearing_Range({99.9f, 0}, 0, 100));
  S->Pos_X = 100.01f;
  // Just past Max_Distance the distance comes back as −1, the out-of-range answer.
  EXPECT_EQ(Man->Distance_To_Listener(S), -1);
  // With −1 as the limit the point at 100 is refused; with 101 it lies inside, and the sound is
  // played.
  EXPECT_FALSE(Man->Play_In_Range("FX\\a.ogg", {100, 0}, -1));
  EXPECT_TRUE(Man->Play_In_Range("FX\\a.ogg", {100, 0}, 101));
}

// The wobble runs through the table and starts again from 0 once it reaches its end; a volume
// factor of 0 silences a sound, the least above 0 does not.
TEST_F(Sounds, Wobble_Wraps_And_Zero_Volume_Silences) {
  Install({{"FX\\w.ogg", Make_Sound_Params(10, 100, 100, 100, 0, 0, 0, 1, 1)}});
  Man = std::make_unique<TSoundMan>(false);
  Man->Update({0, 0}, 1);
  const struct {
    int32_t Index, Steps, Next;
  } Wobbles[] = {{1022, 1, 1023}, {1023, 1, 0}, {1020, 5, 0}, {0, 3, 3}};
  for (const auto& C : Wobbles) {
    TMySound* S = Man->Play_At("FX\\w.ogg", {0, 0});
    ASSERT_NE(S, nullptr);
    S->Start();
    S->Wobble_Index = C.Index;
    Man->Update({0, 0}, C.Steps);
    EXPECT_EQ(S->Wobble_Index, C.Next) << C.Index << " + " << C.Steps;
    // The frequency sent is the table's factor at the new index times the sample's 44100 Hz.
    EXPECT_NEAR(S->Last_Freq, Wobble_Table[C.Next] * 44100.0, 1) << C.Index;
    Man->Free_Sound(S->Handle);
  }
  const struct {
    float Factor;
    bool Playing;
  } Factors[] = {{0, false}, {-1, false}, {1e-6f, true}};
  for (const auto& C : Factors) {
    TMySound* S = Man->Play_At("FX\\w.ogg", {0, 0});
    S->Start();
    S->Volume_Factor = C.Factor;
    Man->Update({0, 0}, 1);
    EXPECT_EQ(S->Is_Playing(), C.Playing) << C.Factor;
    Man->Free_Sound(S->Handle);
  }
}

TEST_F(Sounds, Volume_And_Frequency_Sent_To_The_Buffer) {
  // a.ogg has half parameter volume, slide.ogg falls from 100 % to 50 % of the rate across its
  // range, and zero.ogg has a frequency of 0.
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100, 50, 100)},
           {"FX\\slide.ogg", Make_Sound_Params(10, 100, 100, 100, 100, 50)},
           {"FX\\zero.ogg", Make_Sound_Params(10, 100, 100, 0)}});
  Man = std::make_unique<TSoundMan>(false);
  Man->Update({0, 0}, 1);
  TMySound* Half = Start_One_Shot("FX\\a.ogg", 5, 0);
  // Within Min_Distance the distance volume is 1, so only the 0.5 counts:
  // Volume_To_Attenuation(0.5) rounds to −602.
  EXPECT_EQ(Half->Last_Volume, -602);  // full distance volume, half parameter volume
  EXPECT_EQ(Half->Last_Freq, 44100);
  TMySound* Slide = Start_One_Shot("FX\\slide.ogg", 55, 0);  // 75 % of the rate halfway
  // 55 is halfway between 10 and 100, so 75 % of 44100 gives 33075.
  EXPECT_EQ(Slide->Last_Freq, 33075);
  TMySound* Zero = Start_One_Shot("FX\\zero.ogg", 5, 0);  // 0 Hz: the sample's own rate
  EXPECT_EQ(Zero->Last_Freq, 0);
  EXPECT_EQ(Zero->Buffer->Rate_In_Effect(), 44100);
  // The frequency factor counts twice: once in the distance term, once when sent.
  TMySound* Fast = Man->Play("FX\\a.ogg");
  Fast->Freq_Factor = 1.5f;
  Fast->Start();
  // 44100 × 1.5 × 1.5 = 99225.
  EXPECT_EQ(Fast->Last_Freq, 99225);
}

// Handles count up by one per sound and are never reused after a free. Name lookup ignores case
// ("fx\\A.OGG" finds "FX\\a.ogg"), 0 is the answer for a missing or empty name, and freeing 0 or
// an already freed handle returns false.
TEST_F(Sounds, Handles_Count_Up_And_Free) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}});
  Man = std::make_unique<TSoundMan>(false);
  int32_t H1 = Man->Play_Handle("FX\\a.ogg");
  int32_t H2 = Man->Play_At_Handle("fx\\A.OGG", {0, 0});
  EXPECT_EQ(H2, H1 + 1);
  EXPECT_EQ(Man->Play_Handle("FX\\missing.ogg"), 0);
  EXPECT_EQ(Man->Play_Handle(""), 0);
  EXPECT_FALSE(Man->Free_Sound(0));
  EXPECT_EQ(Man->Find_Sound(H2)->Placed_Flag, 1);
  EXPECT_TRUE(Man->Free_Sound(H1));
  EXPECT_FALSE(Man->Free_Sound(H1));
  EXPECT_EQ(Man->Find_Sound(H1), nullptr);
  EXPECT_EQ(Man->Play_Handle("FX\\a.ogg"), H2 + 1);
  // With Enabled cleared, Play returns no sound at all.
  Man->Enabled = 0;
  EXPECT_EQ(Man->Play("FX\\a.ogg"), nullptr);
}

// An ended one-shot is freed at the update that finds it ended, with a device and without; a
// placed sound out of range is stopped and kept; an out-of-range one-shot is freed.
TEST_F(Sounds, Lifetimes_With_And_Without_A_Device) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}});
  for (const char* Driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(Driver);
    // Every pass runs once with the dummy driver and once with a driver that cannot open, so both
    // paths must give the same lifetimes.
    TAudio_Driver_Scope Scope(Driver);
    Enumerate_Sound_Devices();
    Man = std::make_unique<TSoundMan>(true);
    EXPECT_EQ(Man->Has_Device(), std::string(Driver) == "dummy");
    Man->Update({0, 0}, 1);
    TMySound* One = Start_One_Shot("FX\\a.ogg", 5, 0);
    TMySound* Far = Start_One_Shot("FX\\a.ogg", 500, 0);
    TMySound* Placed = Man->Play_At("FX\\a.ogg", {5, 0});
    Placed->Start();
    ASSERT_TRUE(One->Is_Playing());
    // Far lies at 500, beyond Max_Distance 100, so it starts at the lowest volume and is freed by
    // the next Update.
    EXPECT_EQ(Far->Buffer->Volume, Audio_Volume_Min) << "started out of range: kept quiet";
    EXPECT_EQ(One->Buffer->Volume, 0);
    Man->Update({0, 0}, 1);
    EXPECT_EQ(Man->One_Shot_Count(), 1) << "the out-of-range one-shot is freed";
    // One started after the first Update; with this one it has had four steps, one short of the
    // five its 2205 frames last.
    for (int I = 0; I < 3; I++) Man->Update({0, 0}, 1);
    EXPECT_EQ(Man->One_Shot_Count(), 1);
    EXPECT_TRUE(One->Is_Playing());
    Man->Update({0, 0}, 1);  // five steps: its end
    EXPECT_EQ(Man->One_Shot_Count(), 0);
    EXPECT_TRUE(Placed->Is_Playing()) << "a placed sound loops";
    // Moving the listener 1000 away puts the placed sound out of range: it stops, yet Placed_Count
    // shows it is kept.
    Man->Update({1000, 0}, 1);
    EXPECT_FALSE(Placed->Is_Playing());
    EXPECT_EQ(Man->Placed_Count(), 1);
    // Without being started, a one-shot lives until it leaves the range.
    Man->Play("FX\\a.ogg");
    for (int I = 0; I < 10; I++) Man->Update({0, 0}, 1);
    EXPECT_EQ(Man->One_Shot_Count(), 1);
    Man->Update({1000, 0}, 1);
    EXPECT_EQ(Man->One_Shot_Count(), 0);
    // The manager goes before this pass's driver scope ends at the close of the loop body.
    Man.reset();
  }
}

// Without a device the game plays silently and says so once, however often it opens one.
TEST_F(Sounds, Without_A_Device_It_Says_So_Once) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}});
  TAudio_Driver_Scope Scope("no-such-driver");
  // Clears the notice state that earlier tests may have set, so the first manager here must print
  // it again.
  Reset_No_Sound_Notice();
  testing::internal::CaptureStderr();
  for (int I = 0; I < 3; ++I) {
    Man = std::make_unique<TSoundMan>(true);
    EXPECT_FALSE(Man->Has_Device());
    Man.reset();
  }
  const std::string Said = testing::internal::GetCapturedStderr();
  const std::string Line = "the game runs without sound";
  ASSERT_NE(Said.find(Line), std::string::npos) << Said;
  EXPECT_EQ(Said.find(Line, Said.find(Line) + 1), std::string::npos) << Said;
  // Three managers without a device produce a single notice line on stderr and nothing else.
  EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
}

// A stopped sound keeps its clock position; a looping one wraps; the clock runs at the rate in
// effect.
TEST_F(Sounds, Clock_Follows_Rate_And_Stop) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100, 100, 200)}});
  Man = std::make_unique<TSoundMan>(false);
  Man->Update({0, 0}, 1);
  // A rate parameter of 200 doubles the rate, so the sound ends after 2.5 steps instead of five.
  TMySound* S = Start_One_Shot("FX\\a.ogg", 0, 0);  // twice the rate: 2.5 steps long
  Man->Update({0, 0}, 2);
  // After two steps the clock reads 2 × 88200, the doubled rate per step.
  EXPECT_EQ(S->Buffer->Clock, 2 * 88200);
  S->Stop();
  Man->Update({0, 0}, 1);
  EXPECT_EQ(Man->One_Shot_Count(), 1) << "stopped, not ended";
  EXPECT_EQ(S->Buffer->Clock, 2 * 88200);
  S->Start();
  // 0.5 steps were left, so three more steps reach the end and the one-shot is freed.
  Man->Update({0, 0}, 3);
  EXPECT_EQ(Man->One_Shot_Count(), 0);
}

TEST_F(Sounds, Load_Failed_Is_Not_Retried_Until_Unloaded) {
  std::vector<TSample_Entry> List = {{"FX\\bad.ogg", Make_Sound_Params(10, 100)},
                                     {"FX\\stereo.ogg", Make_Sound_Params(10, 100)}};
  // Three thousand bytes of 7 cannot decode, so Play still returns a sound, but one without a
  // buffer, and the sample is marked failed and counted as used.
  Install(List, {{"FX\\bad.ogg", std::vector<uint8_t>(3000, 7)},
                 {"FX\\stereo.ogg", Make_Ogg_Tone(22050, 2205, {0, 440})}});
  Man = std::make_unique<TSoundMan>(false);
  TMySound* S = Man->Play("FX\\bad.ogg");
  ASSERT_TRUE(S);
  EXPECT_FALSE(S->Buffer);
  TMySample* Bad = Man->Find_Sample("fx\\BAD.ogg");
  EXPECT_EQ(Bad->Load_Failed, 1);
  EXPECT_EQ(Bad->Used, 1);
  // A good file in a later archive: still not tried while the failure stands.
  TArchive_Builder Fix;
  Fix.Add("Sounds\\FX\\bad.ogg", Short_Tone());
  Archive.Write_Archive(2, Fix);
  Archive.Install();
  EXPECT_FALSE(Man->Play("FX\\bad.ogg")->Buffer);
  // Only unloading the sample clears the failure, so the good file from archive 2 is decoded at
  // the next Play.
  Man->Unload_Sample(Bad->Index);
  EXPECT_TRUE(Man->Play("FX\\bad.ogg")->Buffer);
  // A stereo file keeps its first channel only (silent here, the tone is on the right).
  Man->Load_Sample(Man->Find_Sample_Index("FX\\stereo.ogg"));
  TMySample* Stereo = Man->Find_Sample("FX\\stereo.ogg");
  ASSERT_EQ(Stereo->Loaded, 1);
  EXPECT_EQ(Stereo->Channels, 1);
  EXPECT_EQ(Stereo->Buffer->Frames(), Stereo->Frames);
  int Peak = 0;
  for (int16_t V : Stereo->Buffer->Pcm()) Peak = std::max(Peak, std::abs(int(V)));
  EXPECT_LT(Peak, 1000);
}

// The sample list: 16-bit name lengths; a damaged list keeps the entries before the damage.
TEST_F(Sounds, Sample_List_Reading) {
  std::string Long_Name(300, 'x');
  // The 300-character name needs a length above 255, which a 16-bit length field holds.
  std::vector<uint8_t> Good = Write_Sound_Lib({{"A.ogg", Make_Sound_Params(1, 2)}, {Long_Name, Make_Sound_Params(3, 4)}});
  std::vector<uint8_t> Negative = Good;
  // Setting byte 3 to 0x80 makes the leading count negative, and setting byte 0 to 200 raises it
  // past the data: the first gives no entries, the second keeps the two that are present.
  Negative[3] = 0x80;
  std::vector<uint8_t> Overcount = Good;
  Overcount[0] = 200;
  struct {
    const char* Name;
    std::vector<uint8_t> Data;
    size_t Expected;
  } Cases[] = {{"whole", Good, 2},
               {"cut in the second name", std::vector<uint8_t>(Good.begin(), Good.begin() + 60), 1},
               {"cut in the first parameters", std::vector<uint8_t>(Good.begin(), Good.begin() + 20), 0},
               {"count beyond the data", Overcount, 2},
               {"negative count", Negative, 0},
               {"empty", {}, 0}};
  for (auto& C : Cases) {
    Reset_Trace_For_Tests();
    TArchive_Builder B;
    B.Add("Sounds\\Vuxter.SoundLib", C.Data);
    Archive.Write_Archive(1, B);
    Archive.Install();
    TSoundMan M(false);
    EXPECT_EQ(M.Samples.size(), C.Expected) << C.Name;
    if (C.Expected == 2) {
      EXPECT_EQ(M.Samples[1]->Name, Long_Name);
      EXPECT_EQ(M.Samples[1]->Params.Max_Distance, 4);
      EXPECT_EQ(M.Samples[1]->Index, 1);
    }
  }
  Reset_Trace_For_Tests();
  // An archive without a sample list leaves Samples empty, and Play of any name returns no sound.
  TArchive_Builder None;
  None.Add("Sounds\\Other.bin", std::string("x"));
  Archive.Write_Archive(1, None);
  Archive.Install();
  TSoundMan M(false);
  EXPECT_TRUE(M.Samples.empty());
  EXPECT_EQ(M.Play("A.ogg"), nullptr);
}

TEST_F(Sounds, Level_Sounds_Stop_And_Free) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}});
  Man = std::make_unique<TSoundMan>(false);
  TLevel* Level = reinterpret_cast<TLevel*>(0x1000);  // only compared, never used
  TLevel* const Saved = Current_Level;
  // Menu is made while no level is current, so it is tied to none and survives both Stop_Sounds_Of
  // and Free_Level_Sounds.
  Current_Level = nullptr;
  TMySound* Menu = Start_One_Shot("FX\\a.ogg", 0, 0);
  Current_Level = Level;
  TMySound* In_Level = Start_One_Shot("FX\\a.ogg", 0, 0);
  TMySound* Placed = Man->Play_At("FX\\a.ogg", {0, 0});
  Placed->Start();
  EXPECT_EQ(In_Level->Level, Level);
  Man->Stop_Sounds_Of(Level);
  EXPECT_TRUE(Menu->Is_Playing());
  EXPECT_FALSE(In_Level->Is_Playing());
  EXPECT_FALSE(Placed->Is_Playing());
  // Stopped sounds of the level are freed here too, both the one-shot and the placed one, while
  // the menu sound stays first in One_Shots.
  Man->Free_Level_Sounds();
  EXPECT_EQ(Man->One_Shot_Count(), 1);
  EXPECT_EQ(Man->Placed_Count(), 0);
  EXPECT_EQ(Man->One_Shots[0].get(), Menu);
  // Current_Level is global, so it is put back for the tests that follow.
  Current_Level = Saved;
}

// A level going away takes every sound made while it was current, playing or stopped, one-shot
// or placed; the others stay. Each start of a copy counts for its sample.
TEST_F(Sounds, Sounds_Of_A_Freed_Level_Go_With_It) {
  Install({{"FX\\a.ogg", Make_Sound_Params(10, 100)}, {"FX\\b.ogg", Make_Sound_Params(10, 100)}});
  Man = std::make_unique<TSoundMan>(false);
  TLevel* const Saved = Current_Level;
  TLevel* A = reinterpret_cast<TLevel*>(0x1000);  // only compared, never used
  TLevel* B = reinterpret_cast<TLevel*>(0x2000);
  Current_Level = A;
  Start_One_Shot("FX\\a.ogg", 0, 0);
  Start_One_Shot("FX\\a.ogg", 0, 0)->Stop();
  Man->Play_At("FX\\b.ogg", {0, 0})->Start();
  Current_Level = B;
  TMySound* Other = Start_One_Shot("FX\\b.ogg", 0, 0);
  Current_Level = nullptr;
  TMySound* None = Start_One_Shot("FX\\a.ogg", 0, 0);
  // a.ogg was started three times (the stopped copy counts too, as does the one of no level),
  // b.ogg twice.
  EXPECT_EQ(Man->Find_Sample("FX\\a.ogg")->Starts, 3);
  EXPECT_EQ(Man->Find_Sample("FX\\b.ogg")->Starts, 2);
  // Freeing A's sounds keeps the others in the order they were made: Other first, then None.
  Man->Free_Sounds_Of(A);
  ASSERT_EQ(Man->One_Shot_Count(), 2);
  EXPECT_EQ(Man->One_Shots[0].get(), Other);
  EXPECT_EQ(Man->One_Shots[1].get(), None);
  EXPECT_EQ(Man->Placed_Count(), 0);
  Man->Free_Sounds_Of(nullptr);  // sounds of no level stay
  EXPECT_EQ(Man->One_Shot_Count(), 2);
  Current_Level = Saved;
}

TEST_F(Sounds, Preload_Levels) {
  Install({{"FX\\Menu tick.ogg", Make_Sound_Params(10, 100)},
           {"Fazulky\\Fazulka bum.ogg", Make_Sound_Params(10, 100)},
           {"Boosts\\Own.ogg", Make_Sound_Params(10, 100)},
           {"Other.ogg", Make_Sound_Params(10, 100)}});
  Man = std::make_unique<TSoundMan>(false);
  // Preloading Menu.map with its list loads the listed Own.ogg and the menu tick while Fazulky and
  // Other stay unloaded; "Not listed.ogg" is not in the sample list and does not stop the rest.
  Man->Preload_Levels({{"Menu.map", {"Boosts\\Own.ogg", "Not listed.ogg"}}});
  EXPECT_EQ(Man->Find_Sample("FX\\Menu tick.ogg")->Loaded, 1);
  EXPECT_EQ(Man->Find_Sample("Boosts\\Own.ogg")->Loaded, 1);
  EXPECT_EQ(Man->Find_Sample("Fazulky\\Fazulka bum.ogg")->Loaded, 0);
  EXPECT_EQ(Man->Find_Sample("Other.ogg")->Loaded, 0);
  // An empty list for zendrils.map still loads the Fazulky sample.
  Man->Preload_Levels({{"zendrils.map", {}}});
  EXPECT_EQ(Man->Find_Sample("Fazulky\\Fazulka bum.ogg")->Loaded, 1);
  // Unloading every sample lets go of the decoding tables kept for them too.
  EXPECT_GT(Ogg_Setups_Kept(), 0);
  Man->Unload_All();
  EXPECT_EQ(Man->Find_Sample("FX\\Menu tick.ogg")->Loaded, 0);
  EXPECT_EQ(Ogg_Setups_Kept(), 0);
}

// The editor's clean-up deletes the files of unused samples below the sound folder only.
TEST_F(Sounds, Delete_Unused_Sample_Files_Stays_In_The_Sound_Folder) {
  Install({{"FX\\used.ogg", Make_Sound_Params(10, 100)},
           {"FX\\unused.ogg", Make_Sound_Params(10, 100)},
           {"..\\outside.ogg", Make_Sound_Params(10, 100)}});
  // The files hold just "x"; what matters is whether each one still exists after the clean-up.
  for (const char* F : {"Sounds/FX/used.ogg", "Sounds/FX/unused.ogg", "outside.ogg"})
    Archive.Dir.Write_File(F, "x");
  Man = std::make_unique<TSoundMan>(false);
  Man->Play("FX\\used.ogg");
  // used.ogg was played and so counts as used; unused.ogg was never played and is deleted; the
  // "..\\" entry resolves outside the Sounds folder, so its file is kept even though it is unused.
  Man->Delete_Unused_Sample_Files();
  EXPECT_TRUE(std::filesystem::exists(Archive.Dir.Path() + "Sounds/FX/used.ogg"));
  EXPECT_FALSE(std::filesystem::exists(Archive.Dir.Path() + "Sounds/FX/unused.ogg"));
  EXPECT_TRUE(std::filesystem::exists(Archive.Dir.Path() + "outside.ogg"));
}

}  // namespace
