#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/My_Geometry.h"
#include "core/Texts_u.h"
#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/Fragments_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

std::unique_ptr<TParticleSystem> Drops(int32_t Capacity) {
  return std::make_unique<TParticleSystem>(nullptr, Capacity, true);
}

// The level's collision grid made of one segment from A to B with its outward normal (the
// segment must outlive the grid).
void Single_Edge(TLevel& L, TCollisionSegment& Seg, TFloatPoint A, TFloatPoint B,
                 TFloatPoint Normal) {
  Seg.A = A, Seg.B = B;
  Seg.Min_X = std::min(A.X, B.X), Seg.Max_X = std::max(A.X, B.X);
  Seg.Min_Y = std::min(A.Y, B.Y), Seg.Max_Y = std::max(A.Y, B.Y);
  Seg.Normal = Normal;
  Seg.Angle = std::atan2(Normal.Y, Normal.X);
  Seg.Tangent = {Normal.Y, -Normal.X};
  L.Grid = std::make_unique<TFragments>();
  L.Grid->Build(&Seg, 1, nullptr, 0);
}

// A floor, walls and a slope: the edges a rain drop splashes on, and a drop bounces off.
struct TTest_Edge {
  const char* Name;
  TFloatPoint A, B, Normal;
};
const TTest_Edge Floor_And_Walls[] = {
    {"floor", {-500, 100}, {500, 100}, {0, -1}},
    {"wall facing left", {100, 500}, {100, -500}, {-1, 0}},
    {"wall facing right", {-100, -500}, {-100, 500}, {1, 0}},
    {"slope", {-500, 500}, {500, -500}, {-0.70710678f, -0.70710678f}},
};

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
    // Each new drop draws its x, fall and drift speeds, whether it collides and its size.
    EXPECT_EQ(RandSeed, Random_Skip(5, 5 * uint64_t(C.Count)));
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

  // Fading out from full alpha by 100 (or 101): about 155, then 55, then released.
  E.Set_Start_Color(0xFF0000FFu);
  E.Set_End_Color(0xFF0000FFu);
  E.Fade_Out = 100;
  S->Reset(false);
  S->Move(20);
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

// A fading particle shows each step down to its last one above the step, then goes.
TEST(Drops, FadeOutReleasesAfterItsLastStep) {
  struct Case {
    uint32_t Alpha;
    uint8_t Fade;
    std::vector<uint32_t> Shown;  // alpha after each move while it lives
  } Cases[] = {{25, 10, {15, 5}}, {10, 10, {}}, {11, 10, {1}}, {255, 100, {155, 55}}};
  for (const Case& C : Cases) {
    auto S = Drops(4);
    S->Gravity = 0;
    TParticle* P = S->Alloc();
    P->Color = (C.Alpha << 24) | 0x00123456u;
    P->Fade_Out = C.Fade;
    std::vector<uint32_t> Shown;
    for (int I = 0; I < 5 && S->Live_Count > 0; ++I) {
      S->Move(20);
      if (S->Live_Count > 0) Shown.push_back(S->Live_List->Color >> 24);
    }
    EXPECT_EQ(Shown, C.Shown) << C.Alpha << " by " << int(C.Fade);
    EXPECT_EQ(S->Live_Count, 0);
  }
}

