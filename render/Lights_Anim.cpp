// A light's animation: colour keys (in order or random blends), a timed fade and the four-phase
// blink program, and the link to a boost that carries it.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/My_Geometry.h"
#include "render/Lights_u.h"

namespace {

TFloatColor Mix(const TFloatColor& A, const TFloatColor& B, long double T) {
  Set_Err_Site(205001);
  auto C = [T](float X, float Y) { return static_cast<float>(X + (static_cast<long double>(Y) - X) * T); };
  return {C(A.B, B.B), C(A.G, B.G), C(A.R, B.R), C(A.A, B.A)};
}

// A damaged light's key time and spread may add up past what the key clock can count: the
// period is held where the clock, counting up to it, stays within 32 bits.
int32_t Held_Key_Period(int64_t Period) {
  return static_cast<int32_t>(std::clamp<int64_t>(Period, INT32_MIN, INT32_MAX / 2));
}

}  // namespace

void TLight::Fade_To(const TFloatColor& Colour, int32_t Ms) {
  Set_Err_Site(205002);
  Fade_From = Current_Colour;
  Fade_Goal = Colour;
  Fade_Left = Fade_Total = Ms;
}

void TLight::Step_Fade(int32_t Ms) {
  Set_Err_Site(205003);
  if (Fade_Left <= 0 || Fade_Total <= 0) return;
  Fade_Left -= Ms;
  Current_Colour = Mix(Fade_From, Fade_Goal, 1 - static_cast<long double>(Fade_Left) / Fade_Total);
}

void TLight::Tick(int32_t Ms) {
  Set_Err_Site(205004);
  if (Has_Keys || Blink) Animate(Ms);
  Step_Fade(Ms);
}

void TLight::Animate(int32_t Ms) {
  Set_Err_Site(205005);
  // A light on a hidden object rests.
  if (Boost && Boost->Has_Carrier_Shape() && !Boost->Carrier_Shape_Visible()) return;
  const int32_t Key_Count = static_cast<int32_t>(Keys.size());
  if (Blink && Key_Count > 1) {
    ++Blink_Count;
    if (Blink_Wait != 0 && Blink_Count < Blink_Wait) return;
    if (Blink_Wait != 0) Blink_Phase = Blink_Phase >= 3 ? 0 : Blink_Phase + 1;
    // A start phase out of the program's range (a damaged file) begins at phase 0.
    if (Blink_Phase < 0 || Blink_Phase > 3) Blink_Phase = 0;
    Blink_Count = 0;
    // A wait drawn as 0 keeps the phase: the next tick draws it again. Damaged programs are
    // held to waits whose fade time still fits in 32 bits.
    const int64_t Wait =
        int64_t(Random(Blink_Program[2 * Blink_Phase + 1])) + Blink_Program[2 * Blink_Phase];
    Blink_Wait = static_cast<int32_t>(std::clamp<int64_t>(Wait, INT32_MIN / 10, INT32_MAX / 10));
    if (Blink_Phase == 0) Fade_To(Keys[0], Blink_Wait * 10);
    if (Blink_Phase == 2) Fade_To(Keys[1], Blink_Wait * 10);
    return;
  }
  if (Blink || Key_Count <= 1 || Has_Keys != 1) return;
  const bool First = Key_Clock == 0 && Ms == 0 && Key_Period == 0;
  Key_Clock += Ms;
  if (Key_Clock >= Key_Period) {
    Key_From = First ? Current_Colour : Key_To;
    if (Keys_In_Order) {
      Key_Index = Key_Index + 1 >= Key_Count || Key_Index < 0 ? 0 : Key_Index + 1;
      Key_To = Keys[Key_Index];
    } else {
      const int32_t A = Random(Key_Count);
      int32_t C = Random(Key_Count);
      if (C == A) C = A == 0 ? Key_Count - 1 : A - 1;
      Key_Index = C;
      Key_To = Mix(Keys[A], Keys[C], Random());
    }
    Key_Clock = 0;
    Key_Period = Held_Key_Period(int64_t(Random(Key_Time_Range)) + Key_Time_Min);
  }
  if (Key_Period < 1) Key_Period = 1;
  Current_Colour = Mix(Key_From, Key_To,
                       Ease_In_Out(static_cast<float>(static_cast<long double>(Key_Clock) / Key_Period)));
}

void TLight::Reset() {
  Set_Err_Site(205006);
  Current_Colour = Base_Colour;
  Fade_Left = 0;
  Blink_Phase = Blink_Program[8];
  Blink_Count = Blink_Wait = 0;
  Key_Clock = 0;
  Key_Period = Held_Key_Period(Key_Time_Min);
  if (Blink) Current_Colour = (Blink_Phase == 1 || Blink_Phase == 2) ? Key_From : Key_To;
  if (Boost && !Boost->Carrier_Visible()) Current_Colour = {0, 0, 0, 1};
  Update_Bounds();
}

void TLight::Attach_To_Boost(TLight_Carrier* B, bool Repick) {
  Set_Err_Site(205007);
  if (B == Boost) return;
  Detach_From_Boost();
  Boost = B;
  if (Boost) Boost->Light = this;
  Follow_Boost(Repick);
}

void TLight::Detach_From_Boost() {
  Set_Err_Site(205008);
  if (Boost && Boost->Light == this) Boost->Light = nullptr;
  Boost = nullptr;
}

void TLight::Follow_Boost(bool Repick) {
  Set_Err_Site(205009);
  if (Boost && Boost->Has_Carrier_Shape()) {
    const TFloatRect R = Boost->Carrier_Shape_Bounds();
    X = static_cast<float>((static_cast<long double>(R.X1) + R.X2) / 2);
    Y = static_cast<float>((static_cast<long double>(R.Y1) + R.Y2) / 2);
  }
  Update_Bounds();
  if (Repick && Owner) Owner->Pick_Lights_For_Level();
}

void TLights::Tick_All(int32_t Ms) {
  Set_Err_Site(205010);
  for (auto& L : Items) L->Tick(Ms);
  for (auto& L : Defaults) L->Tick(Ms);
}

void TLights::Reset_All() {
  Set_Err_Site(205011);
  for (auto& L : Items) L->Reset();
  for (auto& L : Defaults) L->Reset();
}
