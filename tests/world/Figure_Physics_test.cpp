// The figure tick in the physics sandbox: draws, springs, slopes, materials, groups, glue, sharp
// corners, leaving the level, and the state after 1,500 ticks of every scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "render/Mesh_u.h"
#include "tests/support/Figure_Sandbox.h"
#include "world/SplineObj_u.h"

namespace {

uint32_t After_Draws(uint32_t Seed, int32_t N) {
  for (int32_t i = 0; i < N; ++i) Seed = Seed * 134775813u + 1u;
  return Seed;
}

bool Outlines_Cross(TVuxter& A, TVuxter& B) {
  TFloatPoint Hit;
  for (const auto& P : B.Points)
    if (A.Edge_Hit_Point({P.Prev->X, P.Prev->Y}, {P.X, P.Y}, Hit)) return true;
  return false;
}

TEST(Figure_Tick, Draws_Ten_Values_When_Alive) {
  struct TCase {
    const char* Name;
    std::function<void(TVuxter&)> Set;
    int32_t Draws;
  };
  const TCase Cases[] = {
      {"alive", [](TVuxter&) {}, 10},
      {"dead and gone", [](TVuxter& F) { F.Dead = 1, F.Visible = 0; }, 0},
      {"dead and shown", [](TVuxter& F) { F.Dead = 1; }, 10},
      {"teleporting", [](TVuxter& F) { F.Teleporting = 1, F.Teleport_Ticks = 100, F.Teleport_Half = 50; }, 1},
      {"exiting", [](TVuxter& F) { F.Exit_Ticks = 5; }, 1},
  };
  for (const auto& C : Cases) {
    TSandbox Box;
    Box.Gravity = 0;
    Box.Tick = 6;  // not a multiple of 200 or 1000
    Box.Add_Shape(1, Ring_Shape(12, 30));
    TVuxter* F = Box.Add_Figure(1, 0, 0);
    F->Is_Player = 0;
    F->Group_Parked = 0;
    C.Set(*F);
    RandSeed = 777;
    F->Tick();
    EXPECT_EQ(RandSeed, After_Draws(777, C.Draws)) << C.Name;
  }
}

TEST(Figure_Tick, A_Figure_Without_Points_Ticks_Harmlessly) {
  TSandbox Box;
  Add_Floor(Box, -100, 100);
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter* F = Box.Add_Figure(1, 0, -50);
  F->Is_Player = 0;
  F->Set_Point_Count(0);
  F->Group_Parked = 0;
  Box.Tick = 6;
  RandSeed = 5;
  for (int i = 0; i < 3; ++i) F->Tick();
  EXPECT_EQ(RandSeed, After_Draws(5, 30));
  EXPECT_EQ(F->Centre.X, 0);
  EXPECT_FALSE(Box.Figures.Has_Left_Level(*F));
}

TEST(Figure_Tick, A_Gone_Figure_Does_Not_Block_A_Respawn) {
  TSandbox Box;
  Box.Gravity = 0;
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter* Gone = Box.Add_Figure(1, 0, 0);
  TVuxter* F = Box.Add_Figure(1, 0, 0);
  EXPECT_TRUE(F->Overlaps_Group(1));
  Gone->Dead = 1, Gone->Visible = 0;
  EXPECT_FALSE(F->Overlaps_Group(1));
  // A dead figure respawns at its start once its delay has passed.
  F->Dead = 1, F->Visible = 0;
  F->Respawn_Delay = 3;
  Box.Step(3);
  EXPECT_FALSE(F->Dead);
  EXPECT_EQ(F->Respawn_Ticks, 0);
  EXPECT_NEAR(F->Centre.X, 0, 1e-4);
}

TEST(Figure_Tick, Rest_Shape_Stays_Still_Without_Gravity) {
  for (int32_t Material : {Material_Vux, Material_Balloon, Material_Water, Material_Cloth}) {
    TSandbox Box;
    Box.Gravity = 0;
    Box.Add_Shape(1, Ring_Shape(10, 30, Material));
    TVuxter* F = Box.Add_Figure(1, 100, 100);
    const float X0 = F->Points[3].X, Y0 = F->Points[3].Y;
    Box.Step(1000);
    EXPECT_NEAR(F->Points[3].X, X0, 1e-3) << Material;
    EXPECT_NEAR(F->Points[3].Y, Y0, 1e-3) << Material;
  }
}

// A level whose gravity factor is 0 neither pulls nor drags: a figure thrown through the air or
// the water keeps its speed (each case's material has a drag below 1 where it moves).
TEST(Figure_Tick, Gravity_Factor_0_Leaves_The_Speed_Undragged) {
  const struct {
    int32_t Material;
    bool In_Water;
  } Cases[] = {{Material_Balloon, false}, {Material_Duck, false}, {Material_Vux, true},
               {Material_Balloon, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "material " << C.Material
                                    << (C.In_Water ? " in water" : " in air"));
    TSandbox Box;
    Box.Gravity = 0;
    if (C.In_Water) Box.Add_Pool({-1000, -1000, 1000, 1000});
    Box.Add_Shape(1, Ring_Shape(10, 30, C.Material));
    TVuxter* F = Box.Add_Figure(1, 0, 0);
    const TVuxterVertex& P = F->Points[3];
    ASSERT_LT(C.In_Water ? P.Water_Drag : P.Air_Drag, 1);
    F->Add_Velocity(2, -1);
    Box.Step(100);
    EXPECT_EQ(F->All_In_Water, C.In_Water);
    EXPECT_NEAR(P.Vel_X, 2, 1e-3);
    EXPECT_NEAR(P.Vel_Y, -1, 1e-3);
    EXPECT_NEAR(F->Centre.X, 200, 0.1);
    EXPECT_NEAR(F->Centre.Y, -100, 0.1);
  }
}

TEST(Figure_Tick, Share_Impulse_Clamps_And_Eases) {
  struct TCase {
    float X, Y, Want_X, Want_Y;
  };
  const float Half = Ease_In(0.5f);
  const TCase Cases[] = {
      {30, 0, -0.75f, 0}, {0, 0, 0, 0}, {-5, 5, 0.75f * Half, -0.75f * Half}, {0, -10, 0, 0.75f}};
  for (const auto& C : Cases) {
    TSandbox Box;
    Box.Add_Shape(1, Ring_Shape(4, 10));
    TVuxter* F = Box.Add_Figure(1, 0, 0);
    float X = C.X, Y = C.Y;
    F->Share_Impulse(0, X, Y);
    EXPECT_FLOAT_EQ(X, C.Want_X);
    EXPECT_FLOAT_EQ(Y, C.Want_Y);
    EXPECT_FLOAT_EQ(F->Points[2].Vel_X, C.Want_X);
  }
}

TEST(Figure_Move, Segment_Response) {
  struct TCase {
    const char* Name;
    float Friction, Stick, Skid;
    float Want_DX, Want_VX;  // what is left of the motion along the floor, and the speed after
    bool Stuck;
    float Figure_Stick = 0;
  };
  // A point at (0, -1) moves by (3, 2) into a floor at y 0: it hits at (1.5, 0) and is put 0.1
  // above it, with 1.5 of its motion along the floor left and 1.5 / |(1.5, 1.1)| of its speed.
  const float Keep = static_cast<float>(std::hypot(3.0, 2.0) * 1.5 / std::hypot(1.5, 1.1));
  const TCase Cases[] = {
      {"no slide stops dead", 0, 0, 0, 0, 0, false},
      {"full slide", 0, 0, 1, 1.5f, Keep, false},
      {"half friction", 0.5f, 0, 0, 0.75f, Keep * 0.5f, false},
      {"skid over friction", 0.5f, 0, 0.5f, 1.125f, Keep * 0.75f, false},
      {"sticky", 0, 1, 0, 0, 0, true},
      {"slightly sticky", 0, 0.1f, 0, 0, 0, false},
      // A stick of 0.15 as a 32-bit float lies just above the threshold 0.15: it holds.
      {"sticky at the threshold", 0, 0.15f, 0, 0, 0, true},
      {"sticky figure at the threshold", 0, 0, 0, 0, 0, true, 0.15f},
  };
  for (const auto& C : Cases) {
    TSandbox Box;
    Add_Floor(Box, -800, 800, {C.Friction, C.Stick});
    Box.Add_Shape(1, Ring_Shape(8, 10));
    TVuxter* F = Box.Add_Figure(1, 0, -50);
    F->Skid = C.Skid;
    F->Stick = C.Figure_Stick;
    TVuxterVertex& P = F->Points[0];
    P.X = 0, P.Y = -1, P.Vel_X = 3, P.Vel_Y = 2;
    float DX = 3, DY = 2;
    F->Move_Point(0, DX, DY);
    EXPECT_EQ(P.X, 1.5f) << C.Name;
    EXPECT_FLOAT_EQ(P.Y, -0.1f) << C.Name;
    EXPECT_NEAR(DX, C.Want_DX, 1e-5) << C.Name;
    EXPECT_EQ(DY, 0) << C.Name;
    EXPECT_NEAR(P.Vel_X, C.Want_VX, 1e-4) << C.Name;
    EXPECT_NEAR(P.Vel_Y, 0, 1e-6) << C.Name;
    EXPECT_EQ(P.Collided, 1);
    EXPECT_EQ(F->Contacts, 1);
    EXPECT_EQ(P.Stuck, C.Stuck) << C.Name;
    EXPECT_EQ(F->Stuck_Count, C.Stuck ? 1 : 0);
    if (C.Stuck) {
      EXPECT_FLOAT_EQ(P.Anchor_Y, 0.9f);
      EXPECT_FLOAT_EQ(P.Stick_Strength, std::max(C.Stick, C.Figure_Stick) * 0.05f);
      EXPECT_EQ(P.Release_Distance, 45);
    }
  }
}

// A moving point's two neighbours are tried in turn, each against every figure of the group:
// the first neighbour's touch wins even over a figure earlier in the list that the second one
// touches. A gone figure and the mover's own figure are never touched; a lone figure asks none.
TEST(Figure_Move, Touched_Figure_Is_Sought_From_Each_Neighbour_In_Turn) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(16, 40));
  TVuxter& M = *Box.Add_Figure(1, 0, 500);
  TVuxter* Other = nullptr;
  const TFloatPoint B{0, 0};
  const TFloatPoint From_Right[2] = {{0, -300}, {200, 0}};
  EXPECT_EQ(Box.Figures.Find_Touched_Figure(From_Right, B, M.Points[0], false, Other, M), -1);

  TVuxter& X = *Box.Add_Figure(1, 200, 0);
  TVuxter& Y = *Box.Add_Figure(1, -200, 0);
  for (TVuxter* F : {&M, &X, &Y}) F->Update_Bounds();
  struct TCase {
    const char* Name;
    TFloatPoint D, E;
    int32_t Which;
    TVuxter* Touched;
  };
  const TCase Cases[] = {
      {"first neighbour's touch of a later figure wins", {-200, 0}, {200, 0}, 0, &Y},
      {"second neighbour when the first touches none", {0, -300}, {200, 0}, 1, &X},
      {"neither touches", {0, -300}, {0, 300}, -1, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Other = nullptr;
    const TFloatPoint Starts[2] = {C.D, C.E};
    EXPECT_EQ(Box.Figures.Find_Touched_Figure(Starts, B, M.Points[0], false, Other, M), C.Which);
    if (C.Touched) {
      EXPECT_EQ(Other, C.Touched);
    }
  }
  // A figure dead and gone is passed over; the mover's own outline never counts.
  Y.Dead = 1;
  Y.Visible = 0;
  const TFloatPoint Both[2] = {{-200, 0}, {200, 0}};
  EXPECT_EQ(Box.Figures.Find_Touched_Figure(Both, B, M.Points[0], false, Other, M), 1);
  EXPECT_EQ(Other, &X);
  const TFloatPoint Through_Mover[2] = {{0, 500}, {0, 500}};
  EXPECT_EQ(Box.Figures.Find_Touched_Figure(Through_Mover, {0, 400}, M.Points[0], false, Other, M),
            -1);
}

