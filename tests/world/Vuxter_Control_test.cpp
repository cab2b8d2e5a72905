#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/My_Geometry.h"
#include "sound/Sounds_u.h"
#include "game/Level_u.h"
#include "game/Headless_Run.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Sandbox.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"

namespace {

void Set_Velocities(TVuxter& F, float V) {
  for (auto& P : F.Points) P.Vel_X = P.Vel_Y = V;
}

TEST(Figure_Control, Braking_Then_Hold) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter& F = *Box.Add_Figure(1, 0, 0);
  Set_Velocities(F, 1);
  F.Hold_Frames = 4;
  F.Tween_Braking(false, 10, 0);
  // Factors 1 - 1/10, 1 - 1/9, ... 1 - 1/1: after k steps the velocity is (10 - k) / 10.
  for (int K = 1; K <= 10; ++K) {
    F.Brake_And_Hold();
    if (K < 10) {
      EXPECT_NEAR(F.Points[3].Vel_X, (10 - K) / 10.0, 1e-6) << K;
    }
  }
  EXPECT_EQ(F.Points[3].Vel_X, 0);
  // The hold started with the last braking step and ran its first tick with it.
  for (int K = 0; K < 3; ++K) {
    Set_Velocities(F, 2);
    F.Brake_And_Hold();
    EXPECT_EQ(F.Points[5].Vel_Y, 0) << K;
  }
  Set_Velocities(F, 2);
  F.Brake_And_Hold();
  EXPECT_EQ(F.Points[5].Vel_Y, 2);

  // A key press cancels a hold only where the figure says so.
  for (bool Cancels : {false, true}) {
    F.Hold_Key_Cancels = Cancels;
    F.Set_Tween(F.Hold_Tween, false, 5, 0);
    F.Pressed_Left = 1;
    F.Brake_And_Hold();
    EXPECT_EQ(F.Hold_Tween.Remaining, Cancels ? 0 : 4);
  }
}

TEST(Figure_Control, Tweens) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter& F = *Box.Add_Figure(1, 0, 0);
  TTween T;
  T.Current = 3, T.Total = -1, T.Remaining = 4;
  EXPECT_FALSE(F.Step_Tween(T));
  EXPECT_EQ(T.Current, 3);
  EXPECT_EQ(T.Remaining, 3);

  F.Set_Tween(T, false, 0, 7);
  EXPECT_TRUE(F.Step_Tween(T));
  EXPECT_EQ(T.Current, 7);

  F.Set_Tween(T, true, 10, 10);  // relative: the old target plus 10
  EXPECT_EQ(T.Target, 17);
  for (int I = 0; I < 5; ++I) F.Step_Tween(T);
  EXPECT_NEAR(T.Current, 7 + 10 * Ease_In_Out(0.5f), 1e-5);
  for (int I = 0; I < 8; ++I) F.Step_Tween(T);
  EXPECT_EQ(T.Current, 17);  // ran out: stays at its target

  TVuxter::Clear_Tween(T);
  F.Step_Tween(T);
  EXPECT_EQ(T.Current, 0);

  F.Tween_Repulsion(false, 5);
  EXPECT_EQ(F.Repulsion_Tween.Total, 1);
  F.Set_Hiccups(100, false, true);
  EXPECT_EQ(F.Hiccup_Countdown, 0);
  F.Set_Hiccups(50, true, false);
  EXPECT_EQ(F.Hiccup_Ticks, 150);
  EXPECT_EQ(F.Hiccup_Max, 150);
}

TEST(Figure_Control, Hiccup_Needs_Both_Contact_Components) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(8, 20));
  TVuxter& F = *Box.Add_Figure(1, 0, 0);
  // Point 0 is at the top: its contact pulls straight down, x is exactly 0.
  F.Points[0].Collided = 1;
  F.Hiccup(-0.5f);
  for (auto& P : F.Points) EXPECT_EQ(P.Vel_X, 0);
  EXPECT_NEAR(F.Points[0].Force_Y, 20 * 0.35f, 1e-4);  // only the inward force
  F.Points[1].Collided = 1;
  F.Hiccup(-0.5f);
  const float Speed = std::hypot(F.Points[4].Vel_X, F.Points[4].Vel_Y);
  EXPECT_NEAR(Speed, 7, 1e-4);
}

