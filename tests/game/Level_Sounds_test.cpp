// The sounds a level starts and its drops play, on a sound manager without a device: the
// bubble spouts' and the rain's ambient sounds at load, the rain rising with the weather, and a
// drops emitter's emit, edge and water sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Level_u.h"
#include "sound/Sounds_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "world/Fragments_u.h"
#include "world/Particles_u.h"
#include "world/Water_u.h"

namespace {

const char* const Spout_Sound = "Water\\Bublina vo vode.ogg";
const char* const Rain_Sound = "FX\\dazd.ogg";
const char* const Drop_Sound = "FX\\drop.ogg";

class Level_Sounds : public ::testing::Test {
 protected:
  TArchive_Fixture Archive;

  void SetUp() override {
    Reset_Random_Table();
    TLevel_Fixture F;
    TWater_Fixture Pool;
    Pool.Seed_X = 540;
    Pool.Surface_Y = 300;
    Pool.Outline = Square_Outline(480, 300, 120);
    Pool.Columns = 2;
    Pool.Spouts = 1;
    F.Waters = {Pool};
    F.Weather_Emit = 200;
    TEmitter_Fixture E;
    E.Position = {300, 200};
    F.Emitters = {E};
    TArchive_Builder Level;
    Level.Add("Levels\\Sounds.map", Level_File_Bytes(F));
    Archive.Write_Archive(2, Level);
    Install_Sound_Archive(Archive,
                          {{Spout_Sound, Make_Sound_Params(50, 100000, 100, 100, 0, 0, 0, 1)},
                           {Rain_Sound, Make_Sound_Params(50, 100000, 100, 100, 0, 0, 0, 1)},
                           {Drop_Sound, Make_Sound_Params(50, 100000)}},
                          Make_Ogg_Tone(22050, 2205, {440}));
    Sound_Man = std::make_unique<TSoundMan>(false);  // the mixer without a device
  }
  void TearDown() override { Sound_Man.reset(); }

  static int Count_Of(const std::string& Name) {
    int N = 0;
    for (auto* List : {&Sound_Man->One_Shots, &Sound_Man->Placed})
      for (auto& S : *List)
        if (S->Sample && S->Sample->Name == Name) ++N;
    return N;
  }
};

TEST_F(Level_Sounds, AmbientRainAndDropSoundsStart) {
  TLevel L;
  L.Load_From_File("Sounds.map");
  ASSERT_EQ(L.Water_Count(), 1);
  ASSERT_EQ(L.Waters[0]->Spouts.size(), 1u);
  EXPECT_EQ(Count_Of(Spout_Sound), 1) << "each bubble spout is heard";
  TMySound* Rain = Sound_Man->Find_Sound(L.Rain_Sound);
  ASSERT_NE(Rain, nullptr) << "the rain sound is made at load";
  EXPECT_EQ(Rain->Volume_Factor, 0.0f) << "silent until it rains";

  // A drops emitter whose cycle is on plays its emit sound.
  ASSERT_EQ(L.Particle_System_Count(), 1);
  TParticleSystem& Drops = *L.Particle_Systems[0];
  Drops.Emit_Sound = Drop_Sound;
  Drops.Emiter->Sound_Cycle = 1;
  Drops.Emiter->On_Time = -1;  // stays on
  int Drops_Heard = 0;
  for (int I = 0; I < 200; ++I) {  // as the game loop steps: the tick, then the sounds
    L.Tick();
    Drops_Heard = std::max(Drops_Heard, Count_Of(Drop_Sound));
    L.Update_Sounds(1);
  }
  EXPECT_EQ(Drops_Heard, 1) << "the emit sound plays once, when the cycle turns on";

  // The weather fills up and the rain is heard, rising with it.
  ASSERT_GT(L.Weather_System->Intensity, 0.0f);
  Rain = Sound_Man->Find_Sound(L.Rain_Sound);
  ASSERT_NE(Rain, nullptr);
  EXPECT_GT(Rain->Volume_Factor, 0.0f);
  EXPECT_TRUE(Rain->Is_Playing());
}

// A drop is heard where it hits a floor fast enough, and once where it bounces on a water.
TEST_F(Level_Sounds, DropsHeardOnEdgesAndWater) {
  struct Case {
    const char* Name;
    float X, Y, VY;
    bool Edge;  // the sample is the edge sound, else the water sound
    int Heard;
  } Cases[] = {
      {"fast onto the floor", 100, 90, 8, true, 1},
      {"slow onto the floor", 100, 98, 1, true, 0},
      {"into the water", 540, 295, 8, false, 1},
  };
  for (const Case& C : Cases) {
    Sound_Man = std::make_unique<TSoundMan>(false);
    TLevel L;
    L.Load_From_File("Sounds.map");
    TCollisionSegment Floor;
    Floor.A = {-2000, 100}, Floor.B = {300, 100};
    Floor.Min_X = -2000, Floor.Max_X = 300, Floor.Min_Y = Floor.Max_Y = 100;
    Floor.Normal = {0, -1};
    L.Grid = std::make_unique<TFragments>();
    TWater* Pool = L.Waters[0].get();
    L.Grid->Build(&Floor, 1, &Pool, 1);
    TParticleSystem& Drops = *L.Particle_Systems[0];
    Drops.Reset(false);
    while (Drops.Live_List) Drops.Release(Drops.Live_List);
    Drops.Emiter->Interval = -1;
    (C.Edge ? Drops.Edge_Sound : Drops.Water_Sound) = Drop_Sound;
    TParticle* P = Drops.Alloc();
    P->X = C.X, P->Y = C.Y, P->VY = C.VY, P->Size = 5, P->Bounces = 3, P->Delay = 0;
    P->Color = 0xFFFFFFFFu;
    for (int I = 0; I < 3; ++I) Drops.Move(20);
    EXPECT_EQ(Count_Of(Drop_Sound), C.Heard) << C.Name;
  }
}

}  // namespace

namespace {

// The menu tick and the transition sound belong to no level and stay with the listener: a
// listener that moves far away keeps hearing them, at its own place.
TEST(Level_Listener_Sounds, MenuTickAndTransitionSoundFollowTheListener) {
  TArchive_Fixture Archive;
  Install_Sound_Archive(Archive,
                        {{"FX\\Menu tick.ogg", Make_Sound_Params(10, 100)},
                         {"FX\\GateEff2.ogg", Make_Sound_Params(10, 100)}},
                        Make_Ogg_Tone(22050, 22050, {440}));
  Sound_Man = std::make_unique<TSoundMan>(false);
  Reset_Random_Table();
  TLevel L;
  Sound_Man->Update({0, 0}, 1);
  L.Play_Menu_Tick();
  L.Transition_Kind = 0;
  L.Play_Transition_Sound();
  ASSERT_EQ(Sound_Man->Placed_Count(), 2);
  for (const TFloatPoint Listener : {TFloatPoint{3000, -500}, TFloatPoint{-8000, 9000}}) {
    Sound_Man->Update(Listener, 1);
    ASSERT_EQ(Sound_Man->Placed_Count(), 2) << "out of range at " << Listener.X;
    for (auto& S : Sound_Man->Placed) {
      EXPECT_GE(Sound_Man->Distance_To_Listener(S.get()), 0) << S->Sample->Name;
      EXPECT_TRUE(S->Is_Playing()) << S->Sample->Name;
    }
  }
  Sound_Man.reset();
}

}  // namespace
