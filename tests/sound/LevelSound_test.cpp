/*
 * Tests of level sound emitters. They cover reading an emitter's record from a level stream, with
 * defaults for the parts a record leaves out and errors for damaged records, and the wait drawn
 * from the random table between triggers. They also cover emitters driving the sound manager step
 * by step. Each step updates every emitter before the manager, so an emitter reacts to the
 * listener the manager was given the step before. The last test runs one scripted scene with the
 * disk driver, the dummy driver and no device, and requires identical logs of random draws and
 * sounds.
 */
#include "sound/LevelSound_u.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "core/MassFile_u.h"
#include "tests/support/Audio_Drivers.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"

namespace {

// A boost whose answers the tests set directly: visibility, type, whether it is open, and a centre
// that it reports only when Has_Centre is set.
struct TFake_Boost : TEmitter_Boost {
  bool Visible = true, Open = false, Has_Centre = false;
  int32_t Type = 1;
  TFloatPoint Centre;
  bool Emitter_Boost_Visible() const override { return Visible; }
  int32_t Emitter_Boost_Type() const override { return Type; }
  bool Emitter_Boost_Open() const override { return Open; }
  bool Emitter_Boost_Centre(TFloatPoint& C) const override {
    C = Centre;
    return Has_Centre;
  }
};

// ---------------------------------------------------------------------------------------------
// The record

struct TRecord_Case {
  const char* Name;
  TLevel_Sound_Fixture Record;
  // What the emitter holds afterwards.
  uint8_t Looping, Param_Wobble;
  float Max_Distance;
  bool Has_Boost;
  int32_t Id, Min_Delay, Max_Delay;
  uint8_t Own_Position;
  float Freq_Spread;
};

// A record with every optional part present: tagged, with a boost index, an id, own position, a
// spread and a delay block. With copies it and changes one field.
TLevel_Sound_Fixture Full_Record() {
  TLevel_Sound_Fixture F;
  F.Sample_Name = "Amb\\Wind.ogg";
  F.X = 12.5f;
  F.Y = -3;
  F.Wobble = 1;
  F.Params = Make_Sound_Params(10, 300, 80, 100, 0, 0, 5, 1, 1);
  F.Boost_Index = 0;
  F.Id = 77;
  F.Own_Position = 1;
  F.Freq_Spread = 150;
  F.Delay_Tag = 222;
  F.Min_Delay = 100;
  F.Max_Delay = 300;
  return F;
}

template <class F>
TLevel_Sound_Fixture With(F Change) {
  TLevel_Sound_Fixture R = Full_Record();
  Change(R);
  return R;
}

// Lets gtest print a case by its name.
void PrintTo(const TRecord_Case& C, std::ostream* O) { *O << C.Name; }

class Level_Sound_Record : public testing::TestWithParam<TRecord_Case> {};

TEST_P(Level_Sound_Record, Reads_Fields_And_Defaults) {
  const TRecord_Case& C = GetParam();
  TRecord_Writer W;
  Write_Level_Sound(W, C.Record);
  W.Int(0x5A5A5A5A);  // what follows the record stays unread
  auto S = W.Stream();
  TFake_Boost Boost;
  // The emitter has id 5 before loading, and only boost index 0 resolves to a boost.
  TLevelSound E(nullptr, 5);
  E.Load_From_Level(*S, [&](int32_t I) -> TEmitter_Boost* { return I == 0 ? &Boost : nullptr; });
  // The four bytes left are the marker after the record, so loading stops exactly at the record's
  // end.
  EXPECT_EQ(S->Remaining(), 4);
  EXPECT_EQ(E.Sample_Name, "Amb\\Wind.ogg");
  EXPECT_EQ(E.Start_X, 12.5f);
  EXPECT_EQ(E.Pos_Y, -3);
  EXPECT_EQ(E.Wobble, 1);
  EXPECT_EQ(E.Params.Looping, C.Looping);
  EXPECT_EQ(E.Params.Wobble, C.Param_Wobble);
  EXPECT_EQ(E.Params.Max_Distance, C.Max_Distance);
  EXPECT_EQ(E.Boost != nullptr, C.Has_Boost);
  EXPECT_EQ(E.Id, C.Id);
  EXPECT_EQ(E.Min_Delay, C.Min_Delay);
  EXPECT_EQ(E.Max_Delay, C.Max_Delay);
  EXPECT_EQ(E.Own_Position, C.Own_Position);
  EXPECT_EQ(E.Freq_Spread, C.Freq_Spread);
}

// A 28-byte parameter block loses Looping and Wobble but keeps the distance, 40 bytes read like
// the full record, and a negative size leaves all three at 0. An untagged record keeps id 5 and
// gets no boost, delays, own position or spread. A delay tag of 0 drops only the delays. A boost
// index of 3 or -1 gives no boost. Id 0 keeps the id given at construction.
INSTANTIATE_TEST_SUITE_P(
    Cases, Level_Sound_Record,
    testing::Values(
        TRecord_Case{"full", Full_Record(), 1, 1, 300, true, 77, 100, 300, 1, 150},
        TRecord_Case{"params_28", With([](auto& R) { R.Param_Size = 28; }), 0, 0, 300, true, 77, 100, 300, 1, 150},
        TRecord_Case{"params_40", With([](auto& R) { R.Param_Size = 40; }), 1, 1, 300, true, 77, 100, 300, 1, 150},
        TRecord_Case{"params_negative", With([](auto& R) { R.Param_Size = -5; }), 0, 0, 0, true, 77, 100, 300, 1, 150},
        TRecord_Case{"untagged", With([](auto& R) { R.Tagged = false; }), 1, 1, 300, false, 5, 0, 0, 0, 0},
        TRecord_Case{"no_delays", With([](auto& R) { R.Delay_Tag = 0; }), 1, 1, 300, true, 77, 0, 0, 1, 150},
        TRecord_Case{"boost_outside", With([](auto& R) { R.Boost_Index = 3; }), 1, 1, 300, false, 77, 100, 300, 1, 150},
        TRecord_Case{"no_boost", With([](auto& R) { R.Boost_Index = -1; }), 1, 1, 300, false, 77, 100, 300, 1, 150},
        TRecord_Case{"id_zero_keeps", With([](auto& R) { R.Id = 0; }), 1, 1, 300, true, 5, 100, 300, 1, 150}),
    [](const testing::TestParamInfo<TRecord_Case>& I) { return std::string(I.param.Name); });

// A record cut anywhere, or announcing more parameter bytes than there are, is an error.
TEST(Level_Sound, Damaged_Records_Throw) {
  // Cuts run from the empty record to one byte short. Huge announces INT32_MAX parameter bytes
  // with only 40 behind them.
  TRecord_Writer Whole;
  Write_Level_Sound(Whole, Full_Record());
  for (size_t Cut : {size_t(0), size_t(3), size_t(20), size_t(30), size_t(60), Whole.Size() - 9, Whole.Size() - 1}) {
    TRecord_Writer W;
    W.Raw(Whole.Data.data(), Cut);
    auto S = W.Stream();
    TLevelSound E(nullptr, 1);
    EXPECT_THROW(E.Load_From_Level(*S, nullptr), EDataError) << Cut;
  }
  TRecord_Writer Huge;
  Huge.String("a.ogg").Vector(0, 0).Byte(0).Int(INT32_MAX).Zeros(40);
  auto S = Huge.Stream();
  TLevelSound E(nullptr, 1);
  EXPECT_THROW(E.Load_From_Level(*S, nullptr), EDataError);
}

// With delays 100 and 300 every wait is 100..299 steps; an emitter still waiting draws nothing.
TEST(Level_Sound, Trigger_Delays) {
  // The delay draws come from the shared random table, reset so every run draws the same values.
  Reset_Random_Table();
  TLevelSound E(nullptr, 1);
  E.Min_Delay = 100;
  E.Max_Delay = 300;
  int32_t Low = INT32_MAX, High = INT32_MIN;
  // Countdown 0 means due: each call then returns true and sets a new wait. Over 1001 draws, both
  // ends of 100..299 must be approached.
  for (int I = 0; I < 1001; I++) {
    E.Countdown = 0;
    ASSERT_TRUE(E.Trigger_Due());
    Low = std::min(Low, E.Countdown);
    High = std::max(High, E.Countdown);
  }
  EXPECT_GE(Low, 100);
  EXPECT_LE(High, 299);
  EXPECT_LT(Low, 110);
  EXPECT_GT(High, 290);
  // A nonzero countdown is not due and takes no draw from the table.
  int32_t Index = Random_Table_Index;
  EXPECT_FALSE(E.Trigger_Due());
  EXPECT_EQ(Random_Table_Index, Index);
  // With both delays at 0 the emitter is due at once, its countdown stays 0, and nothing is drawn.
  E.Min_Delay = E.Max_Delay = 0;
  E.Countdown = 0;
  EXPECT_TRUE(E.Trigger_Due());
  EXPECT_EQ(E.Countdown, 0);
  EXPECT_EQ(Random_Table_Index, Index) << "no delays, no draw";
  E.Min_Delay = INT32_MIN;  // file values at the limits stay within 32 bits
  E.Max_Delay = INT32_MAX;
  EXPECT_TRUE(E.Trigger_Due());
}

// ---------------------------------------------------------------------------------------------
// Emitters driving the manager

class Emitters : public testing::Test {
 protected:
  // Archive holds the sound files Install writes; List owns the emitters.
  TArchive_Fixture Archive;
  std::vector<std::unique_ptr<TLevelSound>> List;