TEST(Figure_Control, Keys_Held_Pressed_And_Switched_Off) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  TVuxter& P = *Add_Figure_At(L, 0, 0);
  P.Key_Left = 37, P.Key_Right = 39, P.Key_Turbo = 17, P.Key_Jump = 38, P.Key_Action = 88;
  P.Is_Player = 1;
  EXPECT_TRUE(P.Has_Default_Keys());
  Clear_Keys();
  Set_Key_State(37, true);
  Set_Key_State(39, true);
  Set_Key_State(38, true);
  P.Read_Input();
  EXPECT_TRUE(P.Held_Left && P.Held_Right && P.Held_Jump && P.Pressed_Jump && P.Pressed_Left);
  ASSERT_EQ(L.Replay_Events.size(), 1u);
  EXPECT_EQ(L.Replay_Events[0].Input_Bits, 1 | 2 | 8);
  End_Tick_Input();
  Set_Key_State(38, false);
  P.Read_Input();
  EXPECT_TRUE(P.Held_Left && !P.Pressed_Left && !P.Held_Jump && P.Released_Jump);
  EXPECT_EQ(L.Replay_Events.size(), 2u);
  // A wheel notch jumps for one step.
  End_Tick_Input();
  Set_Key_State(Key_Wheel_Down, true);
  P.Read_Input();
  EXPECT_TRUE(P.Held_Jump && P.Pressed_Jump);
  End_Tick_Input();
  P.Read_Input();
  EXPECT_FALSE(P.Held_Jump);

  // Enter jumps on the menu levels only.
  End_Tick_Input();
  Set_Key_State(13, true);
  P.Read_Input();
  EXPECT_FALSE(P.Held_Jump);
  L.Level_Name = "MAINMENU";
  P.Read_Input();
  EXPECT_TRUE(P.Held_Jump);

  L.Player_Input_Off = 1;
  P.Action_Used = 1;
  P.Read_Input();
  EXPECT_FALSE(P.Held_Left || P.Held_Right || P.Held_Jump || P.Pressed_Jump || P.Action_Used);
  Clear_Keys();
}

// The action key takes a carried boost and puts it down on fresh presses only: every press after
// a release takes or drops once more; a key held on does neither again. Through the figure's
// input and the level's tick.
TEST(Figure_Control, Each_Fresh_Action_Press_Takes_Or_Drops_Once) {
  Clear_Keys();
  TLevel L;
  Build_Control_Scene(L);
  THeadless_Run Run;
  const struct {
    bool Down, Holds;
  } Steps[] = {
      {true, true},   // pressed: taken
      {true, true},   // held on: kept
      {false, true},  // let go
      {true, false},  // pressed again: dropped
      {true, false},  // held on over it: not taken again
      {false, false},
      {true, true},  // the second take
      {false, true},
      {true, false},  // the second drop
  };
  const int32_t Settle = 60;  // the player rests on the floor by then
  std::vector<TKey_Event> Script;
  for (size_t I = 0; I < std::size(Steps); ++I)
    Script.push_back({Settle + 2 + int32_t(I), Steps[I].Down, 40});
  Run.Run(Settle, Script);
  TVuxter& P = *L.Player();
  TBoost& B = *Add_Boost_At(L, 25, P.Centre.X, P.Centre.Y);
  B.Carried = 1;
  Run.Run(1, Script);
  ASSERT_FALSE(P.Holds_Carried_Boost()) << "not without the key";
  for (size_t I = 0; I < std::size(Steps); ++I) {
    Run.Run(1, Script);
    EXPECT_EQ(P.Holds_Carried_Boost(), Steps[I].Holds) << "step " << I;
  }
  Clear_Keys();
}

TEST(Figure_Control, Both_Keys_Roll_Right) {
  // On the floor of the valley: both keys held, or left with the roll reversed.
  for (int Case : {0, 1}) {
    TLevel L;
    Build_Control_Scene(L);
    L.Player()->Reverse_Roll = Case;
    THeadless_Run Run;
    Run.Run(300, Case == 0 ? std::vector<TKey_Event>{{1, true, 37}, {1, true, 39}}
                           : std::vector<TKey_Event>{{1, true, 37}});
    EXPECT_GT(L.Player()->Centre.X, -300 + 50) << Case;
  }
}