TEST(Figure_Move, Glue_Holds_Until_Pulled_Beyond_Release) {
  TSandbox Box;
  Box.Gravity = 0;
  Box.Add_Shape(1, Ring_Shape(8, 10));
  TVuxter* F = Box.Add_Figure(1, 0, 0);
  F->Group_Parked = 0;
  TVuxterVertex& P = F->Points[0];
  P.Stuck = 1;
  F->Stuck_Count = 1;
  P.Anchor_X = P.X, P.Anchor_Y = P.Y + 20;
  P.Release_Distance = 45;
  P.Stick_Strength = 0.05f;
  Box.Step();
  EXPECT_EQ(P.Stuck, 1);
  EXPECT_GT(P.Vel_Y, 0);  // pulled towards the anchor
  P.Anchor_Y = P.Y + 50;
  Box.Step();
  EXPECT_EQ(P.Stuck, 0);
  EXPECT_EQ(F->Stuck_Count, 0);
  EXPECT_EQ(F->Unstick_Count, 1);
}

TEST(Figure_Tick, Slope_Rest_With_Skid_0_Slide_With_Skid_1) {
  TSandbox Box;
  Build_Scene(Box, TScene::Slope);
  TVuxter& Rests = *Box.Figures[0];
  TVuxter& Slides = *Box.Figures[1];
  Box.Step(100);
  const TFloatPoint Rest_At = Rests.Centre, Slide_At = Slides.Centre;
  Box.Step(100);
  // Without slide only the figure's own wobble moves it; with full slide it goes.
  EXPECT_LT(std::hypot(Rests.Centre.X - Rest_At.X, Rests.Centre.Y - Rest_At.Y), 5);
  EXPECT_GT(Slides.Centre.X - Slide_At.X, 300);
  EXPECT_NEAR(Slides.Centre.Y - Slide_At.Y, (Slides.Centre.X - Slide_At.X) * std::tan(20 * 3.14159265 / 180), 5);
  // Both lie on the slope, not in it.
  for (TVuxter* F : {&Rests, &Slides})
    for (const auto& P : F->Points)
      if (P.X < 800) {
        EXPECT_LE(P.Y, Slope_Y(P.X) + 0.01f);
      }
}