  void SetUp() override { Reset_Random_Table(); }
  // The emitters go before the manager they were set up against.
  void TearDown() override {
    List.clear();
    Sound_Man.reset();
  }

  void Install() {
    // Two steps long at 44100 Hz, and a longer loop.
    Install_Sound_Archive(Archive,
                          {{"FX\\tick.ogg", Make_Sound_Params(20, 250)},
                           {"FX\\drip.ogg", Make_Sound_Params(20, 300, 90, 100, 100, 70)},
                           {"Amb\\loop.ogg", Make_Sound_Params(50, 400, 100, 100, 0, 0, 0, 1, 1)},
                           {"FX\\gate.ogg", Make_Sound_Params(20, 400)}},
                          Make_Ogg_Tone(44100, 882, {440}),
                          {{"Amb\\loop.ogg", Make_Ogg_Tone(22050, 6615, {220})},
                           {"FX\\drip.ogg", Make_Ogg_Tone(22050, 1500, {660, 330})}});
  }

  // Copies the sample's parameters from the manager, so Install and Sound_Man must come first. Ids
  // start at 1 in the order emitters are added.
  TLevelSound* Add(const std::string& Name, float X, float Y) {
    List.push_back(std::make_unique<TLevelSound>(nullptr, static_cast<int32_t>(List.size()) + 1));
    TLevelSound* E = List.back().get();
    E->Sample_Name = Name;
    E->Pos_X = E->Start_X = X;
    E->Pos_Y = E->Start_Y = Y;
    E->Params = Sound_Man->Find_Sample(Name)->Params;
    return E;
  }

