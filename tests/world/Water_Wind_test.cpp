#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/Level_u.h"
#include "game/Level_World.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

constexpr float Pi = 3.14159265f;

// A pool from x 0 to 200 with its surface at y 100 split into columns every 20 units, the two
// end columns against the walls. Built as a stored water is: outline, columns, then Rebuild.
TWater* Add_Pool(TLevel& L, float Limit = 20) {
  TWater* W = L.Add_Water();
  for (int I = 0; I <= 10; ++I) W->Outline.push_back({I * 20.0f, 100});
  W->Outline.push_back({200, 200});
  W->Outline.push_back({0, 200});
  for (int I = 0; I <= 10; ++I) {
    TSurfaceColumn C;
    C.Vertex_Index = I;
    C.Limit_Up = C.Limit_Down = Limit;
    C.Left = I - 1;
    C.Right = I < 10 ? I + 1 : -1;
    W->Columns.push_back(C);
  }
  W->Rebuild(false, false, 100, 100, nullptr);
  return W;
}

TEST(Water, WavesDecayWithinLimitsAndWallsStayPut) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  ASSERT_NE(W.Columns[5].Vertex, nullptr);
  W.Columns[5].Velocity = 40;
  float First = 0, Last = 0;
  for (int T = 1; T <= 600; ++T) {
    W.Simulate_Waves();
    float Max = 0;
    for (const TSurfaceColumn& C : W.Columns) {
      const float D = W.Column_Height(C) - W.Surface_Y;
      ASSERT_LE(-D, C.Limit_Up);
      ASSERT_LE(D, C.Limit_Down);
      Max = std::max(Max, std::fabs(D));
    }
    EXPECT_EQ(W.Column_Height(W.Columns[0]), 100.0f);
    EXPECT_EQ(W.Column_Height(W.Columns[10]), 100.0f);
    if (T == 30) First = Max;
    if (T == 600) Last = Max;
    // A step runs on every third tick only.
    if (T <= 2) {
      EXPECT_EQ(W.Column_Height(W.Columns[5]), 100.0f);
    }
  }
  EXPECT_GT(First, 0);
  EXPECT_LT(Last, First);
}

// Waves step on every third tick: a column's velocity takes the pull back to the surface and
// the differences to its neighbours, keeps 0.975 of the sum, and moves the surface by 0.13 of it.
TEST(Water, WaveStepsPinnedOnTheirTicks) {
  TLevel L;
  TWater& W = *Add_Pool(L, 50);
  W.Columns[5].Velocity = 40;
  for (int T = 1; T <= 2; ++T) W.Simulate_Waves();
  EXPECT_EQ(W.Columns[5].Velocity, 40);
  W.Simulate_Waves();  // tick 3
  const double V1 = 40 * 0.975, D1 = 0.13 * V1;
  EXPECT_NEAR(W.Columns[5].Velocity, V1, 1e-4);
  EXPECT_NEAR(W.Column_Height(W.Columns[5]) - 100, D1, 1e-4);
  EXPECT_EQ(W.Columns[4].Velocity, 0);
  for (int T = 4; T <= 5; ++T) W.Simulate_Waves();
  EXPECT_NEAR(W.Columns[5].Velocity, V1, 1e-4);
  W.Simulate_Waves();  // tick 6: pulled back by the surface and by both neighbours
  EXPECT_NEAR(W.Columns[5].Velocity, (V1 - 3 * D1) * 0.975, 1e-3);
  EXPECT_NEAR(W.Columns[4].Velocity, D1 * 0.975, 1e-4);
  EXPECT_NEAR(W.Columns[6].Velocity, D1 * 0.975, 1e-4);
}