TEST(Figure_Control, Morph_Reaches_The_New_Shape) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(12, 20));
  Box.Add_Shape(2, Ring_Shape(16, 40, Material_Balloon));
  TVuxter& F = *Box.Add_Figure(1, 0, 0);
  F.Set_Figure(2);
  F.Morph_To_Figure(true);
  ASSERT_EQ(F.Point_Count, 16);
  EXPECT_EQ(F.Morph_Ticks, 80);
  for (int I = 12; I < 16; ++I) {
    EXPECT_FLOAT_EQ(F.Points[I].X, F.Points[I - 1].X + 0.5f);
    EXPECT_FLOAT_EQ(F.Points[I].Y, F.Points[I - 1].Y - 0.5f);
  }
  while (F.Morph_Ticks > 0) {
    --F.Morph_Ticks;
    F.Morph_To_Figure(false);
  }
  for (int I = 0; I < 16; ++I)
    for (int J = 0; J < 16; ++J)
      ASSERT_EQ(F.Points[I].Springs[J].Rest_Length, F.Figure->Points[I].Springs[J].Rest_Length);
  EXPECT_EQ(F.Material_Type, Material_Balloon);
}

TEST(Figure_Death, Burst_Into_Pieces) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(16, 30, Material_Balloon));
  Box.Add_Shape(2, Ring_Shape(3, 10, Material_Balloon));
  TVuxter& F = *Box.Add_Figure(1, 0, 0);
  Box.Figures.Burst(F, 3, F.Material_Type);
  ASSERT_EQ(Box.Figures.Count(), 4);
  EXPECT_TRUE(F.Dead && !F.Visible);
  // Arcs 0..5, 5..10 and 10..16 (ending at point 0), each closed by a cut line through the
  // centre: 4 points towards the centre, 3 back out (radius 30 / 7 rounds to 4).
  const int32_t Points[] = {6 + 7, 6 + 7, 7 + 7};
  for (int K = 0; K < 3; ++K) {
    TVuxter& P = *Box.Figures[1 + K];
    EXPECT_EQ(P.Point_Count, Points[K]) << K;
    EXPECT_EQ(P.Figure->Material_Type, Material_Cloth);
    EXPECT_EQ(P.Material_Type, Material_Cloth);
    EXPECT_EQ(P.Group, 2 + K);
    EXPECT_FALSE(P.Original);
    EXPECT_FLOAT_EQ(P.Points[0].X, F.Points[K * 16 / 3].X);
  }
  // Bursting a burst figure does nothing; a figure of 3 points in 4 pieces leaves one empty.
  Box.Figures.Burst(F, 3, F.Material_Type);
  EXPECT_EQ(Box.Figures.Count(), 4);
  TVuxter& Small = *Box.Add_Figure(2, 300, 0);
  Box.Figures.Burst(Small, 4, Small.Material_Type);
  EXPECT_EQ(Box.Figures.Count(), 9);
  EXPECT_EQ(Box.Figures[5]->Point_Count, 0);
  Box.Step(20);  // pieces, empty ones too, tick without harm
  Box.Figures.Check_Deaths();
}

TEST(Figure_Death, Pieces_Of_A_Far_Scaled_Shape_Stay_Within_A_Shape) {
  // A rest shape blown far out (or to no number) by a boost: the cut lines are bounded, so a
  // piece has no more points than a shape may hold.
  for (float Scale : {1.0e6f, std::nanf("")}) {
    TSandbox Box;
    Box.Add_Shape(1, Ring_Shape(6, 30, Material_Balloon));
    TVuxter& F = *Box.Add_Figure(1, 0, 0);
    F.Scale(true, Scale, Scale);
    Box.Figures.Burst(F, 3, F.Material_Type);
    ASSERT_EQ(Box.Figures.Count(), 4) << Scale;
    for (int K = 1; K < 4; ++K) {
      EXPECT_GT(Box.Figures[K]->Point_Count, 2) << Scale;
      EXPECT_LE(Box.Figures[K]->Point_Count, Max_Figure_Points) << Scale;
    }
  }
}

