// Which voice, face animation and sound a figure picks, with the sound manager running without
// a device and a recording source of face animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Level_u.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "world/Vuxter_Voices.h"
#include "world/Vuxter_u.h"

namespace {

using S = std::vector<std::string>;

class TFake_Anim : public TFace_Anim {
 public:
  bool Is_Playing = false, Can_Interrupt = true;
  int32_t Starts = 0, Stops = 0;
  bool Playing() const override { return Is_Playing; }
  bool Interruptible() const override { return Can_Interrupt; }
  void Set_Looping(bool) override {}
  void Start(bool, bool) override {
    ++Starts;
    Is_Playing = true;
  }
  void Stop() override {
    ++Stops;
    Is_Playing = false;
  }
  void Stop_Sound() override {}
  TMyTexture* Current_Frame() const override { return nullptr; }
  TMySound* Sound() override { return nullptr; }
};

class TFake_Source : public TFace_Anim_Source {
 public:
  S Asked;
  TFake_Anim Anim;
  bool Has = true;
  TFace_Anim* Find_By_Sound(int32_t, const std::string& Name) override {
    Asked.push_back(Name);
    return Has ? &Anim : nullptr;
  }
  TFace_Anim* Find(const std::string& Name, int32_t) override {
    Asked.push_back(Name);
    return Has ? &Anim : nullptr;
  }
};

class Voices : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Random_Table();
    RandSeed = 1;
    Install_Sound_Archive(Archive, {{"xVuxter\\uff.ogg", Make_Sound_Params(20, 400)}},
                          Make_Ogg_Tone(44100, 882, {440}));
    Sound_Man = std::make_unique<TSoundMan>(false);
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    P = Add_Figure_At(*L, 0, 0);
    P->Is_Player = 1;
    N = Add_Figure_At(*L, 50, 0);
    L->Figures->Face_Anims = &Source;
  }
  void TearDown() override {
    L.reset();
    Sound_Man.reset();
  }
  TArchive_Fixture Archive;
  std::unique_ptr<TLevel> L;
  TVuxter *P = nullptr, *N = nullptr;
  TFake_Source Source;
};

TEST_F(Voices, RequestsThatSayNothing) {
  const struct {
    const char* Name;
    bool Dead, Voices_Off;
  } Cases[] = {{" no sound", false, false}, {"", false, false}, {"xVuxter\\uff.ogg", true, false},
               {"xVuxter\\uff.ogg", false, true}};
  for (const auto& C : Cases) {
    P->Dead = C.Dead;
    L->Voices_Off = C.Voices_Off;
    EXPECT_FALSE(P->Say(C.Name)) << C.Name;
    EXPECT_EQ(P->Queued_Delay, 0);
  }
  EXPECT_TRUE(Source.Asked.empty());
}

TEST_F(Voices, AnimationNamesAndQueue) {
  EXPECT_TRUE(P->Play_Animation(76));
  EXPECT_TRUE(P->Play_Animation(53, true));  // interrupts the playing face
  Source.Anim.Is_Playing = false;
  EXPECT_FALSE(P->Say("xVuxter\\hicc.ogg", false, 3));  // queued
  EXPECT_EQ(P->Queued_Delay, 3);
  for (int I = 0; I < 3; ++I) P->Tick_Voices();
  EXPECT_EQ(Source.Asked, (S{"Animations\\0076.vxs", "Animations\\0053.vxs", "xVuxter\\hicc.ogg"}));
}

TEST_F(Voices, PlayingFaceDecidesWhetherToInterrupt) {
  const struct {
    bool Interruptible, Interrupt, Result;
    int32_t Stops;
  } Cases[] = {{false, true, false, 0}, {true, false, false, 0}, {true, true, true, 1}};
  for (const auto& C : Cases) {
    Source.Anim = TFake_Anim{};
    P->Face = &Source.Anim;
    Source.Anim.Is_Playing = true;
    Source.Anim.Can_Interrupt = C.Interruptible;
    EXPECT_EQ(P->Say("xVuxter\\uff.ogg", C.Interrupt), C.Result);
    EXPECT_EQ(Source.Anim.Stops, C.Stops);
  }
}