TEST(Figure_Tick, Balloon_Falls_Slower_Than_Vux) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(12, 30, Material_Vux));
  Box.Add_Shape(2, Ring_Shape(12, 30, Material_Balloon));
  TVuxter* Vux = Box.Add_Figure(1, 0, 0, 1);
  TVuxter* Balloon = Box.Add_Figure(2, 500, 0, 2);
  Box.Step(50);
  // Vux: 50 ticks of 0.2 without drag; balloon: 0.012 a tick, with drag.
  EXPECT_NEAR(Vux->Centre_Vel.Y, 10, 0.3);
  EXPECT_NEAR(Balloon->Centre_Vel.Y, 0.012 * (1 - std::pow(0.997, 50)) / 0.003 * 0.997, 0.02);
  EXPECT_GT(Vux->Centre.Y, 200);
  EXPECT_LT(Balloon->Centre.Y, 20);
}

TEST(Figure_Tick, Overlapping_Figures_Of_One_Group_Separate) {
  TSandbox Box;
  Build_Scene(Box, TScene::Group_Overlap);
  TVuxter& A = *Box.Figures[0];
  TVuxter& B = *Box.Figures[1];
  Box.Step(1);
  EXPECT_TRUE(A.Group_Parked != B.Group_Parked);
  EXPECT_TRUE(A.Group == 5000 || B.Group == 5001);
  int32_t Ticks = 0;
  while ((A.Group_Parked || B.Group_Parked) && Ticks < 1500) Box.Step(), ++Ticks;
  EXPECT_LT(Ticks, 1500);
  EXPECT_EQ(A.Group, 1);
  EXPECT_EQ(B.Group, 1);
  EXPECT_FALSE(Outlines_Cross(A, B));
  // Once apart they collide: A rolls back into B and stops at its outline.
  Set_Key_State(39, false);
  Set_Key_State(37, true);
  Box.Step(400);
  EXPECT_FALSE(Outlines_Cross(A, B));
}