TEST(Water, SplashTouchesTheFirstTwoColumnsWithinReach) {
  struct Case {
    float X;
    float V[4];  // velocities of columns 0..3
  } Cases[] = {
      {20, {-20 / 35.f, 0, 0, 0}},  // at column 1: none there; columns 0 and 1 are taken
      {37.5f, {0, -17.5f / 35, -2.5f / 35, 0}},
      {55, {0, 0, -15.0f / 35, -5.0f / 35}},  // column 1 exactly 35 away is out of reach
      {300, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    TLevel L;
    TWater& W = *Add_Pool(L);
    W.Splash(C.X, -1);
    for (int I = 0; I < 4; ++I) EXPECT_FLOAT_EQ(W.Columns[I].Velocity, C.V[I]) << C.X << " " << I;
  }
}

TEST(Water, SpoutRatesSplashesCapAndDraws) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  W.Spouts.resize(1);
  TBubbleSpout& S = W.Spouts[0];
  S.Water = &W;
  S.Position = {100, 190};
  struct Case {
    float Rate;
    int Emitted[4];
  } Cases[] = {{0.25f, {0, 0, 0, 1}}, {2.5f, {2, 5, 7, 10}}};
  for (const Case& C : Cases) {
    S.Reset();
    S.Rate = C.Rate;
    for (int T = 0; T < 4; ++T) {
      S.Tick();
      EXPECT_EQ(S.Emitted, C.Emitted[T]) << C.Rate;
    }
  }
  S.Reset();
  for (int I = 0; I < 8; ++I) {
    const uint32_t Before = RandSeed;
    ASSERT_TRUE(S.Emit());
    uint32_t Expect = Before;
    for (int K = 0; K < 5; ++K) Expect = Expect * 134775813u + 1;
    EXPECT_EQ(RandSeed, Expect);  // five draws per emitted bubble
    EXPECT_EQ(S.Bubbles[I].Splashes, I >= 4 ? 1 : 0);
  }
  while (S.Bubble_Count < Max_Bubbles) ASSERT_TRUE(S.Emit());
  const uint32_t Before = RandSeed;
  EXPECT_FALSE(S.Emit());
  EXPECT_EQ(RandSeed, Before);
  // A rate no count can hold ends the tick with the list full.
  S.Reset();
  S.Rate = INFINITY;
  S.Tick();
  EXPECT_EQ(S.Bubble_Count, Max_Bubbles);
  EXPECT_EQ(S.Accumulator, 0.0f);
}

TEST(Water, RemovedBubbleIsReplacedByTheLastAndSteppedAtOnce) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  for (int I = 0; I < 3; ++I) ASSERT_TRUE(W.Add_Bubble(0, 50 + I, 150, 0, 0, 0));
  W.Bubbles[1].Substep = 2;
  W.Bubbles[1].Y = W.Top_Y() - 1 - W.Bubbles[1].Rise;  // leaves on its next step
  W.Bubbles[1].Vel_Y = W.Bubbles[1].Rise;
  const float Last_X = W.Bubbles[2].X;
  TFloatRect Box = W.Bounds;
  W.Move_Bubbles(W.Bubbles, W.Bubble_Count, Box, W.Top_Y(), false);
  ASSERT_EQ(W.Bubble_Count, 2);
  EXPECT_EQ(W.Bubbles[1].X, Last_X);
  EXPECT_EQ(W.Bubbles[1].Substep, 1);
  EXPECT_EQ(W.Bubbles[0].Substep, 1);
}

// A splashing bubble that rises to the surface exactly splashes there and is gone, one that
// stops a unit below goes on; any bubble that rises above the surface is gone (the display has
// no W-buffer to keep it there), one that stops at it goes on. Through the water's own tick.
TEST(Water, BubblesEndAtTheSurface) {
  const struct {
    uint8_t Splashes;
    float End_Above_Surface;
    bool Gone;
  } Cases[] = {{1, 0, true}, {1, -1, false}, {0, 0, false}, {0, 1, true}, {0, 30, true}};
  for (const auto& C : Cases) {
    TLevel L;
    TWater& W = *Add_Pool(L);
    ASSERT_TRUE(W.Add_Bubble(C.Splashes, 50, 150, 0, 0, 0));
    TBubble& B = W.Bubbles[0];
    B.Substep = 2;
    B.Rise = B.Vel_Y = -10;
    B.Y = W.Surface_Y - C.End_Above_Surface + 10;
    W.Tick_Bubbles();
    EXPECT_EQ(W.Bubble_Count, C.Gone ? 0 : 1) << int(C.Splashes) << " " << C.End_Above_Surface;
    const bool Splashed = W.Columns[2].Velocity != 0 || W.Columns[3].Velocity != 0;
    EXPECT_EQ(Splashed, C.Splashes && C.Gone) << C.End_Above_Surface;
  }
}