TEST_F(Voices, OtherFiguresSpeakOnceInAWhile) {
  EXPECT_TRUE(N->Say("xVuxter\\uff.ogg"));
  Source.Anim.Is_Playing = false;
  EXPECT_GE(N->Voice_Cooldown, 300);
  EXPECT_LT(N->Voice_Cooldown, 600);
  EXPECT_FALSE(N->Say("xVuxter\\uff.ogg"));
  for (int I = 0; I < 600; ++I) N->Tick_Voices();
  EXPECT_TRUE(N->Say("xVuxter\\uff.ogg"));
  // The player is never held back.
  for (int I = 0; I < 3; ++I) {
    Source.Anim.Is_Playing = false;
    EXPECT_TRUE(P->Say("xVuxter\\uff.ogg"));
  }
}

TEST_F(Voices, WithoutFaceTheSamplePlays) {
  Source.Has = false;
  const int32_t Before = Sound_Man->One_Shot_Count();
  EXPECT_FALSE(P->Say("xVuxter\\uff.ogg"));
  EXPECT_EQ(Sound_Man->One_Shot_Count(), Before + 1);
  EXPECT_FALSE(P->Play_Animation(12));  // no animation: nothing
  EXPECT_EQ(Sound_Man->One_Shot_Count(), Before + 1);
}

// A figure removed while its sounds play (a restart after a morph, say): its voice goes on where
// it was, and its acid rumble, its own loop, ends with it. The sanitizer build checks that the
// next update reads nothing of the removed figure.
TEST_F(Voices, SoundsOutliveTheirFigure) {
  Source.Has = false;
  N->Centre = {120, 40};
  EXPECT_FALSE(N->Say("xVuxter\\uff.ogg"));
  TMySound* Voice = Sound_Man->One_Shots.back().get();
  ASSERT_EQ(Voice->Follow, &N->Centre);
  N->Acid_Sound = Sound_Man->Play_At_Handle("xVuxter\\uff.ogg", N->Centre);
  ASSERT_NE(Sound_Man->Find_Sound(N->Acid_Sound), nullptr);
  const int32_t Rumble = N->Acid_Sound;
  Sound_Man->Find_Sound(Rumble)->Follow = &N->Centre;
  Sound_Man->Find_Sound(Rumble)->Enabled_Ref = &N->Acid_Audible;

  int32_t Index = 0;
  while (L->Figures->Items[size_t(Index)].get() != N) ++Index;
  L->Figures->Delete(Index);
  N = nullptr;
  EXPECT_EQ(Voice->Follow, nullptr);
  EXPECT_EQ(Voice->Pos_X, 120);
  EXPECT_EQ(Voice->Pos_Y, 40);
  EXPECT_EQ(Sound_Man->Find_Sound(Rumble), nullptr);
  Sound_Man->Update({0, 0}, 1);
}

TEST_F(Voices, BeansGreetThePlayer) {
  TMyTexture Bean("Vuxters\\SKRITEK_FAZOLE2.png", nullptr, 1), Plain("Vuxters\\Ball.png", nullptr, 2);
  N->Texture = &Plain;
  P->Contact_Voices(*N);
  EXPECT_TRUE(Source.Asked.empty());
  N->Texture = &Bean;
  P->Contact_Voices(*N);
  ASSERT_FALSE(Source.Asked.empty());
  EXPECT_EQ(Source.Asked[0].rfind("Fazulky\\Fazulka ", 0), 0u);
}

TEST_F(Voices, MouthPoint) {
  TFloatPoint M;
  P->Mouth_Point(M);  // four points: the centre
  EXPECT_EQ(M.X, P->Centre.X);
  EXPECT_EQ(M.Y, P->Centre.Y);
}

// The rolling sound's interval is worked out on every tick from the figure's two intervals,
// whatever they are: the extremes neither overflow nor stop the sounds.
TEST_F(Voices, RollIntervalsAtTheirExtremes) {
  struct {
    int32_t Fast, Slow;
  } Cases[] = {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {-Max_Roll_Interval, Max_Roll_Interval}};
  for (auto& C : Cases) {
    for (Roll_Sound& R : P->Roll_Sounds) {
      R.Interval_Fast = C.Fast;
      R.Interval_Slow = C.Slow;
      R.Speed_Min = R.Speed_Max = 5;  // no speed range: the slow end
    }
    P->Roll_Sound_Ticks = 0;
    for (float Turn : {0.5f, 0.0f, -3.0f}) {
      P->Angle_Delta = Turn;
      P->Update_Sounds();
    }
    EXPECT_GE(P->Roll_Sound_Ticks, 0) << C.Fast;
  }
}