TEST(Figure_Tick, Sticky_Patch_Holds_Slippery_Patch_Slides) {
  TSandbox Box;
  Build_Scene(Box, TScene::Sticky_Slippery);
  TVuxter& Sticky = *Box.Figures[0];
  TVuxter& Slippery = *Box.Figures[1];
  Box.Step(300);
  EXPECT_GT(Sticky.Stuck_Count, 0);
  EXPECT_EQ(Slippery.Stuck_Count, 0);
  EXPECT_LT(Sticky.Centre.X, -150);
  EXPECT_GT(Slippery.Centre.X, Sticky.Centre.X + 600 + 100);
}

TEST(Figure_Tick, Sharp_Corner_Pricks_A_Balloon) {
  TSandbox Box;
  Build_Scene(Box, TScene::Sharp_Wall);
  TVuxter& Vux = *Box.Figures[0];
  TVuxter& Balloon = *Box.Figures[1];
  int32_t Ticks = 0;
  while (!Balloon.Burst_Pending && Ticks < 1500) Box.Step(), ++Ticks;
  EXPECT_EQ(Balloon.Burst_Pending, 1);
  EXPECT_LT(Ticks, 100);
  (void)Vux;
}

// A segment with a sharp corner at either end pricks, also where the outline's ring closes: the
// spike's tip is the wall's first corner, and the segment that closes the ring, up the spike's
// left side, ends there.
TEST(Figure_Tick, Sharp_Corner_Pricks_On_Both_Its_Segments) {
  struct Case {
    int32_t Sharp;  // the one sharp corner
    bool Pricked;
  };
  for (const Case& C : {Case{0, true}, Case{4, true}, Case{2, false}}) {
    SCOPED_TRACE(C.Sharp);
    TSandbox Box;
    RandSeed = 12345;
    Box.Add_Shape(2, Ring_Shape(16, 40, Material_Balloon));
    Add_Floor(Box, -600, 600);
    TSplineObj* Wall = Box.Add_Outline({{207, -160}, {214, -100}, {214, 0}, {200, 0}, {200, -100}});
    Wall->Meshes.Meshes[0]->Outline_Info[C.Sharp].Sharp = 1;
    Box.Level.Build_Collision_Segments();
    TVuxter& Balloon = *Box.Add_Figure(2, 200, -300);
    Balloon.Add_Velocity(0, 6);
    int32_t Ticks = 0;
    while (!Balloon.Burst_Pending && Ticks < 300) Box.Step(), ++Ticks;
    EXPECT_EQ(Balloon.Burst_Pending, C.Pricked ? 1 : 0);
  }
}