// A spout's bubble pushes the outline edge of a figure in the water that it rises through, up to
// the surface: one that rises through an edge above the surface is gone before it pushes.
TEST(Water, SpoutBubblesPushFiguresUpToTheSurface) {
  const struct {
    float Centre_Y, Start_Y;  // the figure's top edge lies 10 above its centre
    bool Pushed;
  } Cases[] = {{130, 127, true}, {115, 115, true}, {100, 102, false}};
  for (const auto& C : Cases) {
    TLevel L;
    TWater& W = *Add_Pool(L);
    TVuxter* F = Add_Figure_At(L, 100, C.Centre_Y);
    for (TVuxterVertex& V : F->Points) V.In_Water = 1;
    W.Spouts.resize(1);
    TBubbleSpout& S = W.Spouts[0];
    S.Water = &W;
    S.Position = {100, C.Start_Y};
    S.Rate = 0;
    S.Reset();
    ASSERT_TRUE(S.Emit());
    TBubble& B = S.Bubbles[0];
    B.Splashes = 0;
    B.Substep = 2;
    B.Rise = B.Vel_Y = -15;
    B.Wobble = B.Vel_X = 0;
    S.Tick();
    EXPECT_EQ(S.Bubble_Count, C.Pushed ? 1 : 0) << C.Centre_Y;
    EXPECT_EQ(F->Points[0].Vel_Y < 0 && F->Points[1].Vel_Y < 0, C.Pushed) << C.Centre_Y;
  }
}

// A new bubble draws its size (2.3 to 4.599), its sideways drift ((-50 to 50) * 0.003) and its
// rise (1.6 times the size and up to 1 more, upwards), in that order.
TEST(Water, ABubbleDrawsSizeWobbleAndRise) {
  for (const uint32_t Seed : {4u, 77u, 1000u}) {
    RandSeed = Seed;
    const long double Size = Random(2300) * 0.001L + 2.3L;
    const int32_t Wobble = Random(101) - 50;
    const long double Rise = -1.6L * static_cast<float>(Size) - Random();
    TBubble B;
    RandSeed = Seed;
    Init_Bubble(B, 10, 20);
    EXPECT_FLOAT_EQ(B.Size, static_cast<float>(Size)) << Seed;
    EXPECT_FLOAT_EQ(B.Wobble, Wobble * 0.003f) << Seed;
    EXPECT_FLOAT_EQ(B.Rise, static_cast<float>(Rise)) << Seed;
    EXPECT_EQ(RandSeed, Random_Skip(Seed, 3)) << Seed;
  }
}

// A bubble steps on every third tick: its speed turns toward its rise by 0.6 and toward its
// drift by 0.2 a step, never past them.
TEST(Water, ABubbleStepsTowardItsRiseAndDrift) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  ASSERT_TRUE(W.Add_Bubble(0, 50, 150, 1, 0, 0));
  TBubble& B = W.Bubbles[0];
  B.Rise = -1;
  B.Wobble = 0.5f;
  const float Vel_X[] = {1, 1, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.6f, 0.5f};
  const float Vel_Y[] = {0, 0, -0.6f, -0.6f, -0.6f, -1, -1, -1, -1};
  for (int T = 1; T <= 9; ++T) {
    TFloatRect Box = W.Bounds;
    W.Move_Bubbles(W.Bubbles, W.Bubble_Count, Box, W.Top_Y(), false);
    EXPECT_FLOAT_EQ(B.Vel_X, Vel_X[T - 1]) << "tick " << T;
    EXPECT_FLOAT_EQ(B.Vel_Y, Vel_Y[T - 1]) << "tick " << T;
  }
}