// Struggling, counted in ticks (10 ms): a held left or right key while the glue holds the figure
// as it did the tick before counts on; the face struggles at exactly 40, and past 100 the glue
// lets go with a grunt and the count starts again. Letting go of the keys, or the glue holding
// other points, starts it again too.
TEST_F(Voices, StruggleCountsTicksOfHeldKeysWhileGlued) {
  P->Points[0].Stuck = 1;
  P->Points[0].Stick_Strength = 5;
  P->Stuck_Count = P->Prev_Stuck_Count = 1;
  P->Held_Right = 1;
  std::vector<std::pair<int32_t, std::string>> Heard;
  for (int32_t Tick = 1; Tick <= 102; ++Tick) {
    Source.Anim.Is_Playing = false;
    Source.Asked.clear();
    P->Struggle_And_Hiccups();
    for (const std::string& A : Source.Asked) Heard.emplace_back(Tick, A);
    if (Tick == 100) {
      EXPECT_EQ(P->Struggle_Ticks, 100);
      EXPECT_EQ(P->Points[0].Stick_Strength, 5) << "the glue holds for 100 ticks";
    }
    if (Tick == 101) {
      EXPECT_EQ(P->Struggle_Ticks, 0);
      EXPECT_EQ(P->Points[0].Stick_Strength, 0.001f) << "and lets go on the 101st";
    }
  }
  EXPECT_EQ(Heard, (std::vector<std::pair<int32_t, std::string>>{
                       {40, "Animations\\0085.vxs"}, {101, "xVuxter\\uff.ogg"}}));
  EXPECT_EQ(P->Struggle_Ticks, 1) << "counting again";

  const struct {
    const char* Case;
    uint8_t Left, Right;
    int32_t Stuck, Prev;
    int32_t Ticks;  // after one more tick from 50
  } Cases[] = {{"left held", 1, 0, 1, 1, 51},   {"both held", 1, 1, 1, 1, 51},
               {"no key", 0, 0, 1, 1, 0},       {"more points caught", 1, 0, 2, 1, 0},
               {"glue gone", 1, 0, 0, 0, 0}};
  for (const auto& C : Cases) {
    P->Struggle_Ticks = 50;
    P->Held_Left = C.Left, P->Held_Right = C.Right;
    P->Stuck_Count = C.Stuck, P->Prev_Stuck_Count = C.Prev;
    P->Struggle_And_Hiccups();
    EXPECT_EQ(P->Struggle_Ticks, C.Ticks) << C.Case;
  }
}

// The player's breath under water, in ticks: the air drops by one a tick; going under draws the
// first gurgle's delay, Random(50) + 180; each gurgle draws the next delay, Random(350) + 280,
// and a burst of Random(50) + 50 bubbles, and gasps for air at 1000 or less.
TEST_F(Voices, BreathUnderWaterCountsTicksAndDraws) {
  for (const int32_t Air : {1000, 1001}) {  // the air on the gurgle's tick
    SCOPED_TRACE(Air);
    RandSeed = 7;
    const int32_t First = Random(50) + 180;
    const uint32_t After_First = RandSeed;
    const int32_t Next = Random(350) + 280;
    const int32_t Bubbles = Random(50) + 50;
    const uint32_t After_Gurgle = RandSeed;
    RandSeed = 7;
    P->Air = Air + First + 1;
    P->Mostly_In_Water = 1;
    P->Was_Mostly_In_Water = 0;
    P->Breathe();
    EXPECT_EQ(P->Gurgle_Ticks, First);
    EXPECT_EQ(RandSeed, After_First) << "one draw going under";
    P->Was_Mostly_In_Water = 1;
    for (int32_t T = 1; T < First; ++T) P->Breathe();
    EXPECT_EQ(P->Gurgle_Ticks, 1);
    EXPECT_EQ(P->Air, Air + 1);
    EXPECT_EQ(RandSeed, After_First) << "no draw while waiting";
    Source.Anim.Is_Playing = false;
    Source.Asked.clear();
    P->Breathe();
    EXPECT_EQ(P->Air, Air);
    EXPECT_EQ(P->Gurgle_Ticks, Next);
    EXPECT_EQ(P->Breath_Bubbles, Bubbles - 1) << "one bubble goes with the gurgle";
    EXPECT_EQ(RandSeed, After_Gurgle) << "two draws for a gurgle (no water to bubble in)";
    ASSERT_FALSE(Source.Asked.empty());
    EXPECT_EQ(Source.Asked[0], Air <= 1000 ? "xVuxter\\glo glo - topenie sa.ogg"
                                           : "xVuxter\\glo glo.ogg");
  }
}