TEST(Figure_Tick, Cloth_Is_Never_Pricked) {
  TSandbox Box;
  Build_Scene(Box, TScene::Sharp_Wall);
  Box.Add_Shape(4, Ring_Shape(16, 40, Material_Cloth));
  for (auto& F : Box.Figures.Items) {
    F->Set_Figure(4);
    F->Apply_Figure(true, true, 1);
    F->Place_At(false, F->Start_Pos.X, F->Start_Pos.Y);
    ASSERT_EQ(F->Material_Type, Material_Cloth);
  }
  Box.Figures[1]->Add_Velocity(0, 6);
  Box.Step(1500);
  EXPECT_EQ(Box.Figures[0]->Burst_Pending, 0);
  EXPECT_EQ(Box.Figures[1]->Burst_Pending, 0);
}

TEST(Figure_Tick, Leaving_The_Level_Is_Caught) {
  TSandbox Box;
  Box.Check_Deaths = true;
  Add_Floor(Box, -100, 100);
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter* Player = Box.Add_Figure(1, 500, -50);
  TVuxter* Other = Box.Add_Figure(1, -500, 50, 2);  // lower: it leaves first
  int32_t Ticks = 0, Other_Back = 0;
  float Other_Lowest = 0;
  while (!Player->Dead && Ticks < 2000) {
    const float Y = Other->Centre.Y;
    Box.Step(), ++Ticks;
    // The other figure comes back to its start at once, alive.
    if (Other->Centre.Y < Y - 500) ++Other_Back;
    Other_Lowest = std::max(Other_Lowest, Y);
  }
  ASSERT_TRUE(Player->Dead);
  EXPECT_EQ(Player->Visible, 1);
  EXPECT_GT(Player->Centre.Y, 400 + 1000);
  EXPECT_EQ(Other_Back, 1);
  EXPECT_GT(Other_Lowest, 400 + 1000);
  // The player's death arms a restart from the check point 300 ticks on.
  EXPECT_EQ(Box.Level.Restart_Pending, 1);
  EXPECT_EQ(Box.Level.Restart_Delay, 300);
  EXPECT_EQ(Box.Level.Restart_From_Check_Point, 1);
  EXPECT_FALSE(Other->Dead);
}