// A scaled bubble is its drawn size times the scale, at most twice: the same three draws as a
// plain bubble.
TEST(Water, ScaledBubblesGrowToTwiceTheirSizeAtMost) {
  const float Cases[][2] = {{0.5f, 0.5f}, {1.5f, 1.5f}, {2, 2}, {2.5f, 2}};  // scale, factor
  for (const auto& [Scale, Factor] : Cases) {
    TLevel L;
    TWater& W = *Add_Pool(L);
    RandSeed = 4;
    ASSERT_TRUE(W.Add_Bubble(0, 50, 150, 0, 0, 0));
    const float Size = W.Bubbles[0].Size;
    const uint32_t After = RandSeed;
    RandSeed = 4;
    ASSERT_TRUE(W.Add_Bubble_Scaled(0, 50, 150, 0, 0, Scale, 0));
    EXPECT_FLOAT_EQ(W.Bubbles[1].Size, Size * Factor) << Scale;
    EXPECT_EQ(RandSeed, After) << Scale;
  }
}

TEST(Water, StoredWaterWithoutColumnsIsRefusedAndBadIndexesStandStill) {
  TLevel L;
  TWater* W = L.Add_Water();
  W->Outline = {{0, 0}, {10, 0}, {10, 10}};
  EXPECT_FALSE(W->Rebuild(false, false, 5, 0, nullptr));
  EXPECT_EQ(W->Outline_Valid, 0);
  EXPECT_EQ(W->Mesh.Vertex_Count, 0);
  TWater& P = *Add_Pool(L);
  P.Columns[3].Vertex_Index = 5000;
  P.Columns[4].Left = 99;
  EXPECT_TRUE(P.Rebuild(false, false, 100, 100, nullptr));
  EXPECT_EQ(P.Columns[3].Vertex, nullptr);
  EXPECT_EQ(P.Columns[4].Left, -1);
  P.Columns[4].Velocity = 50;
  for (int T = 0; T < 30; ++T) P.Simulate_Waves();
  EXPECT_EQ(P.Column_Height(P.Columns[4]), 100.0f);
}

TEST(Water, FiguresReachWaterThroughTheirWorld) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  auto World = Make_Level_World(L);
  World->Water_Splash(&W, 30, -1);
  EXPECT_NE(W.Columns[1].Velocity, 0);
  World->Water_Add_Bubble(&W, 1, 50, 150, 0, 0);
  World->Water_Add_Bubble_Scaled(&W, 0, 50, 150, 0, 0, 5);
  ASSERT_EQ(W.Bubble_Count, 2);
  EXPECT_EQ(W.Bubbles[0].Splashes, 1);
  EXPECT_EQ(W.Bubbles[0].Push, 0.0f);
  EXPECT_GE(W.Bubbles[1].Size, 4.6f);  // doubled at most
  EXPECT_LT(W.Bubbles[1].Size, 9.2f);
}

TEST(Wind, GustTableFromSeed100) {
  uint32_t S = 100;
  for (int I = 0; I < 3; ++I) {
    S = S * 134775813u + 1;
    const int32_t R = static_cast<int32_t>((uint64_t(S) * 3000) >> 32);
    EXPECT_FLOAT_EQ(Wind_Gusts[I], static_cast<float>(R * 0.015L)) << I;
  }
}

TWind Zone(TFloatPoint O, TFloatPoint T, float Spread_Deg, float Power, bool Radial) {
  TWind W(nullptr);
  W.Origin = W.Start_Origin = O;
  W.Target = W.Start_Target = T;
  W.Spread = Spread_Deg * Pi / 180;
  W.Power = Power;
  W.Radial = Radial;
  W.Recalculate();
  return W;
}

