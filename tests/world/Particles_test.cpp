#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/My_Geometry.h"
#include "game/Level_u.h"
#include "world/Fragments_u.h"
#include "world/Particles_u.h"

namespace {

std::unique_ptr<TParticleSystem> Drops(int32_t Capacity) {
  return std::make_unique<TParticleSystem>(nullptr, Capacity, true);
}

TEST(ParticleTrackers, SameTablesEveryTimeAndTheSeedIsLeftAlone) {
  RandSeed = 777;
  auto A = std::make_unique<TParticle_Trackers>();
  auto B = std::make_unique<TParticle_Trackers>();
  Build_Trackers(*A);
  EXPECT_EQ(RandSeed, 777u);
  Build_Trackers(*B);
  for (int K = 1; K <= 10; ++K) {
    EXPECT_EQ(A->Track_Starts[K], B->Track_Starts[K]) << K;
    ASSERT_FALSE(A->Track_Starts[K].empty()) << K;
    ASSERT_LE(A->Track_Starts[K].size(), 1024u);
    for (int32_t S : A->Track_Starts[K]) ASSERT_TRUE(S >= 0 && S < Tracker_Steps) << K;
    for (int32_t I = 0; I < Tracker_Steps; ++I) {
      ASSERT_EQ(A->Sin[K][I], B->Sin[K][I]);
      // Each step is a pure turn.
      ASSERT_NEAR(A->Sin[K][I] * A->Sin[K][I] + A->Cos[K][I] * A->Cos[K][I], 1, 1e-5);
    }
  }
  for (int K = 1; K <= 4; ++K) {
    EXPECT_EQ(A->Pattern_Starts[K], B->Pattern_Starts[K]) << K;
    ASSERT_FALSE(A->Pattern_Starts[K].empty()) << K;
  }
  // The fixed trajectories and patterns.
  EXPECT_FLOAT_EQ(A->Sin[7][0], std::sin(0.1f));
  EXPECT_FLOAT_EQ(A->Sin[8][0], std::sin(-0.2f));
  EXPECT_EQ(A->Track_Starts[9], std::vector<int32_t>{0});
  EXPECT_FLOAT_EQ(A->Sin[1][0], std::sin(0.02f));
  EXPECT_FLOAT_EQ(A->Factor[1][0], 0.5f);
  EXPECT_FLOAT_EQ(A->Factor[2][0], 1.0f);  // starts with an on-run
  EXPECT_FLOAT_EQ(A->Factor[4][0], 1.0f);
  EXPECT_EQ(A->Pattern_Starts[1].size(), 512u);  // every odd step
  for (int32_t I = 0; I < Tracker_Steps; ++I) {
    ASSERT_TRUE(A->Factor[2][I] == 0 || A->Factor[2][I] == 1);
    ASSERT_TRUE(A->Factor[4][I] >= 1 && A->Factor[4][I] <= 3);
  }
  // The process-wide tables are these.
  EXPECT_EQ(Particle_Trackers().Track_Starts[10], A->Track_Starts[10]);
}

TEST(ParticlePool, AllocReleaseAndAFullPool) {
  auto S = Drops(3);
  TParticle* A = S->Alloc();
  TParticle* B = S->Alloc();
  TParticle* C = S->Alloc();
  ASSERT_TRUE(A && B && C);
  EXPECT_EQ(S->Live_List, C);  // newest first
  EXPECT_EQ(S->Alloc(), C);    // a full pool hands back its newest particle
  EXPECT_EQ(S->Live_Count, 3);
  EXPECT_EQ(S->Allocations, 3);
  EXPECT_EQ(S->Release(B), A);
  EXPECT_EQ(S->Live_Count, 2);
  EXPECT_EQ(S->Alloc(), B);
  auto Empty = Drops(0);
  EXPECT_EQ(Empty->Alloc(), nullptr);
  EXPECT_EQ(Empty->Emiter->Spawn(5), nullptr);
}

TEST(ParticleSystem, CountsBoundsAndRamp) {
  TParticleSystem Rain(nullptr, 300, false);
  Rain.Set_Emit_Count(5000);
  EXPECT_EQ(Rain.Emit_Count, 300);
  Rain.Set_Emit_Count(-4);
  EXPECT_EQ(Rain.Count_To, 0);

  // Bounds: no particle, one, two; drops widen by their largest size.
  struct Case {
    bool Drops;
    std::vector<TFloatPoint> Points;
    TFloatRect Want;
  } Cases[] = {
      {false, {}, {-15, -15, 15, 15}},
      {false, {{100, 100}}, {85, 85, 115, 115}},
      {true, {{100, 100}}, {85, 85, 115, 115}},
      {true, {{0, 0}, {100, 50}}, {-5, -5, 105, 55}},
      {false, {{0, 0}, {100, 10}}, {0, -10, 100, 20}},
  };
  for (const Case& C : Cases) {
    TParticleSystem S(nullptr, 8, C.Drops);
    S.Emiter->Size_Max = 5;
    for (const TFloatPoint& P : C.Points) {
      TParticle* Q = S.Alloc();
      Q->X = P.X, Q->Y = P.Y;
    }
    const TFloatRect R = S.Get_Bounds();
    EXPECT_EQ(R.X1, C.Want.X1);
    EXPECT_EQ(R.Y1, C.Want.Y1);
    EXPECT_EQ(R.X2, C.Want.X2);
    EXPECT_EQ(R.Y2, C.Want.Y2);
    S.Area[0] = 0, S.Area[1] = 0, S.Area[2] = 101, S.Area[3] = 101;
    EXPECT_EQ(S.Count_In_Area(), C.Points.empty() ? 0 : 1);  // strictly inside: (0, 0) is not
  }

  // The ramp: 0 before its start, eased in between, the target after; no length steps at once.
  Rain.Set_Emit_Count(200);
  Rain.Ramp_Delay = 100, Rain.Ramp_Time = 1000;
  Rain.Reset(false);
  struct Ramp {
    int32_t Time, Want;
  } Ramps[] = {{0, 0}, {99, 0}, {600, static_cast<int32_t>(200 * Ease_In(0.5f))}, {1100, 200}};
  for (const Ramp& R : Ramps) {
    Rain.Time = R.Time;
    EXPECT_EQ(Rain.Wanted_Count(), R.Want) << R.Time;
  }
  Rain.Ramp_Length = 0;
  Rain.Time = 100;
  EXPECT_EQ(Rain.Wanted_Count(), 200);
}

TEST(Rain, KeepsItsCountAndIntensity) {
  struct Case {
    int32_t Count;
    float Intensity;
  } Cases[] = {{10, 0}, {100, 0.55f}, {300, 1.0f}};
  for (const Case& C : Cases) {
    TParticleSystem Rain(nullptr, 300, false);
    Rain.Set_Emit_Count(C.Count);
    Rain.Reset(true);
    RandSeed = 5;
    Rain.Update(20);
    EXPECT_EQ(Rain.Live_Count, C.Count);
    EXPECT_FLOAT_EQ(Rain.Intensity, C.Intensity);
    for (const TParticle* P = Rain.Live_List; P; P = P->Next) {
      ASSERT_GE(P->Size, 5);
      ASSERT_LT(P->Size, 9);
      ASSERT_GE(P->X, -1300);
      ASSERT_LE(P->X, 1300);
    }
  }
}

TEST(Drops, EmissionBurstsAndFades) {
  auto S = Drops(1024);
  TParticleSystem_Emiter& E = *S->Emiter;
  E.Interval = 20;
  E.Random_Interval = 1;
  RandSeed = 1;
  for (int I = 0; I < 5; ++I) S->Update(20);
  EXPECT_EQ(S->Live_Count, 5);
  E.Interval = -1;
  for (int I = 0; I < 5; ++I) S->Update(20);
  EXPECT_EQ(S->Live_Count, 5);  // no interval: no emission

  // A burst never asks for more than the pool.
  E.Burst_Count = 5000;
  S->Reset(false);
  EXPECT_EQ(S->Live_Count, 1024);
  E.Burst_Count = 3;
  S->Reset(false);
  EXPECT_EQ(S->Live_Count, 3);

  // Fading out from full alpha: released on the second move.
  E.Set_Start_Color(0xFF0000FFu);
  E.Set_End_Color(0xFF0000FFu);
  E.Fade_Out = 100;
  S->Reset(false);
  S->Move(20);
  EXPECT_EQ(S->Live_Count, 3);
  S->Move(20);
  EXPECT_EQ(S->Live_Count, 0);

  // Shrinking to nothing releases.
  E.Fade_Out = 0;
  E.Size_Min = E.Size_Max = 1;
  E.Size_Change = -0.6f;
  S->Reset(false);
  S->Move(20);
  EXPECT_EQ(S->Live_Count, 3);
  S->Move(20);
  EXPECT_EQ(S->Live_Count, 0);
}

TEST(Drops, SameSeedSameFlight) {
  auto Run = [] {
    auto S = Drops(64);
    TParticleSystem_Emiter& E = *S->Emiter;
    E.Burst_Count = 20;
    E.Interval = -1;
    E.Tracker = 10;
    E.Speed_Pattern = 4;
    E.Speed_Spread = 0.5f;
    E.Fade_In = 3;
    RandSeed = 42;
    S->Reset(false);
    for (int I = 0; I < 50; ++I) S->Update(20);
    std::vector<float> Out;
    for (const TParticle* P = S->Live_List; P; P = P->Next) Out.insert(Out.end(), {P->X, P->Y, P->VX});
    return Out;
  };
  const std::vector<float> A = Run();
  EXPECT_EQ(A.size(), 60u);
  EXPECT_EQ(A, Run());
  // Out-of-range table numbers from a file mean none.
  auto S = Drops(4);
  S->Emiter->Tracker = 200;
  S->Emiter->Speed_Pattern = 9;
  S->Emiter->Quad_Mode = 77;
  S->Emiter->Burst_Count = 4;
  S->Reset(false);
  S->Move(20);
  EXPECT_EQ(S->Live_Count, 4);
}

TEST(Drops, FiguresAddDropsToTheLevelsSystems) {
  TLevel L;
  TFigure_Particle P;
  P.X = 12, P.Y = -7, P.VX = 1, P.VY = 2, P.Size = 3, P.Color = 0x80112233u;
  L.Figure_World->Add_Drop(1, P);
  L.Figure_World->Add_Drop(0, P);
  L.Figure_World->Add_Drop(5, P);  // no such system: nothing
  ASSERT_EQ(L.Drop_Systems[1]->Live_Count, 1);
  ASSERT_EQ(L.Drop_Systems[0]->Live_Count, 1);
  const TParticle& Q = *L.Drop_Systems[1]->Live_List;
  EXPECT_EQ(Q.X, 12);
  EXPECT_EQ(Q.VY, 2);
  EXPECT_EQ(Q.Size, 3);
  EXPECT_EQ(Q.Color, 0x80112233u);
  // A tick pair moves them; a restart clears them.
  L.Particle_Manager->Update_All(20);
  EXPECT_NE(L.Drop_Systems[1]->Live_List->Y, -7);
  L.Particle_Manager->Reset_All(true);
  EXPECT_EQ(L.Drop_Systems[1]->Live_Count, 0);
}

// A drop that hits a floor splashes into the first drop system: fewer splashes in heavy rain.
TEST(Rain, FloorHitsSplashByTheLiveCount) {
  struct Case {
    int32_t Live, Splashes;
  } Cases[] = {{39, 3}, {40, 2}, {79, 2}, {80, 1}};
  for (const Case& C : Cases) {
    TLevel L;
    TCollisionSegment Floor;
    Floor.A = {-2000, 100}, Floor.B = {2000, 100};
    Floor.Min_X = -2000, Floor.Max_X = 2000, Floor.Min_Y = Floor.Max_Y = 100;
    Floor.Normal = {0, -1};
    L.Grid = std::make_unique<TFragments>();
    L.Grid->Build(&Floor, 1, nullptr, 0);
    TParticleSystem& Rain = *L.Weather_System;
    for (int32_t I = 0; I < C.Live; ++I) {
      TParticle* D = Rain.Alloc();
      D->X = static_cast<float>(I), D->Y = -500, D->VY = 0.01f;
      D->Collides = 0;
    }
    Rain.Live_List->Y = 90, Rain.Live_List->VY = 1, Rain.Live_List->Collides = 1;
    RandSeed = 3;
    Rain.Move(20);
    EXPECT_EQ(Rain.Live_Count, C.Live - 1) << C.Live;
    ASSERT_EQ(L.Drop_Systems[0]->Live_Count, C.Splashes) << C.Live;
    const TParticle& S = *L.Drop_Systems[0]->Live_List;
    EXPECT_FLOAT_EQ(S.Y, 99);  // the hit point moved out along the normal
    EXPECT_EQ(S.Color, Rain.Splash_Color);
    EXPECT_EQ(S.Bounces, 1);
  }
}

}  // namespace
