// What the level gives its figures: boosts taken by touching their object, the notice arrow near
// a gate, splash particles from a water's own system, the figures' sounds, the skins of burst
// pieces and of a morph's cross-fade. Each runs on a level of the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "core/MassFile_u.h"
#include "tests/support/Figure_Sandbox.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"

namespace {

// A level boost of Kind on the object O, shown as at a restart.
TBoost& Add_Boost_On(TLevel& L, TSplineObj* O, int32_t Kind) {
  TBoost& B = *L.Boosts->Add();
  B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
  if (O) B.Link_Spline_Obj(O);
  B.Reset();
  return B;
}

// A held copy of Kind, carried or not, taken from a boost of the level that has no object.
void Hold(TLevel& L, TVuxter& F, int32_t Kind, bool Carried) {
  TBoost& B = Add_Boost_On(L, nullptr, Kind);
  B.Carried = Carried;
  L.Boosts->Take(B, F, nullptr);
}

TEST(Level_World, Touching_An_Object_Takes_Its_Boost_Of_Show_Mode_1) {
  struct TCase {
    const char* Name;
    int32_t Show_Mode, Required;
    std::vector<std::pair<int32_t, bool>> Held;  // kind, carried
    bool By_Player, Taken;
  };
  const TCase Cases[] = {
      {"show mode 1", 1, 0, {}, true, true},
      {"carries the kind it asks for", 1, 25, {{25, true}}, true, true},
      {"carries nothing", 1, 25, {}, true, false},
      {"holds the kind without carrying anything", 1, 8, {{8, false}}, true, false},
      {"its first held copy is of another kind", 1, 25, {{8, false}, {25, true}}, true, false},
      {"another figure touches it", 1, 0, {}, false, false},
      {"show mode 0 is for the pick-up check", 0, 0, {}, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSandbox Box;
    Box.Add_Shape(1, Ring_Shape(12, 20));
    Add_Floor(Box, -1000, 1000);
    // A diamond's block on the floor; the figure falls onto it.
    TSplineObj* Block = Box.Add_Outline({{-50, -40}, {50, -40}, {50, 0}, {-50, 0}});
    TBoost& Diamond = Add_Boost_On(Box.Level, Block, 14);
    Diamond.Show_Mode = C.Show_Mode;
    Diamond.Required_Carried = C.Required;
    if (!C.By_Player) Box.Add_Figure(1, 600, -30, 2);  // the player, far away
    TVuxter& F = *Box.Add_Figure(1, 0, -80, 1);
    Box.Figures.Tick_All();  // who the player is
    for (const auto& [Kind, Carried] : C.Held) Hold(Box.Level, F, Kind, Carried);
    int32_t Ticks = 0;
    while (F.Contacts == 0 && Ticks < 100) Box.Step(), ++Ticks;
    ASSERT_GT(F.Contacts, 0);
    EXPECT_EQ(Diamond.Visible, C.Taken ? 0 : 1);
    EXPECT_EQ(F.Score, C.Taken && C.By_Player ? Diamond.Score : 0);
    EXPECT_EQ(Block->Visible, 1);  // the object stays
  }
}

// A boost of show mode 1 is taken by a point's touch in the middle of the figure's move; when it
// reshapes the figure (a Morpher to a shape of other size, a Regenerator whose figure number
// names one), the move goes on with the points the figure has then. A level file, read by the
// level, with figure files in the archives; the sanitizers watch the points' memory.
TEST(Level_World, A_Boost_Touched_In_The_Move_May_Reshape_The_Figure) {
  struct TCase {
    const char* Name;
    int32_t Kind, Target_Points;
  };
  const TCase Cases[] = {
      {"morphs to fewer points: the touching point is gone", 1, 5},
      {"morphs to more points: the points move in memory", 1, 40},
      {"a regenerator restores another shape", 6, 40},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TArchive_Fixture Data;
    Data.Install({{Figure_File_Name(1), Figure_File_Bytes({Ring_Shape(16, 30)})},
                  {Figure_File_Name(2), Figure_File_Bytes({Ring_Shape(C.Target_Points, 30)})}});
    TLevel_Fixture Fixture;
    TSpline_Object_Fixture Floor;
    Floor.Mesh.Points = {{-400, 0}, {400, 0}, {400, 100}, {-400, 100}};
    Floor.Mesh.Triangles = {{0, 1, 2}, {0, 2, 3}};
    Fixture.Objects = {Floor};
    TBoost_Fixture Boost;
    Boost.Kind = C.Kind;
    Boost.Show_Mode = 1;
    Boost.Objects = {0};
    Boost.Params.assign(68, 0);
    Boost.Params[0] = static_cast<uint8_t>(C.Kind);
    Boost.Params[4] = 2;  // a Morpher's figure number
    Fixture.Boosts = {Boost};
    TFigure_Record_Fixture Player;
    Player.Is_Player = 1;
    Player.Y = -40;
    Fixture.Figures = {Player};
    const std::vector<uint8_t> Bytes = Level_File_Bytes(Fixture);
    TLevel L;
    TMassFileStream S("Levels\\Test.map", Bytes);
    L.Load_From_Stream(S);
    ASSERT_EQ(Error_Count, 0);
    TVuxter* F = L.Player();
    ASSERT_NE(F, nullptr);
    ASSERT_EQ(F->Point_Count, 16);
    ASSERT_EQ(L.Boosts->Count(), 1);
    TBoost& B = *L.Boosts->Items[0];
    ASSERT_EQ(B.Show_Mode, 1);
    if (C.Kind == 6) F->Figure_Number = 2;  // the number names the other shape
    int32_t Ticks = 0;
    while (B.Visible && Ticks < 100) L.Tick(), ++Ticks;
    ASSERT_EQ(B.Visible, 0) << "taken by the touch";
    EXPECT_EQ(F->Point_Count, C.Target_Points);
    EXPECT_EQ(F->Morph_Ticks, 80);
    // The figure lands and settles as any figure does: its ring whole, every point finite and
    // out of the floor.
    for (int32_t T = 0; T < 200; ++T) L.Tick();
    ASSERT_EQ(int32_t(F->Points.size()), C.Target_Points);
    for (int32_t I = 0; I < F->Point_Count; ++I) {
      const TVuxterVertex& P = F->Points[I];
      EXPECT_EQ(P.Index, I);
      EXPECT_EQ(P.Next, &F->Points[(I + 1) % F->Point_Count]);
      EXPECT_EQ(P.Prev, &F->Points[(I + F->Point_Count - 1) % F->Point_Count]);
      EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y)) << I;
      EXPECT_LE(P.Y, 0.5f) << I;
    }
    EXPECT_GT(F->Contacts, 0) << "resting on the floor";
  }
}