class Figure_Deaths : public ::testing::Test {
 protected:
  void SetUp() override {
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    Add_Outline_Object(*L, {{0, 0}, {400, 0}, {400, 300}, {0, 300}});
    L->Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 30)));
    L->Figure_Shapes->Put(2, Shape_Of(Ring_Shape(16, 30, Material_Balloon)));
    L->Build_Collision_Segments();
  }
  TVuxter& Add(int32_t Shape, float X, float Y) {
    TVuxter* F = L->Figures->Add_Original();
    F->Start_Figure = Shape;
    F->Set_Figure(Shape);
    F->Apply_Figure(true, true, 1.0f);
    F->Place_At(true, X, Y);
    F->Is_Player = L->Figures->Count() == 1;
    return *F;
  }
  std::unique_ptr<TLevel> L;
};

TEST_F(Figure_Deaths, Leaving_The_Level_In_The_Gravity_Direction) {
  TVuxter& P = Add(1, 200, 150);
  TVuxter& Other = Add(1, 100, 100);
  const TFloatRect G{L->Grid->Min_X, L->Grid->Min_Y, L->Grid->Max_X, L->Grid->Max_Y};
  // Past the grid by Distance, ahead of the gravity (Ahead) or behind it.
  const struct {
    float Angle;
    bool Ahead;
    float Distance;
    bool Dies;
  } Cases[] = {
      {0, true, 1001, true},   {0, true, 999, false},   {0, false, 1001, false},
      {90, true, 1001, true},  {90, true, 999, false},  {180, true, 1001, true},
      {270, true, 1001, true}, {270, false, 1001, false},
  };
  for (const auto& C : Cases) {
    for (TVuxter* F : {&P, &Other}) {
      L->Restart(false, false);
      F->Gravity_Angle_Tween.Current = C.Angle;
      F->Update_Gravity_Vectors();
      const float GX = F->Points[0].Air_Gravity_X, GY = F->Points[0].Air_Gravity_Y;
      if (C.Angle == 0) {
        ASSERT_GT(GY, 0);  // normal gravity pulls down the screen
      }
      const float Sign = C.Ahead ? 1 : -1;
      float X = 200, Y = 150;
      if (std::fabs(GX) > std::fabs(GY))
        X = Sign * GX > 0 ? G.X2 + C.Distance : G.X1 - C.Distance;
      else
        Y = Sign * GY > 0 ? G.Y2 + C.Distance : G.Y1 - C.Distance;
      F->Place_At(false, X, Y);
      L->Figures->Check_Deaths();
      const bool Player = F == &P;
      const char* Who = Player ? "player" : "other";
      if (!C.Dies || !Player) {
        EXPECT_FALSE(F->Dead) << C.Angle << " " << X << " " << Y << " " << Who;
        EXPECT_FALSE(L->Restart_Pending) << Who;
      }
      if (C.Dies && Player) {
        EXPECT_TRUE(F->Dead) << C.Angle << " " << X << " " << Y;
        EXPECT_TRUE(L->Restart_Pending);
        EXPECT_EQ(L->Restart_Delay, 300);
        EXPECT_TRUE(L->Restart_From_Check_Point);
      }
      if (C.Dies && !Player) {  // put back at its start at once
        EXPECT_NEAR(F->Centre.X, 100, 0.01);
        EXPECT_NEAR(F->Centre.Y, 100, 0.01);
      }
    }
  }
}

TEST_F(Figure_Deaths, Air_Damage_And_Pricks) {
  TVuxter& P = Add(1, 200, 100);
  TVuxter& Balloon = Add(2, 100, 100);
  TVuxter& Vux = Add(1, 300, 100);

  P.Air = 0;
  L->Figures->Check_Deaths();
  EXPECT_TRUE(P.Dead && P.Visible);
  EXPECT_EQ(L->Restart_Delay, 400);

  // A pricked vux only cries out; a pricked balloon bursts.
  Vux.Burst_Pending = Balloon.Burst_Pending = 1;
  L->Figures->Check_Deaths();
  EXPECT_FALSE(Vux.Dead);
  EXPECT_FALSE(Vux.Burst_Pending);
  EXPECT_TRUE(Balloon.Dead && !Balloon.Visible);
  const int32_t After_Burst = L->Figures->Count();
  EXPECT_GE(After_Burst, 3 + 3);

  // A vux bursts only when its damage reaches 5.
  Vux.Damage = 4.9f;
  L->Figures->Check_Deaths();
  EXPECT_FALSE(Vux.Dead);
  Vux.Damage = 5;
  L->Figures->Check_Deaths();
  EXPECT_TRUE(Vux.Dead && Vux.Damage_Burst);
  EXPECT_GT(L->Figures->Count(), After_Burst);

  // The restart takes every piece away.
  L->Restart(false, false);
  EXPECT_EQ(L->Figures->Count(), 3);
  EXPECT_FALSE(P.Dead || Balloon.Dead || Vux.Dead);
}

