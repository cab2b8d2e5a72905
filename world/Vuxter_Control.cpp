// The steps of the tick that belong to control, boosts, morphing and damage: tweens, braking and
// hold, glue release, morphing and the roll force. Player input, struggling, hiccups, breath and
// damage bites are in Vuxter_Input.cpp and Vuxter_Death.cpp.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "world/Vuxter_u.h"

using LD = long double;

// Called once a tick by Step_Tweens, and only when set, with the music speed tween's current value
// times 100, truncated and held to the int32_t range.
std::function<void(int32_t Position)> Music_Speed_Bar;

// A relative target adds to the previous target, not to the current value. The ease starts from
// Current, so a retargeted tween runs on from where the value stands. With 0 frames, the next
// Step_Tween jumps straight to the target.
void TVuxter::Set_Tween(TTween& T, bool Relative, int32_t Frames, float Target) {
  T.Target = Relative ? Target + T.Target : Target;
  T.Start = T.Current;
  T.Remaining = T.Total = Frames;
}

void TVuxter::Clear_Tween(TTween& T) { T = TTween{}; }

// Remaining is counted down before the fraction is taken, so for Total 4 the eased fraction goes
// 0.25, 0.5, 0.75, 1 and then stays at 1. A negative Total leaves Current alone and returns false.
bool TVuxter::Step_Tween(TTween& T) {
  T.Remaining = std::max(0, T.Remaining - 1);
  if (T.Total < 0) return false;
  if (T.Total > 0)
    T.Current = static_cast<float>(
        T.Start + (LD(T.Target) - T.Start) *
                      Ease_In_Out(static_cast<float>(1 - LD(T.Remaining) / T.Total)));
  else
    T.Current = T.Target;
  return true;
}

void TVuxter::Step_Tweens() {
  Step_Tween(Gravity_Angle_Tween);
  Update_Gravity_Vectors();
  Step_Tween(Screen_Angle_Tween);
  Step_Tween(Play_Speed_Tween);
  Step_Tween(Music_Speed_Tween);
  if (Music_Speed_Bar)
    Music_Speed_Bar(Checked_Trunc(LD(Music_Speed_Tween.Current) * 100, INT32_MIN, INT32_MAX));
  Step_Tween(Roll_Power_Tween);
  Step_Tween(Repulsion_Tween);
}

void TVuxter::Release_Glue() {
  for (auto& P : Points)
    if (P.Stuck) P.Stick_Strength = 0.001f;
}

// The velocities are scaled by 1 - 1/Remaining. For Remaining 4 that gives 0.75, then 2/3, then
// 1/2, and at 1 they become 0. When braking ends, the hold starts in the same call and zeroes the
// velocities at once.
void TVuxter::Brake_And_Hold() {
  if (Braking_Tween.Remaining > 0) {
    Scale_Velocities(1 - 1.0L / Braking_Tween.Remaining);
    Step_Tween(Braking_Tween);
    if (Braking_Tween.Remaining < 1) Set_Tween(Hold_Tween, false, Hold_Frames, 0);
  }
  if (Hold_Tween.Remaining > 0) {
    for (auto& P : Points) P.Vel_X = P.Vel_Y = 0;
    Step_Tween(Hold_Tween);
    if (Hold_Key_Cancels && (Pressed_Left || Pressed_Right || Pressed_Jump))
      Hold_Tween.Remaining = 0;
  }
}

// Start gives 80 ticks. While Morph_Ticks is 30 or more, Blend is 3/80 = 0.0375 a call; below 30
// it is 0.2; from 0 down it is eased from 1 - Ticks/Total. New points start after index max(Old,
// 1), each 0.5 off the one before, so point 0 is never moved.
void TVuxter::Morph_To_Figure(bool Start) {
  Set_Err_Site(8170);
  if (Start) {
    Morph_Total = Morph_Ticks = 80;
    Morph_Texture = Current_Texture();  // the cross-fade starts from what is shown now
  }
  const int32_t Old = Point_Count;
  float Blend;
  if (Morph_Ticks <= 0)
    Blend = Morph_Total != 0 ? Ease_In(static_cast<float>(1 - LD(Morph_Ticks) / Morph_Total)) : 1.0f;
  else if (Morph_Ticks < 30)
    Blend = 0.2f;
  else
    Blend = static_cast<float>(3.0L / Morph_Total);
  Apply_Figure(true, true, Blend);
  Build_Springs(true);
  Set_Point_Count(Figure->Point_Count);
  for (int32_t i = std::max(Old, 1); i < Point_Count; ++i) {
    Points[i].X = Points[i - 1].X + 0.5f;
    Points[i].Y = Points[i - 1].Y - 0.5f;
  }
  Update_Centre();
}

// Each point's direction from the centre is turned by a quarter turn, which makes the push
// tangential. Holding right flips the sign, and so does Reverse_Roll, so both together roll as
// left does.
void TVuxter::Roll() {
  if (!Held_Left && !Held_Right) return;
  LD A = 90;
  if (Held_Right) A = -A;
  if (Reverse_Roll) A = -A;
  const float Angle = static_cast<float>(A * 3.14159265358979323846264338327950288L / 180);
  for (auto& P : Points) {
    float DX = static_cast<float>(LD(P.X) - Centre.X), DY = static_cast<float>(LD(P.Y) - Centre.Y);
    Normalize_XY(DX, DY);
    Rotate_XY(DX, DY, Angle);
    if (Held_Turbo) DX *= 3, DY *= 3;
    DX = static_cast<float>(LD(DX) * Roll_Power_Tween.Current);
    const float R = P.In_Water ? P.Water_Roll : P.Air_Roll;
    P.Vel_X = static_cast<float>(P.Vel_X + LD(DX) * R);
    P.Vel_Y = static_cast<float>(P.Vel_Y + LD(DY) * R);
  }
}
