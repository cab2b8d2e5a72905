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

}  // namespace
