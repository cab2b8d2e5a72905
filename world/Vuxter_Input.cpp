// The player's keys, the tween setters the boosts use, struggling free of glue, hiccups, breath
// under water, and score.
#include <algorithm>
#include <cmath>

#include "core/Joystick_u.h"
#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

using LD = long double;

namespace {

// Enter is read directly and counts as a jump only on the two menu levels.
constexpr int32_t Key_Enter = 13;

// Codes outside the key table read as not held.
bool Down(int32_t Code) { return Code >= 0 && Code < Key_Table_Size && Key_Down[Code]; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Input

void TVuxter::Read_Input() {
  Set_Err_Site(431001);
  if (!Level) return;  // the keys belong to the level's player
  // During a replay the recorded keys are applied instead of live input, and nothing new is
  // recorded.
  if (Level->Get_Playing_Replay()) {
    Level->Apply_Recorded_Input(*this);
    return;
  }
  if (Level->Get_Player_Input_Off() || Level->Get_Menu_Page_Open()) {
    // The keys are let go of, and that is recorded too: a replay, which plays whatever the menu
    // says, lets go of them on the same tick with the same edges.
    Take_Keys(false, false, false, false, false);
    Action_Used = 0;
    if (Is_Player && Alive()) Level->Record_Input();
    return;
  }
  // The joystick counts only when present. Keys, joystick buttons and mouse buttons are combined,
  // so any one of them holds the key.
  const TJoystick* J = Joystick && Joystick->Present ? Joystick.get() : nullptr;
  const bool Menu_Level =
      (Level->Get_Level_Name() == "MAINMENU" || Level->Get_Level_Name() == "GAMEMENU");

  bool L = Down(Key_Left), R = Down(Key_Right);
  if (J) {
    L = L || J->Is_Held(Setup.Joy_Left);
    R = R || J->Is_Held(Setup.Joy_Right);
  }
  if (Game_Mouse.Left || Game_Mouse.Right) {
    L = L || Game_Mouse.Left;
    R = R || Game_Mouse.Right;
  }
  bool T = Down(Key_Turbo), A = Down(Key_Action);
  // Both wheel directions count as a jump.
  bool Jump = Down(Key_Jump) || Down(Key_Wheel_Up) || Down(Key_Wheel_Down);
  if (J) {
    T = T || J->Is_Held(Setup.Joy_Turbo);
    Jump = Jump || J->Is_Held(Setup.Joy_Jump);
  }
  if (Menu_Level) Jump = Jump || Down(Key_Enter);
  Take_Keys(L, R, T, A, Jump);
  if (Is_Player && Alive()) Level->Record_Input();
}

void TVuxter::Take_Keys(bool Left, bool Right, bool Turbo, bool Action, bool Jump) {
  Set_Err_Site(431011);
  // Pressed is set only on the tick a key goes down: held false then true gives pressed 1, and a
  // further true tick gives pressed 0. Released works the same way for going up.
  auto Take = [](uint8_t& Held, uint8_t& Pressed, uint8_t& Released, bool Now) {
    const bool Before = Held != 0;
    Held = Now;
    Pressed = Now && !Before;
    Released = Before && !Now;
  };
  Take(Held_Left, Pressed_Left, Released_Left, Left);
  Take(Held_Right, Pressed_Right, Released_Right, Right);
  Take(Held_Turbo, Pressed_Turbo, Released_Turbo, Turbo);
  Take(Held_Action, Pressed_Action, Released_Action, Action);
  Take(Held_Jump, Pressed_Jump, Released_Jump, Jump);
  // Letting go of action clears Action_Used, so the action can be used again.
  if (Released_Action) Action_Used = 0;
}

bool TVuxter::Has_Default_Keys() const {
  // Only the left, right, turbo and jump bindings are compared; action is not checked.
  return Key_Left == 37 && Key_Right == 39 && Key_Turbo == 17 && Key_Jump == 38;
}

// ---------------------------------------------------------------------------------------------
// Tween setters of the boosts

void TVuxter::Tween_Gravity_Angle(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Gravity_Angle_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Screen_Angle(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Screen_Angle_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Play_Speed(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Play_Speed_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Music_Speed(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Music_Speed_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Roll_Power(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Roll_Power_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Braking(bool Relative, int32_t Frames, float Target) {
  Set_Tween(Braking_Tween, Relative, Frames, Target);
}
void TVuxter::Tween_Repulsion(bool Relative, float Target) {
  // Repulsion always tweens over a single frame.
  Set_Tween(Repulsion_Tween, Relative, 1, Target);
}

void TVuxter::Start_Exit(const TFloatPoint& Target) {
  Set_Err_Site(431002);
  // Draw fades the skin by the ticks left out of this 130-tick total.
  Exit_Total = Exit_Ticks = 130;
  Exit_Target = Target;
}

void TVuxter::Start_Teleport(const TFloatPoint& Target) {
  Set_Err_Site(431003);
  // The teleport starts fully opaque; Draw and Draw_Face fade by Teleport_Alpha.
  Teleporting = 1;
  Teleport_Half = 50;
  Teleport_Ticks = 100;
  Teleport_Alpha = 255;
  Teleport_Target = Target;
}

// ---------------------------------------------------------------------------------------------
// Glue, hiccups, breath

void TVuxter::Set_Hiccups(int32_t Ticks, bool Add, bool Quick) {
  Set_Err_Site(431004);
  // Replacing hiccups, or adding when none are running, restarts the countdown (300 ticks, or 0
  // when Quick) and resets Hiccup_Max.
  if (!Add || Hiccup_Ticks <= 0) {
    Hiccup_Countdown = Quick ? 0 : 300;
    Hiccup_Max = 0;
  }
  // Adding stacks onto the ticks left; e.g. 200 left plus 100 gives 300. Hiccup_Max keeps the
  // longest total of the current spell.
  Hiccup_Ticks = Add ? Ticks + std::max(Hiccup_Ticks, 0) : Ticks;
  Hiccup_Max = std::max(Hiccup_Max, Hiccup_Ticks);
}

void TVuxter::Hiccup(float Strength) {
  Set_Err_Site(431005);
  LD JX = 0, JY = 0;
  // Each point is pushed along its offset from the centre, scaled by 0.7·Strength; the negative
  // strength used here pulls points inward. The directions from colliding points back to the
  // centre are summed.
  for (auto& P : Points) {
    if (P.Collided) {
      JX += LD(Centre.X) - P.X;
      JY += LD(Centre.Y) - P.Y;
    }
    P.Force_X = static_cast<float>(P.Force_X + (LD(P.X) - Centre.X) * (LD(Strength) * 0.7L));
    P.Force_Y = static_cast<float>(P.Force_Y + (LD(P.Y) - Centre.Y) * (LD(Strength) * 0.7L));
  }
  float X = static_cast<float>(JX), Y = static_cast<float>(JY);
  // If either sum component is zero, no kick is given. Otherwise the sum becomes length 7, is
  // turned by -3·Angle_Delta, and is added to every point's velocity.
  if (X == 0 || Y == 0) return;
  Normalize_XY(X, Y);
  X *= 7, Y *= 7;
  Rotate_XY(X, Y, static_cast<float>(LD(Angle_Delta) * -3));
  for (auto& P : Points) {
    P.Vel_X += X;
    P.Vel_Y += Y;
  }
}

void TVuxter::Struggle_And_Hiccups() {
  Set_Err_Site(431006);
  // Holding left or right while stuck to an unchanged, nonzero number of points counts struggle
  // ticks. Animation 85 plays at 40 ticks, and after 100 the glue lets go.
  if ((Held_Left || Held_Right) && Stuck_Count == Prev_Stuck_Count && Stuck_Count > 0) {
    if (++Struggle_Ticks == 40) Play_Animation(85);
  } else {
    Struggle_Ticks = 0;
  }
  if (Struggle_Ticks > 100) {
    Release_Glue();
    Say("xVuxter\\uff.ogg");
    Struggle_Ticks = 0;
  }

  // With controlled hiccups, jump arms a 30-tick countdown. The hiccup fires when the countdown
  // runs out, or sooner with more than one contact, and releases the glue.
  if (Boosts->Hiccups_Controlled() && Hiccup_Ticks > 0) {
    --Hiccup_Ticks;
    if (Pressed_Jump) {
      Hiccup_Countdown = 30;
      if (Level) {
        Level->Count_Hiccup_Jump(Stuck_Count > 3);
      }
    }
    if (Hiccup_Countdown > 0) {
      --Hiccup_Countdown;
      if (Hiccup_Countdown == 0 || Contacts > 1) {
        Hiccup_Countdown = 0;
        Release_Glue();
        Hiccup(-0.5f);
        Say("xVuxter\\hicc.ogg");
      }
    }
  } else if (Hiccup_Ticks > 0) {
    --Hiccup_Countdown;
    --Hiccup_Ticks;
    if (Hiccup_Countdown <= 0) {
      Hiccup(-0.5f);
      Say("xVuxter\\hicc.ogg");
      Hiccup_Countdown = Random(70) + 150;
    }
  }
}

void TVuxter::Breathe() {
  Set_Err_Site(431007);
  TVuxter_World* W = World();
  // Under water the player loses one unit of air per tick, unless boost kind 8 is held, which
  // refills it to 6000.
  if (Is_Player && Mostly_In_Water) {
    if (Boosts->Holds_Kind(8)) Air = 6000;
    else --Air;
    // The first tick under water only starts the gurgle timer. When the timer later runs out, a
    // gurgle sound plays and a new run of bubble ticks begins.
    if (!Was_Mostly_In_Water) {
      Gurgle_Ticks = Random(50) + 180;
    } else if (--Gurgle_Ticks <= 0) {
      Gurgle_Ticks = Random(350) + 280;
      Breath_Bubbles = Random(50) + 50;
      Say(Air <= 1000 ? "xVuxter\\glo glo - topenie sa.ogg" : "xVuxter\\glo glo.ogg");
      if (TMySound* S = Sound_At_Centre("Water\\Vuxter bubbles.ogg", -1)) {
        S->Follow = &Centre;
        S->Start();
      }
    }
    if (Alive() && Breath_Bubbles > 0) {
      // Only odd counts spawn a bubble, so bubbles come every other tick from the mouth point.
      if ((Breath_Bubbles & 1) && Water && W) {
        TFloatPoint M;
        Mouth_Point(M);
        const float MX = static_cast<float>((Random() - 0.5L) * 7);
        const float MY = static_cast<float>((Random() - 0.5L) * 7);
        W->Water_Add_Bubble(Water, 1, M.X, M.Y, MX, MY);
      }
      --Breath_Bubbles;
    }
  } else {
    if (Is_Player) {
      // On surfacing, the breath sound depends on the air left: under 500 gives one sound,
      // 500..5599 the other, and 5600 or more none. Air then resets to 6000.
      if (Air > 0 && Air < 500) Say("xVuxter\\nadych 2.ogg");
      else if (Air >= 500 && Air < 5600) Say("xVuxter\\nadych.ogg");
    }
    Air = 6000;
    Breath_Bubbles = 0;
  }
  // Air never ends below zero.
  Air = std::max(0, Air);
}

// ---------------------------------------------------------------------------------------------
// Score

void TVuxter::Add_Score(int32_t Points_) {
  Set_Err_Site(431008);
  // Only a living player with no burst pending scores, and only with positive amounts; each
  // accepted score also calls Collect_Burst.
  if (!Is_Player || Dead || Burst_Pending || Points_ <= 0) return;
  // Scores from a damaged level may add up past what the count can hold: it stops there.
  Score = Held_Int32(int64_t(Score) + Points_);
  if (Level) Level->Collect_Burst();
}

int32_t TVuxter::Time_Bonus() const {
  Set_Err_Site(431009);
  const int32_t Base = Level ? Level->Get_Bonus_Base() : 0;
  // The bonus is 10·Base - Elapsed_Ticks/10, floored at 0; e.g. base 100 after 3000 ticks gives
  // 1000 - 300 = 700.
  return std::max(0, Held_Int32(int64_t(Base) * 10 - Elapsed_Ticks / 10));
}

int32_t TVuxter::Secrets_Score() const { return Boosts->Secrets_Score(); }

int32_t TVuxter::Total_Score() const {
  // The three parts are summed in 64 bits, then held to the int32 range.
  return Held_Int32(int64_t(Time_Bonus()) + Score + Secrets_Score());
}

void TVuxter::Add_Taken_Id(int32_t Value) {
  Set_Err_Site(431010);
  // Duplicate ids are kept, and Taken_Count always equals the list's size.
  Taken_Ids.push_back(Value);
  Taken_Count = static_cast<int32_t>(Taken_Ids.size());
}