TEST(Level_World, The_Notice_Arrow_Shows_Near_A_Gate_While_Jewels_Are_Missing) {
  struct TCase {
    float Gate_Distance;
    int32_t Score;
    bool Shown;
  };
  const TCase Cases[] = {{250, 0, true}, {350, 0, false}, {250, 10, false}};
  for (const auto& C : Cases) {
    TSandbox Box;
    Box.Gravity = 0;
    Box.Level.Required_Count = 10;
    Box.Add_Shape(1, Ring_Shape(12, 20));
    TVuxter& P = *Box.Add_Figure(1, 0, 0);
    P.Score = C.Score;
    Add_Boost_On(Box.Level, Box.Add_Outline({{C.Gate_Distance - 10, -10}, {C.Gate_Distance + 10, -10},
                                          {C.Gate_Distance + 10, 10}, {C.Gate_Distance - 10, 10}}),
              19);
    Box.Step();
    EXPECT_EQ(Box.Level.Notice.Counter > 0, C.Shown) << C.Gate_Distance << " " << C.Score;
  }
}

TEST(Level_World, A_Point_Entering_Water_Splashes_From_The_Waters_Own_System) {
  TSandbox Box;
  Box.Gravity = 0;
  Add_Floor(Box, -200, 200);
  TWater* Pool = Box.Add_Pool({-100, -100, 100, 0});
  Pool->Line_Color = Pool->Line_Color_2 = Make_Color(10, 200, 30, 255);
  TFigure_Shape_Fixture One;
  One.Points = {{0, 0}};
  Box.Add_Shape(1, One);
  TVuxter* F = Box.Add_Figure(1, 0, -102.5f);
  F->Add_Velocity(0, 5);  // splash size 0.5, raised to 1: two particles
  Box.Step();
  ASSERT_TRUE(F->Any_In_Water);
  const TParticleSystem& S = *Pool->Splash_System;
  ASSERT_EQ(S.Live_Count, 2);
  for (const TParticle* P = S.Live_List; P; P = P->Next) {
    EXPECT_EQ(P->Color, Make_Color(10, 200, 30, 255)) << "the water's line colours";
    EXPECT_EQ(P->X, F->Points[0].X);
    EXPECT_EQ(P->Y, F->Points[0].Y - 2);
    EXPECT_LT(P->VY, -5) << "thrown back up out of the water";
    EXPECT_GE(P->Size, 6);
    EXPECT_LT(P->Size, 9);
  }
  EXPECT_EQ(F->Splash_Drops, 0) << "the splash sound took them";
}