  // Emitters update before the manager, so they see the listener of the previous step.
  void Step(TFloatPoint Listener) {
    for (auto& E : List) E->Update();
    Sound_Man->Update(Listener, 1);
  }
};

// A one-shot emitter without delays plays again in the step after its sound has ended.
TEST_F(Emitters, One_Shot_Plays_Again_After_Its_End) {
  Install();
  Sound_Man = std::make_unique<TSoundMan>(false);
  TLevelSound* E = Add("FX\\tick.ogg", 10, 0);
  std::vector<int32_t> Handles;
  // Handles count up from 1, one per sound made.
  for (int I = 0; I < 7; I++) {
    Step({0, 0});
    Handles.push_back(E->Handle);
  }
  // Each sound lasts two steps; the emitter finds it gone in the step after.
  EXPECT_EQ(Handles, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4}));
}

// The gate sound stays off for 50 steps while the gate is shut, with no one-shot at all, and
// starts in the first step after the gate opens.
TEST_F(Emitters, Gate_Emitter_Silent_Until_The_Gate_Opens) {
  Install();
  Sound_Man = std::make_unique<TSoundMan>(false);
  TFake_Boost Gate;
  Gate.Type = Boost_Type_Magic_Gate;
  TLevelSound* E = Add("FX\\gate.ogg", 0, 0);
  E->Set_Boost(&Gate);
  for (int I = 0; I < 50; I++) Step({0, 0});
  EXPECT_EQ(E->Handle, 0);
  EXPECT_EQ(Sound_Man->One_Shot_Count(), 0);
  Gate.Open = true;
  Step({0, 0});
  EXPECT_NE(E->Handle, 0);
  // An invisible boost silences any emitter; a boost's centre moves one that follows it.
  TFake_Boost Star;
  Star.Visible = false;
  Star.Has_Centre = true;
  Star.Centre = {30, 40};
  TLevelSound* F = Add("FX\\tick.ogg", 0, 0);
  F->Set_Boost(&Star);
  // Only_With_Boost ties F to its boost's visibility, yet the boost's centre moves F even while
  // the boost is hidden.
  F->Only_With_Boost = 1;
  Step({0, 0});
  EXPECT_EQ(F->Handle, 0);
  EXPECT_EQ(F->Pos_X, 30);
  Star.Visible = true;
  Step({0, 0});
  EXPECT_NE(F->Handle, 0);
  // Clear_Boost drops the link to the boost.
  F->Clear_Boost();
  EXPECT_EQ(F->Boost, nullptr);
}