TEST(Wind, ForceTable) {
  struct Case {
    bool Radial;
    float Power, Spread, PX, PY;
    bool Hit;
    float Magnitude;  // 0: not checked
  } Cases[] = {
      {true, 100, 0, 10, 0, true, 5},  // clamped
      {true, 100, 0, 40, 0, true, 2.5f},
      {true, 100, 0, 0, 0, true, 0},       // at the origin: no direction
      {true, 0.0005f, 0, 1, 0, false, 0},  // too weak
      {true, -100, 0, 0, 40, true, 2.5f},  // a magnet
      {false, 10, 90, 50, 0, true, 10.0f / 53 * 0.5f},  // middle of the cone
      {false, 10, 90, -10, 0, false, 0},                // behind
      {false, 10, 0, 50, 0, false, 0},                  // no opening
  };
  for (const Case& C : Cases) {
    TWind W = Zone({0, 0}, {100, 0}, C.Spread, C.Power, C.Radial);
    TFloatPoint F{};
    EXPECT_EQ(W.Force_At({C.PX, C.PY}, F), C.Hit) << C.PX << "," << C.PY;
    if (C.Hit && C.PX == 0 && C.PY == 0) {
      EXPECT_EQ(std::hypot(F.X, F.Y), 0.0f);
    }
    if (!C.Hit || C.Magnitude == 0) continue;
    EXPECT_NEAR(std::hypot(F.X, F.Y), C.Magnitude, 1e-4) << C.PX;
  }
  TWind W = Zone({0, 0}, {100, 0}, 90, 10, false);
  EXPECT_NEAR(W.Profile(-Pi / 4), 0, 1e-6);
  EXPECT_NEAR(W.Profile(-Pi / 8), 0.25f, 1e-6);
  EXPECT_NEAR(W.Profile(0), 0.5f, 1e-6);
}

TEST(Wind, LimitsAndBox) {
  TWind R = Zone({0, 0}, {100, 0}, 90, 1, false);
  EXPECT_NEAR(R.Low_Limit, -Pi / 4, 1e-6);
  EXPECT_NEAR(R.High_Limit, Pi / 4, 1e-6);
  EXPECT_NEAR(R.Box.X1, 0, 1e-3);
  EXPECT_NEAR(R.Box.Y1, -70.71f, 1e-2);
  EXPECT_NEAR(R.Box.X2, 100, 1e-3);
  EXPECT_NEAR(R.Box.Y2, 70.71f, 1e-2);
  TWind Left = Zone({0, 0}, {-100, 0}, 90, 1, false);
  EXPECT_NEAR(Left.Low_Limit, 3 * Pi / 4, 1e-5);
  EXPECT_NEAR(Left.High_Limit, -3 * Pi / 4, 1e-5);
  EXPECT_TRUE(Left.Contains({-50, 0}));
  EXPECT_FALSE(Left.Contains({50, 0}));
}