// A drop bounces off a floor, a ceiling or a wall away from it, whatever the angle it comes in
// at; straight on, it goes back the way it came.
TEST(Drops, EdgeBouncesLeaveTheSurface) {
  std::vector<TTest_Edge> Edges(std::begin(Floor_And_Walls), std::end(Floor_And_Walls));
  Edges.push_back({"ceiling", {500, -100}, {-500, -100}, {0, 1}});
  for (const TTest_Edge& G : Edges) {
    for (float Incidence : {-80.0f, -60.0f, -45.0f, -30.0f, -10.0f, 0.0f, 10.0f, 30.0f, 45.0f,
                            60.0f, 80.0f}) {
      SCOPED_TRACE(std::string(G.Name) + " at " + std::to_string(Incidence));
      TLevel L;
      TCollisionSegment Seg;
      Single_Edge(L, Seg, G.A, G.B, G.Normal);
      TParticleSystem* S = L.Add_Particle_System();
      S->Gravity = 0;
      TParticleSystem_Emiter& E = *S->Emiter;
      E.Water_Splash = 0;
      E.Bounce_Loss = 0;
      E.Bounce_Min_Speed = 0;
      E.Bounce_Max_Speed = 1000;
      // Coming at the surface: against the normal, turned by the incidence angle.
      const float A = std::atan2(-G.Normal.Y, -G.Normal.X) + Incidence * 3.14159265f / 180;
      const TFloatPoint V{10 * std::cos(A), 10 * std::sin(A)};
      TParticle* P = S->Alloc();
      const TFloatPoint Hit{(G.A.X + G.B.X) / 2, (G.A.Y + G.B.Y) / 2};
      P->X = Hit.X - V.X / 2, P->Y = Hit.Y - V.Y / 2;
      P->VX = V.X, P->VY = V.Y;
      P->Bounces = 255;
      for (uint32_t Seed : {1u, 77u, 123456u}) {
        RandSeed = Seed;
        TParticle Before = *P;
        S->Move(20);
        ASSERT_EQ(S->Live_Count, 1);
        const float Away = P->VX * G.Normal.X + P->VY * G.Normal.Y;
        EXPECT_GT(Away, 0) << "(" << P->VX << ", " << P->VY << ")";
        EXPECT_NEAR(std::hypot(P->VX, P->VY), 10, 2.01f);  // restitution 0.8 .. 1
        if (Incidence == 0) {
          // Straight back, within the random spread of a quarter radian.
          EXPECT_GT(Away, 0.96f * std::hypot(P->VX, P->VY));
        }
        // It sits one unit out from where it hit.
        EXPECT_NEAR(P->X * G.Normal.X + P->Y * G.Normal.Y,
                    Hit.X * G.Normal.X + Hit.Y * G.Normal.Y + 1, 1e-3f);
        *P = Before;
      }
    }
  }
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
    Single_Edge(L, Floor, {-2000, 100}, {2000, 100}, {0, -1});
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

// The splash drops of a rain drop fly off the floor or wall it hit, 3 to 4 times as fast as it
// fell, whatever the angle it came in at; falling straight down onto a floor, straight up.
TEST(Rain, SplashesLeaveTheSurface) {
  for (const TTest_Edge& G : Floor_And_Walls) {
    for (float Incidence : {-80.0f, -45.0f, -10.0f, 0.0f, 10.0f, 45.0f, 80.0f}) {
      SCOPED_TRACE(std::string(G.Name) + " at " + std::to_string(Incidence));
      TLevel L;
      TCollisionSegment Seg;
      Single_Edge(L, Seg, G.A, G.B, G.Normal);
      const float A = std::atan2(-G.Normal.Y, -G.Normal.X) + Incidence * 3.14159265f / 180;
      const TFloatPoint V{2 * std::cos(A), 2 * std::sin(A)};
      const TFloatPoint Hit{(G.A.X + G.B.X) / 2, (G.A.Y + G.B.Y) / 2};
      TParticleSystem& Rain = *L.Weather_System;
      TParticle* D = Rain.Alloc();
      // Half a step (of 20 ms) short of the edge.
      D->X = Hit.X - V.X * 10, D->Y = Hit.Y - V.Y * 10;
      D->VX = V.X, D->VY = V.Y;
      D->Collides = 1;
      RandSeed = 11;
      Rain.Move(20);
      ASSERT_EQ(Rain.Live_Count, 0);
      ASSERT_EQ(L.Drop_Systems[0]->Live_Count, 3);
      for (const TParticle* S = L.Drop_Systems[0]->Live_List; S; S = S->Next) {
        const float Away = S->VX * G.Normal.X + S->VY * G.Normal.Y;
        EXPECT_GT(Away, 0) << "(" << S->VX << ", " << S->VY << ")";
        EXPECT_GE(std::hypot(S->VX, S->VY), 3 * 2 - 1e-3f);
        EXPECT_LE(std::hypot(S->VX, S->VY), 4 * 2 + 1e-3f);
        if (Incidence == 0) {
          EXPECT_GT(Away, 0.999f * std::hypot(S->VX, S->VY));  // straight back
        }
      }
    }
  }
}

// A drop that falls into a water splashes from the water's own system, once, and is gone.
TEST(Rain, DropsIntoWaterSplashFromTheWatersSystem) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  Add_Outline_Object(L, {{-2000, 200}, {2000, 200}, {2000, 300}, {-2000, 300}});
  TWater* Pool = Add_Box_Water(L, -500, 100, 500, 200);
  L.Build_Collision_Segments();
  TParticleSystem& Rain = *L.Weather_System;
  for (const float X : {0.0f, 50.0f, 700.0f}) {  // the last one falls beside the water
    TParticle* D = Rain.Alloc();
    D->X = X, D->Y = 95, D->VY = 0.5f;
    D->Collides = 1;
  }
  RandSeed = 3;
  Rain.Move(20);
  EXPECT_EQ(Rain.Live_Count, 1);
  const TParticleSystem& Splash = *Pool->Splash_System;
  ASSERT_EQ(Splash.Live_Count, 2);
  for (const TParticle* S = Splash.Live_List; S; S = S->Next) {
    EXPECT_EQ(S->Y, 95);
    EXPECT_EQ(S->Size, 1);
    EXPECT_EQ(S->Bounces, 1);
    EXPECT_GE(S->VX, -0.1f);
    EXPECT_LE(S->VX, 0.1f);
    EXPECT_LE(S->VY, -0.6f);
    EXPECT_GE(S->VY, -0.9f);
  }
  EXPECT_EQ(L.Drop_Systems[0]->Live_Count, 0);
}