// A looping emitter starts when the listener comes within range, keeps its sound while in range
// and frees it when the listener leaves; a restart puts it back at its start.
TEST_F(Emitters, Looping_Emitter_Follows_The_Listener) {
  // The loop sits at x 1000: a listener at 0 is out of its range, and one at 700 is within it.
  Install();
  Sound_Man = std::make_unique<TSoundMan>(false);
  TLevelSound* E = Add("Amb\\loop.ogg", 1000, 0);
  Step({0, 0});
  EXPECT_EQ(E->Handle, 0);
  Step({700, 0});
  EXPECT_EQ(E->Handle, 0) << "emitters see the listener of the previous update";
  Step({700, 0});
  int32_t H = E->Handle;
  ASSERT_NE(H, 0);
  // 200 steps in range keep the same handle, and the sound is still playing.
  for (int I = 0; I < 200; I++) Step({700, 0});
  EXPECT_EQ(E->Handle, H);
  EXPECT_TRUE(Sound_Man->Find_Sound(H)->Is_Playing());
  // Leaving range also takes two steps, because of the same lag, and then frees the placed sound.
  Step({0, 0});
  Step({0, 0});
  EXPECT_EQ(E->Handle, 0);
  EXPECT_EQ(Sound_Man->Placed_Count(), 0);
  // Reset_Position restores the start position and clears any wait.
  E->Pos_X = 5;
  E->Countdown = 9;
  E->Reset_Position();
  EXPECT_EQ(E->Pos_X, 1000);
  EXPECT_EQ(E->Countdown, 0);
}

TEST_F(Emitters, Spread_Draws_A_Frequency_Within_It) {
  Install();
  Sound_Man = std::make_unique<TSoundMan>(false);
  TLevelSound* E = Add("FX\\tick.ogg", 0, 0);
  E->Freq_Spread = 150;
  E->Own_Position = 1;
  Step({0, 0});
  TMySound* S = Sound_Man->Find_Sound(E->Handle);
  ASSERT_TRUE(S);
  // The sound takes draw 0 and the spread takes draw 1, which lifts the frequency above 100 by
  // Random_Table[1] times 50.
  EXPECT_EQ(Random_Table_Index, 2) << "one draw for the sound, one for the spread";
  EXPECT_FLOAT_EQ(S->Params.Frequency, 100 + Random_Table[1] * 50);
}