TEST(Wind, ScannerHysteresisAndRestart) {
  TLevel L;
  TVuxter* P = Add_Figure_At(L, 500, 500);
  TWind& W = *L.Winds.emplace_back(TWind::Create_Default(&L));
  W.Origin = W.Start_Origin = {0, 0};
  W.Target = W.Start_Target = {100, 0};
  W.Radial = 1;
  W.Scanner = 1;
  W.On_Delay = 10;
  W.Off_Delay = 20;
  W.Recalculate();
  auto Place = [&](float X) {
    const float D[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    for (int I = 0; I < 4; ++I) {
      P->Points[I].X = X + D[I][0];
      P->Points[I].Y = D[I][1];
    }
  };
  auto Step = [&] {
    W.Follow_Vuxter();
    W.Update_State();
    return W.Active != 0;
  };
  Place(30);
  for (int T = 1; T <= 10; ++T) EXPECT_EQ(Step(), T >= 10) << T;
  Place(500);
  for (int T = 1; T <= 20; ++T) EXPECT_EQ(Step(), T < 20) << T;
  // Whole-figure mode: one point outside is not detected.
  W.Whole_Figure = 1;
  Place(98);
  Step();
  EXPECT_EQ(W.Detected, 0);
  // A restart puts the zone back as a fresh load has it, its counts too (a replay recorded from a
  // restart plays back from a fresh load): a player who was inside for five ticks before it
  // leaves the zone off once outside, and needs the whole on delay again inside.
  Place(30);
  for (int T = 0; T < 5; ++T) EXPECT_FALSE(Step());
  W.Quest_Switch = 1;
  W.Move_By(7, 0);
  W.Restart();
  EXPECT_EQ(W.On_Count, 0);
  EXPECT_EQ(W.Off_Count, 0);
  EXPECT_EQ(W.Active, W.Starts_On);
  EXPECT_EQ(W.Quest_Switch, 0);
  EXPECT_EQ(W.Origin.X, 0);
  Place(500);
  for (int T = 1; T <= 3; ++T) EXPECT_FALSE(Step()) << T;
  Place(30);
  for (int T = 0; T < 9; ++T) EXPECT_FALSE(Step());
  W.Restart();
  for (int T = 1; T <= 10; ++T) EXPECT_EQ(Step(), T >= 10) << T;
}

TEST(Wind, FigureFilters) {
  struct Case {
    const char* Name;
    bool Follows, Player, Other_Team, Ignores, Teleporting, Dead, Morphing, Inactive;
    bool Pushed;
  } Cases[] = {
      {"plain", false, false, false, false, false, false, false, false, true},
      {"ignores", false, false, false, true, false, false, false, false, false},
      {"ignores, following zone", true, false, false, true, false, false, false, false, true},
      {"following, the player", true, true, false, false, false, false, false, false, false},
      {"following, other team", true, false, true, false, false, false, false, false, false},
      {"teleporting", false, false, false, false, true, false, false, false, false},
      {"dead", false, false, false, false, false, true, false, false, false},
      {"morphing", false, false, false, false, false, false, true, false, false},
      {"morphing player", false, true, false, false, false, false, true, false, true},
      {"inactive", false, false, false, false, false, false, false, true, false},
  };
  for (const Case& C : Cases) {
    TLevel L;
    TVuxter* P = Add_Figure_At(L, 1000, 1000);
    P->Is_Player = 1;
    TVuxter* F = C.Player ? P : Add_Figure_At(L, 50, 0);
    if (C.Player) {
      for (auto& V : F->Points) {
        V.X -= 950;
        V.Y -= 1000;
      }
      F->Centre = {50, 0};
      F->Bounds = {40, -10, 60, 10};
    }
    F->Team = C.Other_Team ? 7 : P->Team;
    F->Ignores_Winds = C.Ignores;
    F->Teleporting = C.Teleporting;
    F->Dead = C.Dead;
    F->Morph_Ticks = C.Morphing ? 10 : 0;
    TWind W = Zone({0, 0}, {100, 0}, 90, 10, false);
    W.Level = &L;
    W.Follows_Player = C.Follows;
    W.Active = !C.Inactive;
    W.Apply_To_Vuxter(*F);
    bool Pushed = false;
    for (const TVuxterVertex& V : F->Points) Pushed |= V.Vel_X != 0;
    EXPECT_EQ(Pushed, C.Pushed) << C.Name;
    EXPECT_EQ(F->Blown_By_Player != 0, C.Pushed && C.Follows) << C.Name;
  }
}

TEST(Wind, ConeRaisesWavesWithGusts) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  TWater* List[1] = {&W};
  TWind Up = Zone({100, 60}, {100, 160}, 120, 1, false);
  Up.Apply_To_Water(List, 0);
  int Moved = 0;
  for (const TSurfaceColumn& C : W.Columns) Moved += C.Velocity != 0;
  EXPECT_EQ(Moved, 7);
  EXPECT_EQ(Up.Gust_Index, Moved);
  // The middle column: straight below the origin, 40 away, profile 0.5, the fourth gust.
  const long double B = 100.0L / 42 - 1;
  EXPECT_FLOAT_EQ(W.Columns[5].Velocity, static_cast<float>(Wind_Gusts[3] * B * 0.5L));

  TLevel L2;
  TWater& W2 = *Add_Pool(L2);
  TWater* List2[1] = {&W2};
  TWind Neg = Zone({100, 60}, {100, 160}, 120, -1, false);
  Neg.Apply_To_Water(List2, 0);
  for (const TSurfaceColumn& C : W2.Columns) EXPECT_EQ(C.Velocity, 0.0f);
  // A column at the origin itself stays a number.
  TWind At = Zone({100, 100}, {100, 200}, 200, 1, false);
  At.Apply_To_Water(List2, 0);
  for (const TSurfaceColumn& C : W2.Columns) EXPECT_TRUE(std::isfinite(C.Velocity));

  // The scan of the waters ends at a water without a mesh: a pool listed after it stays calm,
  // one listed before it gets its waves.
  TLevel L3;
  TWater& Meshless = *L3.Add_Water();
  TWater& Before = *Add_Pool(L3);
  TWater& After = *Add_Pool(L3);
  ASSERT_EQ(Meshless.Mesh.Vertex_Count, 0);
  TWater* List3[3] = {&Before, &Meshless, &After};
  TWind Again = Zone({100, 60}, {100, 160}, 120, 1, false);
  Again.Apply_To_Water(List3, 2);
  int Before_Moved = 0, After_Moved = 0;
  for (const TSurfaceColumn& C : Before.Columns) Before_Moved += C.Velocity != 0;
  for (const TSurfaceColumn& C : After.Columns) After_Moved += C.Velocity != 0;
  EXPECT_EQ(Before_Moved, 7);
  EXPECT_EQ(After_Moved, 0);
}