// What a splash draws from the generator, read after the tick of a figure (not the player) whose
// only point falls into a pool: the tick's ten check points; the entering point's bubble, its
// motion and its size, wobble and rise (four); for each of the two splash particles the water's
// emitter draws its colour (two), place, speed, turn, delay, size and whether it collides (eight)
// and the figure sets its speed and size (four); then the splash sound's number.
TEST(Level_World, A_Splash_Draws_Eight_Values_A_Particle_In_The_Emitter_And_Four_In_The_Figure) {
  TSandbox Box;
  Box.Gravity = 0;
  Box.Tick = 6;
  Add_Floor(Box, -200, 200);
  TWater* Pool = Box.Add_Pool({-100, -100, 100, 0});
  TFigure_Shape_Fixture One;
  One.Points = {{0, 0}};
  Box.Add_Shape(1, One);
  TVuxter* F = Box.Add_Figure(1, 0, -102.5f);
  F->Is_Player = 0;
  F->Group_Parked = 0;
  F->Add_Velocity(0, 5);
  RandSeed = 1000;
  F->Tick();
  ASSERT_EQ(Pool->Splash_System->Live_Count, 2);
  EXPECT_EQ(RandSeed, Random_Skip(1000, 10 + 4 + 2 * (8 + 4) + 1));
}

// A gravity boost taken from the level turns the figures' gravity; the level's gravity factor
// scales the turned pull in both its parts, so at 90 degrees a figure falls sideways, at 180 up.
TEST(Level_World, A_Gravity_Boost_Turns_The_Pull_That_The_Levels_Factor_Scales) {
  for (const float Angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(Angle);
    TSandbox Box;
    Box.Gravity = 0.5f;
    TFigure_Shape_Fixture One;
    One.Points = {{0, 0}};
    Box.Add_Shape(1, One);
    TVuxter& F = *Box.Add_Figure(1, 0, -500);
    TBoost& Turn = Add_Boost_On(Box.Level, nullptr, 7);
    Turn.Params.Bytes[14] = 1;  // the gravity, not the screen
    std::memcpy(&Turn.Params.Bytes[4], &Angle, 4);
    Turn.Set_Param_Int(8, 1);  // in one tick
    Box.Level.Boosts->Take(Turn, F, nullptr);
    Box.Step();
    const TVuxterVertex& P = F.Points[0];
    const float VX = P.Vel_X, VY = P.Vel_Y;
    Box.Step();
    // This tick's pull: the velocity before the drag, less the last one.
    const float GX = P.Vel_X / P.Air_Drag - VX, GY = P.Vel_Y / P.Air_Drag - VY;
    const float Pull = 0.5f * 0.2f * P.Air_Gravity;
    ASSERT_GT(Pull, 0);
    const double A = Angle * 3.14159265358979 / 180;
    EXPECT_NEAR(GX, Pull * std::sin(A), Pull * 1e-3);
    EXPECT_NEAR(GY, Pull * std::cos(A), Pull * 1e-3);
  }
}

// A rain boost taken from the level starts the weather's count ramp through the level: from the
// drops falling now to the boost's count, over its time given in ticks of 10 ms.
TEST(Level_World, A_Rain_Boost_Ramps_The_Weather_To_Its_Count) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(12, 20));
  TVuxter& F = *Box.Add_Figure(1, 0, -500);
  TParticleSystem& Rain = *Box.Level.Weather_System;
  Rain.Time = 4000;
  for (int I = 0; I < 7; ++I) Rain.Alloc();
  TBoost& Storm = Add_Boost_On(Box.Level, nullptr, 17);
  Storm.Set_Param_Int(4, 200);
  Storm.Set_Param_Int(8, 150);
  Box.Level.Boosts->Take(Storm, F, nullptr);
  EXPECT_EQ(Rain.Count_From, 7);
  EXPECT_EQ(Rain.Count_To, 200);
  EXPECT_EQ(Rain.Ramp_Start, 4000);
  EXPECT_EQ(Rain.Ramp_Length, 1500);
  Rain.Time = 4000 + 1500;
  EXPECT_EQ(Rain.Wanted_Count(), 200);
}