TEST(Figure_Water, Splash_Particles_Follow_The_Crossing_Speed) {
  struct TCase {
    float Speed;  // units a tick across the surface
    int32_t Want;
  };
  // Size 0.25 makes 0 (0.5 rounds to even), 0.5 is raised to 1 and makes 2, 1.25 makes 2 (2.5
  // to even), 1.75 makes 4; 0.29 stays and makes 1, 0.35 is raised to 1.
  const TCase Cases[] = {{2.5f, 0}, {5, 2}, {12.5f, 2}, {17.5f, 4}, {2.9f, 1}, {3.5f, 2}};
  for (const auto& C : Cases) {
    TSandbox Box;
    Box.Gravity = 0;
    Box.Add_Pool({-100, 0, 100, 100});
    TFigure_Shape_Fixture One;
    One.Points = {{0, 0}};
    Box.Add_Shape(1, One);
    TVuxter* F = Box.Add_Figure(1, 0, -C.Speed / 2);
    F->Add_Velocity(0, C.Speed);
    Box.Step();
    EXPECT_EQ(Box.Splash_Particles(), C.Want) << C.Speed;
    EXPECT_TRUE(F->Any_In_Water);
  }
}

TEST(Figure_Water, Mostly_In_Water_From_Half_The_Points) {
  struct TCase {
    int32_t Points, In;
    bool Mostly;
  };
  const TCase Cases[] = {{10, 5, true}, {11, 5, true}, {10, 4, false}, {11, 6, true}, {10, 10, true}};
  for (const auto& C : Cases) {
    TSandbox Box;
    Box.Gravity = 0;
    TWater* Pool = Box.Add_Pool({-1000, -100, C.In * 10.0f - 5, 100});
    TFigure_Shape_Fixture Line;
    for (int32_t i = 0; i < C.Points; ++i) Line.Points.push_back({i * 10.0f, (i % 2) * 2.0f});
    Box.Add_Shape(1, Line);
    TVuxter* F = Box.Add_Figure(1, 0, 0);
    F->Move_By(-F->Points[0].X, 0);
    Box.Step();
    EXPECT_EQ(F->Points_In_Water, C.In);
    EXPECT_EQ(F->Mostly_In_Water, C.Mostly) << C.Points << " " << C.In;
    EXPECT_EQ(F->All_In_Water, C.In == C.Points);
    EXPECT_EQ(F->Water, Pool);
  }
}