// Each material bursts when its damage reaches its own limit, and not just below it; a player
// that bursts so restarts the level 400 ticks later.
TEST_F(Figure_Deaths, Each_Material_Bursts_At_Its_Damage_Limit) {
  Add(1, 200, 100);  // the player, undamaged
  const struct {
    int32_t Material;
    float Limit;
  } Cases[] = {{Material_Vux, 5},    {Material_Balloon, 1}, {Material_Water, 2.5f},
               {Material_Bubble, 0.1f}, {Material_Cloth, 15}, {Material_Duck, 15}};
  for (const auto& C : Cases) {
    L->Figure_Shapes->Put(10 + C.Material, Shape_Of(Ring_Shape(16, 30, C.Material)));
    TVuxter& F = Add(10 + C.Material, 100, 100);
    F.Damage = std::nextafter(C.Limit, 0.0f);
    L->Figures->Check_Deaths();
    EXPECT_FALSE(F.Dead || F.Damage_Burst) << C.Material;
    F.Damage = C.Limit;
    L->Figures->Check_Deaths();
    EXPECT_TRUE(F.Dead && F.Damage_Burst) << C.Material;
    EXPECT_FALSE(L->Restart_Pending) << C.Material;
  }
  TVuxter& P = *(*L->Figures)[0];
  P.Damage = 5;
  L->Figures->Check_Deaths();
  EXPECT_TRUE(P.Dead && P.Damage_Burst);
  EXPECT_TRUE(L->Restart_Pending);
  EXPECT_EQ(L->Restart_Delay, 400);
}

// Water and bubble figures burst when drawn in below 85 hundredths of their rest spread about
// their centre, not at 86; other materials never, nor a figure that is morphing.
TEST_F(Figure_Deaths, Squeezed_Below_Its_Threshold) {
  Add(1, 200, 100);  // the player
  const struct {
    int32_t Material;
    float Scale;
    int32_t Morph_Ticks;
    bool Bursts;
  } Cases[] = {{Material_Water, 0.86f, 0, false},  {Material_Water, 0.84f, 0, true},
               {Material_Bubble, 0.86f, 0, false}, {Material_Bubble, 0.84f, 0, true},
               {Material_Water, 0.84f, 1, false},  {Material_Vux, 0.5f, 0, false},
               {Material_Balloon, 0.5f, 0, false}};
  for (const auto& C : Cases) {
    L->Figure_Shapes->Put(10 + C.Material, Shape_Of(Ring_Shape(16, 30, C.Material)));
    TVuxter& F = Add(10 + C.Material, 100, 100);
    for (auto& Q : F.Points) {
      Q.X = F.Centre.X + (Q.X - F.Centre.X) * C.Scale;
      Q.Y = F.Centre.Y + (Q.Y - F.Centre.Y) * C.Scale;
    }
    F.Morph_Ticks = C.Morph_Ticks;
    L->Figures->Check_Deaths();
    EXPECT_EQ(F.Dead != 0, C.Bursts) << C.Material << " " << C.Scale << " " << C.Morph_Ticks;
  }
}