// A level with one placed drops system over a 100 x 100 square object (outline, edge normals and
// two triangles), emitting every 20 ms with nothing that ends its particles.
struct TDrops_Scene {
  TLevel L;
  TSplineObj* Obj = nullptr;
  TParticleSystem* S = nullptr;
  TParticleSystem_Emiter* E = nullptr;
  TDrops_Scene() {
    Build_Layers(L, 0, {1.0f});
    Obj = Add_Outline_Object(L, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    TMesh& M = *Obj->Meshes.Meshes[0];
    M.Compute_Edge_Normals();
    M.Set_Centre(50, 50);  // as the warp through the object's ring sets it
    M.Set_Triangle_Count(2);
    M.Triangles[0] = {0, 1, 2};
    M.Triangles[1] = {0, 2, 3};
    S = L.Add_Particle_System();
    E = S->Emiter.get();
    E->Interval = 20;
    E->Random_Interval = 1;
    E->Collide_Edges = 0;
    E->Water_Splash = 0;
    E->Angle_Spread = 0;
    E->Speed_Spread = 0;
    E->Spawn_Mode = 2;
    E->Link_Spline_Obj(Obj);
  }
  // A player figure whose skin is a square at (1000, 1000) .. (1010, 1010).
  TVuxter* Player_With_Skin() {
    TVuxter* P = Add_Figure_At(L, 500, 500);
    P->Is_Player = 1;
    P->Skin = std::make_unique<TMultiMesh>(P, &L);
    TMesh* M = P->Skin->Add_Mesh();
    const TFloatPoint Q[4] = {{1000, 1000}, {1010, 1000}, {1010, 1010}, {1000, 1010}};
    M->Set_Vertex_Count(4);
    std::copy(Q, Q + 4, M->Vertices);
    M->Set_Outline(Q, 4);
    M->Set_Centre(1005, 1005);
    return P;
  }
};

// Emission runs only while the emitter's wind blows, its object's animation plays (when asked),
// its quest is finished (or there is no such quest), and its hidden object's boost is carried.
// Held back by a boost, the emitter keeps its time and catches up later; held back otherwise, the
// time not emitted is dropped.
TEST(Drops, EmissionWaitsForItsGates) {
  struct Case {
    const char* Name;
    void (*Set)(TDrops_Scene&);
    bool Emits;
    bool Keeps_Time = false;
  } Cases[] = {
      {"plain", [](TDrops_Scene&) {}, true},
      {"wind off",
       [](TDrops_Scene& T) {
         TWind* W = T.L.Add_Wind();
         W->Active = 0;
         T.E->Set_Wind(W);
       },
       false},
      {"wind on", [](TDrops_Scene& T) { T.E->Set_Wind(T.L.Add_Wind()); }, true},
      {"while animated, none plays", [](TDrops_Scene& T) { T.E->While_Animated = 1; }, false},
      {"while animated, one plays",
       [](TDrops_Scene& T) {
         T.E->While_Animated = 1;
         static TFrmAnim Anim(nullptr);
         Anim.Playing = true;
         T.Obj->Frame_Anim = &Anim;
       },
       true},
      {"quest running",
       [](TDrops_Scene& T) {
         T.L.Quests->Add("Q");
         T.S->Quest_Name = std::string("Q");
       },
       false},
      {"quest finished",
       [](TDrops_Scene& T) {
         T.L.Quests->Add("Q")->Finished = 1;
         T.S->Quest_Name = std::string("Q");
       },
       true},
      {"no such quest", [](TDrops_Scene& T) { T.S->Quest_Name = std::string("Q"); }, true},
      {"hidden object, boost not carried",
       [](TDrops_Scene& T) {
         T.L.Boosts->Add()->Link_Spline_Obj(T.Obj);
         T.Obj->Visible = 0;
       },
       false, true},
      {"hidden object, boost carried",
       [](TDrops_Scene& T) {
         TBoost* B = T.L.Boosts->Add();
         B->Link_Spline_Obj(T.Obj);
         T.Obj->Visible = 0;
         Held_List(*Add_Figure_At(T.L, 0, 0))->Add()->Copy_From(*B);
       },
       true},
      {"following a figure that does not carry the boost",
       [](TDrops_Scene& T) {
         T.L.Boosts->Add()->Link_Spline_Obj(T.Obj);
         T.E->Carrier_When_On = 1;
         T.E->Set_Vuxter(Add_Figure_At(T.L, 0, 0));
       },
       false, true},
  };
  for (const Case& C : Cases) {
    TDrops_Scene T;
    C.Set(T);
    RandSeed = 7;
    for (int I = 0; I < 5; ++I) T.S->Update(20);
    EXPECT_EQ(T.S->Live_Count, C.Emits ? 5 : 0) << C.Name;
    if (C.Emits) continue;
    const int32_t Kept = C.Keeps_Time ? 0 : T.S->Time;
    EXPECT_EQ(T.E->Next_Emission, Kept) << C.Name << (C.Keeps_Time ? ": catches up later" : "");
    T.Obj->Frame_Anim = nullptr;
  }

  // Once the boost is carried, what was held back comes out at once.
  TDrops_Scene T;
  TBoost* B = T.L.Boosts->Add();
  B->Link_Spline_Obj(T.Obj);
  T.Obj->Visible = 0;
  TVuxter* P = Add_Figure_At(T.L, 0, 0);
  RandSeed = 7;
  for (int I = 0; I < 5; ++I) T.S->Update(20);
  EXPECT_EQ(T.S->Live_Count, 0);
  Held_List(*P)->Add()->Copy_From(*B);
  T.S->Update(20);
  EXPECT_EQ(T.S->Live_Count, 6);  // every 20 ms of the 120 ms
}

// A spawn refused because the player is beyond the activity radius moves the emission time to
// now; the step and its random draw follow as for any spawn, so the next try is a step later.
TEST(Drops, FarFromThePlayerEmissionStillSteps) {
  TDrops_Scene T;
  T.E->Unlink_Spline_Obj();
  T.E->Position = {0, 0};
  T.E->Activity_Radius = 100;
  T.E->Random_Interval = 5;
  TVuxter* P = Add_Figure_At(T.L, 1000, 0);
  RandSeed = 9;
  const int32_t Drawn = Random(5);
  Random();  // the move's restitution
  const uint32_t After = RandSeed;
  RandSeed = 9;
  T.S->Update(20);
  EXPECT_EQ(T.S->Live_Count, 0);
  EXPECT_EQ(T.E->Next_Emission, 20 + 20 + Drawn);
  EXPECT_EQ(RandSeed, After);
  P->Centre = {0, 0};  // the player comes near
  T.S->Update(20);       // 40 ms: not yet
  EXPECT_EQ(T.S->Live_Count, 0);
  T.S->Update(20);
  EXPECT_EQ(T.S->Live_Count, 1);
}

// Where a burst's particles start on the object's first mesh, by spawn mode.
TEST(Drops, SpawnOnTheMesh) {
  struct Case {
    uint8_t Mode;
    const char* Where;  // "edge", "inside", "centre", "segment"
  } Cases[] = {{0, "edge"}, {1, "inside"}, {2, "centre"}, {3, "segment"}};
  for (const Case& C : Cases) {
    TDrops_Scene T;
    T.E->Spawn_Mode = C.Mode;
    T.E->Direction = {0, -2};
    T.E->Size = {10, 0};
    T.E->Burst_Count = 30;
    RandSeed = 11;
    T.E->Fire_Burst();
    ASSERT_EQ(T.S->Live_Count, 30) << C.Mode;
    const std::string Where = C.Where;
    for (const TParticle* P = T.S->Live_List; P; P = P->Next) {
      if (Where == "edge") {
        // On the square's rim, flying out along its edge's normal.
        const float D = std::min({std::fabs(P->X), std::fabs(P->X - 100), std::fabs(P->Y),
                                  std::fabs(P->Y - 100)});
        EXPECT_NEAR(D, 0, 1e-3f);
        EXPECT_NEAR(std::hypot(P->VX, P->VY), 2, 1e-4f);
        if (std::fabs(P->Y) < 1e-3f && P->X > 1 && P->X < 99) {
          EXPECT_NEAR(P->VY, -2, 1e-4f);
        }
        if (std::fabs(P->X - 100) < 1e-3f && P->Y > 1 && P->Y < 99) {
          EXPECT_NEAR(P->VX, 2, 1e-4f);
        }
      } else if (Where == "inside") {
        EXPECT_TRUE(P->X >= 0 && P->X <= 100 && P->Y >= 0 && P->Y <= 100) << P->X << "," << P->Y;
        EXPECT_FLOAT_EQ(P->VY, -2);
      } else if (Where == "centre") {
        EXPECT_FLOAT_EQ(P->X, 50);
        EXPECT_FLOAT_EQ(P->Y, 50);
      } else {
        // The emitter's segment from the mesh centre.
        EXPECT_TRUE(P->X >= 50 && P->X <= 60) << P->X;
        EXPECT_FLOAT_EQ(P->Y, 50);
      }
      EXPECT_EQ(P->Cooldown, Where == "segment" ? 0 : 40);
    }
  }
}

// Which mesh an object's boost lets particles start on: the object's ('O'), the player's skin
// ('P') or none ('-').
TEST(Drops, BoostRulesPickTheMesh) {
  enum Rule { CW_Off = 1, CW_On = 2, OW_Off = 4, OW_On = 8 };
  struct Case {
    int32_t Kind;
    bool Flag;  // lit (kind 13) or open (kind 19)
    bool Visible, Carried;
    int Rules;
    char Mesh;
  } Cases[] = {
      {0, false, true, false, 0, 'O'},         {0, false, true, true, CW_On, '-'},
      {0, false, false, true, CW_On, 'P'},     {0, false, false, false, 0, '-'},
      {19, false, true, false, OW_Off, 'O'},   {19, true, true, false, OW_Off, '-'},
      {19, true, true, false, OW_On, 'O'},     {19, true, true, false, 0, '-'},
      {13, false, true, false, OW_Off, 'O'},   {13, true, true, false, OW_Off, '-'},
      {13, true, true, false, 0, 'O'},         {13, true, true, false, CW_On, '-'},
      {13, true, false, true, CW_On, 'P'},     {13, false, false, true, CW_On, '-'},
      {13, false, false, true, CW_Off, 'P'},
  };
  for (const Case& C : Cases) {
    TDrops_Scene T;
    TVuxter* P = T.Player_With_Skin();
    TBoost* B = T.L.Boosts->Add();
    B->Boost_Type = C.Kind;
    B->Params.Bytes[1] = B->Params.Bytes[2] = C.Flag;
    B->Link_Spline_Obj(T.Obj);
    B->Visible = C.Visible;
    if (C.Carried) Held_List(*P)->Add()->Copy_From(*B);
    T.E->Carrier_When_Off = (C.Rules & CW_Off) != 0;
    T.E->Carrier_When_On = (C.Rules & CW_On) != 0;
    T.E->Object_When_Off = (C.Rules & OW_Off) != 0;
    T.E->Object_When_On = (C.Rules & OW_On) != 0;
    T.E->Burst_Count = 3;
    T.E->Fire_Burst();
    const std::string Label = std::to_string(C.Kind) + "/" + std::to_string(C.Rules) +
                              (C.Visible ? " visible" : " hidden") + (C.Flag ? " lit/open" : "");
    if (C.Mesh == '-') {
      EXPECT_EQ(T.S->Live_Count, 0) << Label;
      continue;
    }
    ASSERT_EQ(T.S->Live_Count, 3) << Label;
    EXPECT_FLOAT_EQ(T.S->Live_List->X, C.Mesh == 'O' ? 50 : 1005) << Label;
  }
}

// A water-linked emitter follows the force of the nearest inner surface column: a rising wave
// speeds emission and particles up, a sinking one slows them.
TEST(Drops, WaterLinkedIntervalFollowsTheWave) {
  struct Case {
    float Force;
    int32_t Count;  // emitted in one second at an interval of 100
    float Speed;
  } Cases[] = {{0, 10, 0}, {1, 20, 0.3f}, {-2, 5, -0.6f}, {10, 1000, 2.0f}};
  for (const Case& C : Cases) {
    TDrops_Scene T;
    T.E->Unlink_Spline_Obj();
    TWater* W = Add_Box_Water(T.L, 0, 300, 150, 400);
    TFloatPoint Surface[4] = {{0, 300}, {50, 300}, {100, 300}, {150, 300}};
    W->Columns.resize(4);
    for (int I = 0; I < 4; ++I) W->Columns[I].Vertex = &Surface[I];
    W->Columns[1].Force = 99;
    W->Columns[2].Force = C.Force;
    T.E->Position = {140, 0};  // nearer the end column than the inner one, which is taken
    T.E->Water_Linked = 1;
    T.E->Interval = 100;
    RandSeed = 5;
    for (int I = 0; I < 50; ++I) T.S->Update(20);
    EXPECT_EQ(T.E->Water, W);
    EXPECT_EQ(T.E->Water_Column, 2);
    EXPECT_EQ(T.S->Live_Count, C.Count) << C.Force;
    EXPECT_FLOAT_EQ(T.E->Water_Speed, C.Speed) << C.Force;
    W->Columns.clear();
  }
}

// A burst with its text on shows the text (a "~N" text from the text table) over the emitter's
// segment and remembers the hint.
TEST(Drops, BurstShowsItsText) {
  struct Case {
    std::u16string Text;
    uint8_t On;
    std::u16string Shown;  // empty: no hint
  } Cases[] = {{u"~5", 1, u"Five"}, {u"Hello", 1, u"Hello"}, {u"Hello", 0, u""}, {u"~x", 1, u"~x"}};
  const std::u16string Old = Texts[5];
  Texts[5] = u"Five";
  for (const Case& C : Cases) {
    TDrops_Scene T;
    T.E->Unlink_Spline_Obj();
    T.E->Position = {10, 20};
    T.E->Size = {30, 40};
    T.S->Text = C.Text;
    T.S->Text_On = C.On;
    T.S->Text_Color = 0xFF112233u;
    T.S->Text_Extra = 7;
    T.E->Fire_Burst();
    if (C.Shown.empty()) {
      EXPECT_TRUE(T.L.Text_Hints.empty());
      EXPECT_EQ(T.S->Text_Id, 0);
      continue;
    }
    ASSERT_EQ(T.L.Text_Hints.size(), 1u);
    const auto& H = T.L.Text_Hints[0];
    EXPECT_TRUE(H.Text == C.Shown);
    EXPECT_FLOAT_EQ(H.X, 25);
    EXPECT_FLOAT_EQ(H.Y, 40);
    EXPECT_EQ(H.Hold_Length, 7);
    EXPECT_EQ(H.Colour, 0xFF112233u);
    EXPECT_EQ(T.S->Text_Id, H.Id);
  }
  Texts[5] = Old;
}

}  // namespace