TEST(Figure_Water, Rising_Bubble_Pushes_An_Edge_Under_Water) {
  TSandbox Box;
  Box.Gravity = 0;
  Add_Floor(Box, -200, 200);  // a level's waters need solid ground to be found
  Box.Add_Pool({-100, -100, 100, -1});
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter* F = Box.Add_Figure(1, 0, -50);
  // Out of the water nothing is pushed; in it the first crossed edge's two points are.
  EXPECT_FALSE(F->Push_Outline_Edge({0, -20}, {0, -40}, 0.5f));
  Box.Step();
  ASSERT_TRUE(F->All_In_Water);
  F->Scale_Velocities(0);
  EXPECT_TRUE(F->Push_Outline_Edge({1, -20}, {1, -40}, 0.5f));
  int32_t Pushed = 0;
  for (const auto& P : F->Points)
    if (P.Vel_Y != 0) {
      ++Pushed;
      EXPECT_EQ(P.Vel_Y, -10);
    }
  EXPECT_EQ(Pushed, 2);
}

TEST(Figure_Drop, Bounces_Off_The_Outline_And_Pushes_It) {
  TSandbox Box;
  Box.Gravity = 0;
  Box.Add_Shape(1, Ring_Shape(16, 40));
  TVuxter* F = Box.Add_Figure(1, 0, 0);
  TFigure_Drop D{-70, 0, 12, 1, 1, 0, 0.5f, 0};
  EXPECT_FALSE(F->Collide_Particle(D));  // still too far
  D.X = -45;
  ASSERT_TRUE(F->Collide_Particle(D));
  // It comes back off the left side at half its speed.
  EXPECT_LT(D.VX, -5);
  EXPECT_NEAR(std::hypot(D.VX, D.VY), 0.5 * std::hypot(12, 1), 1e-4);
  // The struck point and its neighbours take a third of its momentum, the struck one slowed.
  float Push = 0;
  for (const auto& P : F->Points) Push += P.Vel_X;
  EXPECT_NEAR(Push, 12 * 0.333f * 2.96f, 1e-4);
  // A drop along an axis never pushes: it is not faster than the figure in the other direction.
  F->Scale_Velocities(0);
  TFigure_Drop Level_Drop{-45, 1, 12, 0, 1, 0, 0.5f, 0};
  EXPECT_TRUE(F->Collide_Particle(Level_Drop));
  for (const auto& P : F->Points) EXPECT_EQ(P.Vel_X, 0);
}

// The state after 1,500 ticks of each scene: every point's position and velocity bits and the
// generator. The constants are the same from an -O0 and an -O2 build (the figure code computes
// in long double, stores in float and fuses nothing; scripts/check-figure-determinism.sh builds
// both); a change of the tick that moves a single bit of any point changes them.
TEST(Figure_Tick, Scenes_Are_Deterministic) {
  struct TCase {
    TScene Scene;
    uint64_t Hash;
  };
  const TCase Cases[] = {
      {TScene::Slope, 0x27b28bc38bd06a88ull},
      {TScene::Sharp_Wall, 0x6ebe84678780e23eull},
      {TScene::Sticky_Slippery, 0xd6a34945f29b9013ull},
      {TScene::Group_Overlap, 0x49eac45e610a7780ull},
      {TScene::Cloth, 0x20350d00424de939ull},
  };
  for (const auto& C : Cases) {
    uint64_t Hash[2];
    for (uint64_t& H : Hash) {
      TSandbox Box;
      Build_Scene(Box, C.Scene);
      Box.Step(1500);
      H = Box.Hash();
    }
    EXPECT_EQ(Hash[0], Hash[1]) << Scene_Name(C.Scene);
    EXPECT_EQ(Hash[0], C.Hash) << Scene_Name(C.Scene) << " 0x" << std::hex << Hash[0];
  }
}

}  // namespace