// A balloon bursting in water sounds half as high: the same draw of its blast's pitch from the
// table, halved.
TEST_F(Figure_Deaths, A_Burst_In_Water_Sounds_Half_As_High) {
  TArchive_Fixture Archive;
  Install_Sound_Archive(Archive, {{"FX\\Baloon blast.ogg", Make_Sound_Params(20, 400)}},
                        Make_Ogg_Tone(44100, 882, {440}));
  Sound_Man = std::make_unique<TSoundMan>(false);
  Add_Box_Water(*L, 250, 0, 400, 300);
  L->Build_Collision_Segments();
  Add(1, 50, 100);  // the player
  TVuxter& Dry = Add(2, 150, 100);
  TVuxter& Wet = Add(2, 320, 150);
  float Pitch[2] = {0, 0};
  for (int K = 0; K < 2; ++K) {
    TVuxter& F = K ? Wet : Dry;
    Reset_Random_Table();
    F.Burst_Pending = 1;
    L->Figures->Check_Deaths();
    ASSERT_TRUE(F.Dead);
    for (auto* List : {&Sound_Man->One_Shots, &Sound_Man->Placed})
      for (auto& S : *List)
        if (S->Sample && S->Sample->Name == "FX\\Baloon blast.ogg" && S->Pos_X == F.Centre.X)
          Pitch[K] = S->Freq_Factor;
  }
  EXPECT_GE(Pitch[0], 0.8f);
  EXPECT_LE(Pitch[0], 1.0f);
  EXPECT_FLOAT_EQ(Pitch[1], Pitch[0] * 0.5f);
  L.reset();
  Sound_Man.reset();
}

// A burst vux's pieces fly off at 2.5 units a tick, or 0.5 from a figure in water (where 51
// bubbles are drawn first, seven draws each): the first piece turns its direction by a draw of
// 1 to 2 radians, then each of its points takes a draw for its x and one for its y.
TEST_F(Figure_Deaths, Vux_Pieces_Fly_Off_By_Their_Speed) {
  TWater* Pool = Add_Box_Water(*L, 250, 0, 400, 300);
  L->Build_Collision_Segments();
  Add(1, 50, 100);  // the player
  for (const bool Wet : {false, true}) {
    SCOPED_TRACE(Wet);
    TVuxter& F = Add(1, Wet ? 320 : 150, 150);
    F.Water = Wet ? Pool : nullptr;
    const int32_t Before = L->Figures->Count();
    RandSeed = 21;
    const uint32_t Seed = Random_Skip(21, Wet ? 51 * 7 : 0);
    L->Figures->Burst(F, 3, F.Material_Type);
    ASSERT_EQ(L->Figures->Count(), Before + 3);
    RandSeed = Seed;
    Random();  // the turn
    const long double A = Random(), B = Random();
    const TVuxterVertex& P = (*L->Figures)[Before]->Points[0];
    EXPECT_NEAR(std::hypot(P.Vel_X / (A + 1), P.Vel_Y / (B + 1)), Wet ? 0.5 : 2.5, 1e-5);
  }
}

// A damaged point of a balloon or a water figure is drawn in by the factor cubed, of the other
// materials by the factor itself.
TEST_F(Figure_Deaths, Damage_Draws_A_Point_In_By_Material) {
  const struct {
    int32_t Material;
    float Scale;
  } Cases[] = {{Material_Vux, 0.5f},    {Material_Balloon, 0.125f}, {Material_Water, 0.125f},
               {Material_Cloth, 0.5f},  {Material_Duck, 0.5f},      {Material_Bubble, 0.5f}};
  for (const auto& C : Cases) {
    L->Figure_Shapes->Put(10 + C.Material, Shape_Of(Ring_Shape(16, 30, C.Material)));
    TVuxter& F = Add(10 + C.Material, 200, 100);
    const float X = F.Figure->Points[3].X;
    F.Damage_Point(3, 0.5f);
    EXPECT_FLOAT_EQ(F.Figure->Points[3].X, X * C.Scale) << C.Material;
  }
}

TEST_F(Figure_Deaths, Damage_Shrinks_A_Rest_Point) {
  TVuxter& F = Add(2, 200, 100);
  const float X = F.Figure->Points[3].X;
  F.Damage_Point(3, 0.5f);
  EXPECT_FLOAT_EQ(F.Damage, 0.5f);
  EXPECT_FLOAT_EQ(F.Figure->Points[3].X, X * 0.125f);  // a balloon: F cubed
  const float D = std::hypot(F.Figure->Points[3].X - F.Figure->Points[7].X,
                             F.Figure->Points[3].Y - F.Figure->Points[7].Y);
  EXPECT_FLOAT_EQ(F.Points[3].Springs[7].Rest_Length, D);
  EXPECT_FLOAT_EQ(F.Points[7].Springs[3].Rest_Length, D);
  F.Acid_Proof = 1;
  F.Damage_Point(3, 0.5f);
  EXPECT_FLOAT_EQ(F.Damage, 0.5f);
}

}  // namespace