// Waters and winds through the level's own steps: the same start gives the same state.
uint64_t Run_Pool(int Ticks) {
  TLevel L;
  TWater& W = *Add_Pool(L);
  W.Spouts.resize(1);
  W.Spouts[0].Water = &W;
  W.Spouts[0].Position = {100, 190};
  W.Spouts[0].Rate = 0.7f;
  TVuxter* F = Add_Figure_At(L, 100, 150);
  F->Is_Player = 1;
  for (TVuxterVertex& V : F->Points) V.In_Water = 1;  // spout bubbles push its outline
  L.Winds.emplace_back(TWind::Create_Default(&L));
  TWind& Z = *L.Winds.back();
  Z.Origin = Z.Start_Origin = {100, 40};
  Z.Target = Z.Start_Target = {100, 200};
  Z.Spread = 1.5f;
  Z.Power = 2;
  Z.Recalculate();
  RandSeed = 7;
  for (auto& Water : L.Waters) Water->Reset();
  for (auto& Wind : L.Winds) Wind->Restart();
  uint64_t H = 1469598103934665603ull;
  auto Mix = [&](float V) {
    uint32_t B;
    std::memcpy(&B, &V, 4);
    H = (H ^ B) * 1099511628211ull;
  };
  for (int T = 0; T < Ticks; ++T) {
    L.Winds_Tick(T & 1);
    for (auto& Water : L.Waters) Water->Tick();
  }
  for (const TSurfaceColumn& C : W.Columns) {
    Mix(W.Column_Height(C));
    Mix(C.Velocity);
  }
  for (int I = 0; I < W.Spouts[0].Bubble_Count; ++I) Mix(W.Spouts[0].Bubbles[I].X);
  for (const TVuxterVertex& V : F->Points) {
    Mix(V.Vel_X);
    Mix(V.Vel_Y);
  }
  Mix(static_cast<float>(RandSeed));
  return H;
}

TEST(WaterWind, SameStartSameState) {
  const uint64_t A = Run_Pool(500);
  EXPECT_EQ(A, Run_Pool(500));
  EXPECT_NE(A, Run_Pool(499));
}