// A run of emitters with a moving listener: what they draw from the random table and which sounds
// they make is a log that must be the same with the disk driver, the dummy driver and no device.
// The disk run plays at a device's pace, one millisecond a step, so the mixer hears the sounds
// while they play however fast the machine runs the loop.
std::string Emitter_Run(const char* Driver, const std::string& Disk_File, int32_t& Sounds_Made) {
  // An empty disk file name means a driver run without pacing.
  const bool Paced = !Disk_File.empty();
  TAudio_Driver_Scope Scope(Driver, Disk_File, Paced);
  Reset_Random_Table();
  Setup.Master_Volume = 100;
  Enumerate_Sound_Devices();
  // The manager opens a device for every driver except "none".
  Sound_Man = std::make_unique<TSoundMan>(std::string(Driver) != "none");
  EXPECT_EQ(Sound_Man->Has_Device(), std::string(Driver) != "none") << Driver;
  TFake_Boost Gate;
  Gate.Type = Boost_Type_Magic_Gate;
  std::vector<std::unique_ptr<TLevelSound>> List;
  auto Add = [&](const char* Name, float X, float Y) {
    List.push_back(std::make_unique<TLevelSound>(nullptr, static_cast<int32_t>(List.size()) + 1));
    TLevelSound* E = List.back().get();
    E->Sample_Name = Name;
    E->Pos_X = E->Start_X = X;
    E->Pos_Y = E->Start_Y = Y;
    E->Params = Sound_Man->Find_Sample(Name)->Params;
    return E;
  };
  // The scene: a wobbling loop, a drip with 20..60 waits and a spread, a tick at its own position,
  // and a gate sound behind a shut gate.
  Add("Amb\\loop.ogg", 400, 50)->Wobble = 1;
  TLevelSound* Drip = Add("FX\\drip.ogg", 900, -30);
  Drip->Min_Delay = 20;
  Drip->Max_Delay = 60;
  Drip->Freq_Spread = 140;
  Add("FX\\tick.ogg", 100, 0)->Own_Position = 1;
  Add("FX\\gate.ogg", 1200, 0)->Set_Boost(&Gate);
  std::ostringstream Log;
  // The listener sweeps 600 ± 700 along x, so emitters go in and out of range; the gate opens half
  // way through the run.
  for (int32_t Step = 0; Step < 1000; Step++) {
    if (Step == 500) Gate.Open = true;
    TFloatPoint Listener{static_cast<float>(600 + 700 * std::sin(Step * 0.013)), 0};
    for (auto& E : List) E->Update();
    Sound_Man->Update(Listener, 1);
    // Each log line holds the step, the random table index, each emitter's handle and countdown,
    // the one-shot and placed counts, and then every one-shot's last frequency and pan.
    Log << Step << ':' << Random_Table_Index;
    for (auto& E : List) Log << ',' << E->Handle << '/' << E->Countdown;
    Log << ',' << Sound_Man->One_Shot_Count() << ',' << Sound_Man->Placed_Count();
    for (auto& S : Sound_Man->One_Shots) Log << ',' << S->Last_Freq << '/' << S->Buffer->Pan;
    Log << '\n';
    if (Paced) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Handles start at 1, so the next handle less one is the number of sounds made.
  Sounds_Made = Sound_Man->Next_Handle - 1;
  // Master volume goes back to 0, and the emitters are freed before the manager.
  Setup.Master_Volume = 0;
  List.clear();
  Sound_Man.reset();
  return Log.str();
}

TEST_F(Emitters, Same_Sequence_With_Disk_Dummy_And_No_Device) {
  Install();
  int32_t Made[3];
  std::string Disk = Emitter_Run("disk", Archive.Dir.Path() + "out.raw", Made[0]);
  std::string Dummy = Emitter_Run("dummy", "", Made[1]);
  std::string None = Emitter_Run("none", "", Made[2]);
  // Equal logs mean the driver changes neither the draws nor the sounds made. The disk file must
  // also hold spans of audio.
  EXPECT_EQ(Disk, Dummy);
  EXPECT_EQ(Disk, None);
  EXPECT_GT(Made[0], 40) << "the run makes sounds";
  EXPECT_GT(Audio_Spans(Read_Disk_Audio(Archive.Dir.Path() + "out.raw")).size(), 0u) << "and they were heard";
}

}  // namespace