// The level gives a splash's particles the colours of the water's two lines: red, green and blue
// each at one random fraction r of the way from the first to the second (delta x r / 256,
// rounded down), the alpha at a second fraction; the spawn's first two draws.
TEST(Level_World, Splash_Particles_Take_A_Colour_Between_The_Waters_Two_Lines) {
  TSandbox Box;
  TWater* Pool = Box.Add_Pool({-100, -100, 100, 0});
  const int32_t From[4] = {10, 200, 30, 255}, To[4] = {110, 40, 230, 55};  // r, g, b, a
  Pool->Line_Color = Make_Color(From[0], From[1], From[2], From[3]);
  Pool->Line_Color_2 = Make_Color(To[0], To[1], To[2], To[3]);
  RandSeed = 321;
  Box.Level.Figure_World->Water_Splash_Particles(Pool, 3, [](TFigure_Particle&) {});
  std::vector<TColor> Want;
  uint32_t Seed = 321;
  for (int I = 0; I < 3; ++I) {
    RandSeed = Seed;
    const int32_t R = Random(255), A = Random(255);
    int32_t C[4];
    for (int K = 0; K < 4; ++K)
      C[K] = (From[K] + int32_t(std::floor((To[K] - From[K]) * (K == 3 ? A : R) / 256.0))) & 0xFF;
    Want.insert(Want.begin(), Make_Color(C[0], C[1], C[2], C[3]));  // the newest lives first
    Seed = Random_Skip(Seed, 8);
  }
  std::vector<TColor> Got;
  for (const TParticle* P = Pool->Splash_System->Live_List; P; P = P->Next) Got.push_back(P->Color);
  EXPECT_EQ(Got, Want);
}

// --- sounds -----------------------------------------------------------------------------------

class Level_World_Sounds : public ::testing::Test {
 protected:
  TArchive_Fixture Archive;
  void SetUp() override {
    std::vector<TSample_Entry> Samples;
    for (const char* N : {"FX\\Alarm.ogg", "FX\\Pad 4.ogg", "FX\\Baloon blast.ogg",
                          "FX\\woda prask.ogg", "Water\\Vuxter bubbles.ogg"})
      Samples.push_back({N, Make_Sound_Params(50, 100000)});
    for (int N = 1; N <= 4; ++N) {
      Samples.push_back({"Water\\Splech " + std::to_string(N) + ".ogg", Make_Sound_Params(50, 100000)});
      Samples.push_back({"Acid\\Acid Splech " + std::to_string(N) + ".ogg", Make_Sound_Params(50, 100000)});
    }
    Install_Sound_Archive(Archive, Samples, Make_Ogg_Tone(22050, 2205, {440}));
    Sound_Man = std::make_unique<TSoundMan>(false);  // the mixer without a device
  }
  void TearDown() override { Sound_Man.reset(); }

  // The names of the sounds made so far, in order.
  static std::vector<std::string> Made() {
    std::vector<std::string> Names;
    for (auto& S : Sound_Man->One_Shots) Names.push_back(S->Sample->Name);
    return Names;
  }
};