// A zone switched by carrying blows while the player holds a copy of its object's boost.
TEST(Wind, CarrySwitchFollowsThePlayersHeldCopy) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  TSplineObj* Obj = Add_Outline_Object(L, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TBoost* B = L.Boosts->Add();
  B->Link_Spline_Obj(Obj);
  TVuxter* P = Add_Figure_At(L, 100, 100);
  P->Is_Player = 1;
  TWind* W = L.Add_Wind();
  W->Spline_Obj = Obj;
  W->Carry_Switch = 1;
  W->Update_State();
  EXPECT_EQ(W->Active, 0);
  Held_List(*P)->Add()->Copy_From(*B);
  W->Update_State();
  EXPECT_EQ(W->Active, 1);
  W->Spline_Obj = nullptr;
}

// A zone switched by an animation blows while its object plays that animation (the name taken
// without case) at a frame within the range.
TEST(Wind, AnimationSwitchFollowsTheObjectsFrames) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  TSplineObj* Obj = Add_Outline_Object(L, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TFrmAnim* Anim = L.Frame_Animations->New_Instance("Door");
  TWind* W = L.Add_Wind();
  W->Spline_Obj = Obj;
  W->Anim_Switch = 1;
  W->Anim_Name = "door";
  W->Anim_From = 2;
  W->Anim_To = 5;
  const struct {
    bool Linked, Playing;
    const char* Name;
    int32_t Frame;
    bool Active;
  } Cases[] = {{true, true, "Door", 2, true},  {true, true, "DOOR", 5, true},
               {true, true, "Door", 6, false}, {true, true, "Door", 1, false},
               {true, false, "Door", 3, false}, {true, true, "Gate", 3, false},
               {false, true, "Door", 3, false}};
  for (const auto& C : Cases) {
    Obj->Frame_Anim = C.Linked ? Anim : nullptr;
    Anim->Playing = C.Playing;
    Anim->Name = C.Name;
    Anim->Frame = C.Frame;
    W->Update_State();
    EXPECT_EQ(W->Active, C.Active ? 1 : 0) << C.Name << " " << C.Frame << " " << C.Playing;
  }
  Obj->Frame_Anim = nullptr;
  W->Spline_Obj = nullptr;
}

// The particle step of a zone pushes the live particles of the level's placed systems that take
// wind: a zone held by a system to its own linked zone only when it is that zone, a zone that
// follows the player only systems that follow wind.
TEST(Wind, ParticleStepPushesTheLevelsSystems) {
  const struct {
    const char* Name;
    float Wind_Factor;
    bool Only_Linked, Linked_Here, Follows_Player, Follow_Wind, Pushed;
  } Cases[] = {{"takes wind", 1, false, false, false, false, true},
               {"no wind factor", 0, false, false, false, false, false},
               {"held to another zone", 1, true, false, false, false, false},
               {"held to this zone", 1, true, true, false, false, true},
               {"following zone, follows wind", 1, true, false, true, true, true},
               {"following zone, does not follow", 1, false, false, true, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLevel L;
    TWind* W = L.Add_Wind();
    TWind* Other = L.Add_Wind();
    W->Origin = W->Start_Origin = {0, 0};
    W->Target = W->Start_Target = {100, 0};
    W->Radial = 1;
    W->Power = 100;
    W->Follows_Player = C.Follows_Player;
    W->Recalculate();
    TParticleSystem* S = L.Add_Particle_System();
    S->Wind_Factor = C.Wind_Factor;
    S->Emiter->Only_Linked_Wind = C.Only_Linked;
    S->Emiter->Wind = C.Linked_Here ? W : Other;
    S->Emiter->Follow_Wind = C.Follow_Wind;
    TParticle* P = S->Alloc();
    P->X = 40, P->Y = 0;
    P->VX = P->VY = 0;
    W->Push_Particles();
    EXPECT_EQ(P->VX > 0, C.Pushed) << P->VX;
    S->Emiter->Wind = nullptr;
  }
}

}  // namespace