// Coming up, the player gasps by the air it had left: hard below 500, lightly below 5600; the air
// is full again and the bubbles stop. The air never goes below 0.
TEST_F(Voices, ComingUpGaspsByTheAirLeft) {
  const struct {
    int32_t Air;
    const char* Gasp;
  } Cases[] = {{0, nullptr},
               {1, "xVuxter\\nadych 2.ogg"},
               {499, "xVuxter\\nadych 2.ogg"},
               {500, "xVuxter\\nadych.ogg"},
               {5599, "xVuxter\\nadych.ogg"},
               {5600, nullptr},
               {6000, nullptr}};
  for (const auto& C : Cases) {
    P->Air = C.Air;
    P->Breath_Bubbles = 7;
    P->Mostly_In_Water = 0;
    Source.Anim.Is_Playing = false;
    Source.Asked.clear();
    P->Breathe();
    EXPECT_EQ(Source.Asked, C.Gasp ? S{C.Gasp} : S{}) << C.Air;
    EXPECT_EQ(P->Air, 6000);
    EXPECT_EQ(P->Breath_Bubbles, 0);
  }
  P->Mostly_In_Water = P->Was_Mostly_In_Water = 1;
  P->Gurgle_Ticks = 100;
  P->Air = 0;
  P->Breathe();
  EXPECT_EQ(P->Air, 0);
}

// The player's ouch, in ticks: it draws its cooldown, Random(100) + 70, then one of four cries
// and the cry's delay, Random(30). Within the cooldown it draws and says nothing; on the tick the
// cooldown reaches 0 it cries again. Other figures never cry out.
TEST_F(Voices, OuchOncePerCooldownFromTheSeed) {
  static const char* const Cries[4] = {"xVuxter\\jau.ogg", "xVuxter\\au.ogg", "xVuxter\\jach.ogg",
                                       "xVuxter\\ja !.ogg"};
  RandSeed = 11;
  const int32_t Cooldown = Random(100) + 70;
  const char* Cry = Cries[Random(4)];
  const int32_t Delay = Random(30);
  const uint32_t After = RandSeed;
  RandSeed = 11;
  P->Ouch();
  EXPECT_EQ(P->Ouch_Cooldown, Cooldown);
  EXPECT_EQ(RandSeed, After) << "three draws";
  if (Delay > 0) {
    EXPECT_EQ(P->Queued_Name, Cry);
    EXPECT_EQ(P->Queued_Delay, Delay);
  } else {
    ASSERT_FALSE(Source.Asked.empty());
    EXPECT_EQ(Source.Asked.back(), Cry);
  }
  P->Queued_Delay = 0;  // the cry itself is not what is counted here
  for (int32_t T = 1; T < Cooldown; ++T) {
    P->Tick_Voices();
    P->Ouch();
  }
  EXPECT_EQ(P->Ouch_Cooldown, 1);
  EXPECT_EQ(RandSeed, After) << "no draw within the cooldown";
  P->Tick_Voices();
  EXPECT_EQ(P->Ouch_Cooldown, 0);
  P->Ouch();
  EXPECT_GE(P->Ouch_Cooldown, 70);
  EXPECT_NE(RandSeed, After);
  const uint32_t Before_Other = RandSeed;
  N->Ouch();
  EXPECT_EQ(N->Ouch_Cooldown, 0);
  EXPECT_EQ(RandSeed, Before_Other);
}

}  // namespace