TEST_F(Level_World_Sounds, Deaths_Bursts_And_Water_Are_Heard) {
  struct TCase {
    const char* Sound;  // the start of the name
    std::function<void(TSandbox&)> Make;
    int32_t Ticks;
  };
  const TCase Cases[] = {
      {"FX\\Alarm.ogg", [](TSandbox& Box) { Box.Add_Figure(1, 0, -100)->Air = 0; }, 1},
      {"FX\\Pad 4.ogg", [](TSandbox& Box) { Box.Add_Figure(1, 0, 1500); }, 2},
      {"FX\\Baloon blast.ogg",
       [](TSandbox& Box) {
         Box.Add_Shape(2, Ring_Shape(12, 20, Material_Balloon));
         Box.Add_Figure(2, 0, -100)->Damage = 1;
       }, 1},
      {"FX\\woda prask.ogg",
       [](TSandbox& Box) {
         Box.Add_Shape(2, Ring_Shape(12, 20, Material_Bubble));
         Box.Add_Figure(2, 0, -100)->Damage = 1;
       }, 1},
      {"Water\\Splech ",
       [](TSandbox& Box) {
         Box.Add_Pool({-300, -100, 300, 0});
         Box.Add_Figure(1, 0, -130)->Add_Velocity(0, 10);
       }, 30},
      {"Acid\\Acid Splech ",
       [](TSandbox& Box) {
         Box.Add_Pool({-300, -100, 300, 0}, 1);
         Box.Add_Figure(1, 0, -130)->Add_Velocity(0, 10);
       }, 30},
      // Under water the player gurgles within 230 ticks.
      {"Water\\Vuxter bubbles.ogg",
       [](TSandbox& Box) {
         Box.Add_Pool({-300, -300, 300, 0});
         Box.Add_Figure(1, 0, -100);
         Box.Gravity = 0;
       }, 240},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sound);
    Sound_Man->One_Shots.clear();
    TSandbox Box;
    Box.Check_Deaths = true;
    Box.Add_Shape(1, Ring_Shape(12, 20));
    Add_Floor(Box, -400, 400);
    C.Make(Box);
    Box.Step(C.Ticks);
    const std::vector<std::string> Names = Made();
    EXPECT_EQ(std::count_if(Names.begin(), Names.end(),
                            [&](const std::string& N) { return N.rfind(C.Sound, 0) == 0; }),
              1);
  }
}

// --- skins --------------------------------------------------------------------------------------

TEST(Level_World, Burst_Pieces_Wear_The_Figures_Skin) {
  TTexLib Lib;
  Lib.Register("Vuxters\\Skin.png");
  TexLib = &Lib;
  for (int32_t Material : {Material_Vux, Material_Balloon, Material_Water}) {
    TSandbox Box;
    TFigure_Shape_Fixture Ring = Ring_Shape(12, 20, Material);
    Ring.Texture_Index = 0;
    Box.Add_Shape(1, Ring);
    TVuxter& F = *Box.Add_Figure(1, 0, 0);
    ASSERT_NE(F.Texture, nullptr);
    Box.Figures.Burst(F, 3, F.Material_Type);
    ASSERT_EQ(Box.Figures.Count(), 4);
    for (int32_t K = 1; K <= 3; ++K) {
      EXPECT_EQ(Box.Figures[K]->Texture, F.Texture) << Material << " piece " << K;
      EXPECT_EQ(Box.Figures[K]->Current_Texture(), F.Texture);
    }
  }
  TexLib = nullptr;
}

TEST(Level_World, A_Morph_Fades_From_The_Skin_Shown_When_It_Starts) {
  TTexLib Lib;
  Lib.Register("Vuxters\\VuxStar.png");
  Lib.Register("Vuxters\\WaterStar.png");
  Lib.Register("Vuxters\\Diver VuxStar.png");
  Lib.Register("Vuxters\\Diver WaterStar.png");
  TexLib = &Lib;
  for (const bool Diver : {false, true}) {
    TSandbox Box;
    TFigure_Shape_Fixture Star = Ring_Shape(12, 20), Water_Star = Ring_Shape(14, 25, Material_Water);
    Star.Texture_Index = 0;
    Water_Star.Texture_Index = 1;
    Box.Add_Shape(1, Star);
    Box.Add_Shape(3, Water_Star);
    TVuxter& P = *Box.Add_Figure(1, 0, 0);
    Box.Figures.Tick_All();  // who the player is
    if (Diver) Hold(Box.Level, P, 8, false);
    EXPECT_EQ(P.Current_Texture(), Lib.Get(Diver ? 2 : 0));
    TBoost& Morpher = Add_Boost_On(Box.Level, nullptr, 1);
    Morpher.Set_Param_Int(4, 3);
    Box.Level.Boosts->Take(Morpher, P, nullptr);
    // The morph starts from the skin shown then: the old figure's own skin, or the diver skin
    // of the figure it turns into, not the old figure's own.
    EXPECT_EQ(P.Morph_Ticks, 80);
    EXPECT_EQ(P.Morph_Texture, Lib.Get(Diver ? 3 : 0)) << Diver;
    EXPECT_EQ(P.Texture, Lib.Get(1));  // the new shape's own skin, shown once the morph ends
  }
  TexLib = nullptr;
}

}  // namespace
