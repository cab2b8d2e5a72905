// Waves, splashes and bubbles of a water. Waves step every third tick; each bubble steps on its
// own three-tick rhythm.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/World_Level.h"

namespace {

using LD = long double;

// Fills Water_Sine_Table while this file's static objects are constructed. Sine_Init below is its
// one instance.
struct TSine_Table {
  TSine_Table() {
    Set_Err_Site(440001);
    for (int I = 0; I < 32; ++I)
      Water_Sine_Table[I] = static_cast<float>(std::sin(I * 3.14159265358979323846L / 16) * 0.3L);
  }
};

float Toward(float V, float Target, float Step) {
  Set_Err_Site(440002);
  if (V < Target) return std::min(Target, static_cast<float>(LD(V) + Step));
  if (V > Target) return std::max(Target, static_cast<float>(LD(V) - Step));
  return V;
}

void Extend(TFloatRect& R, float X, float Y) {
  Set_Err_Site(440003);
  R.X1 = std::min(R.X1, X);
  R.Y1 = std::min(R.Y1, Y);
  R.X2 = std::max(R.X2, X);
  R.Y2 = std::max(R.Y2, Y);
}

// A slot for one more bubble: the list grows by 500 when full; nil at the cap.
TBubble* New_Slot(std::vector<TBubble>& List, int32_t& Count) {
  Set_Err_Site(440004);
  // At Max_Bubbles the caller gets no slot. Slots past Count keep stale data, which Init_Bubble
  // overwrites.
  if (Count >= Max_Bubbles) return nullptr;
  if (Count >= static_cast<int32_t>(List.size())) List.resize(List.size() + 500);
  return &List[Count++];
}

}  // namespace

float Water_Sine_Table[32];
static const TSine_Table Sine_Init;

void Init_Bubble(TBubble& B, float X, float Y) {
  Set_Err_Site(440005);
  B = TBubble{};
  B.X = B.Old_X = X;
  B.Y = B.Old_Y = Y;
  // Rise is a negative target for Vel_Y that grows with Size, so larger bubbles head faster toward
  // smaller Y, where the surface tests in Move_Bubbles end them.
  B.Size = static_cast<float>(Random(2300) * 0.001L + 2.3L);
  B.Wobble = static_cast<float>((Random(101) - 50) * 0.003L);
  B.Rise = static_cast<float>(-1.6L * B.Size - Random());
}

void TWater::Tick() {
  Set_Err_Site(440006);
  Simulate_Waves();
  Tick_Spouts();
  Tick_Bubbles();
}

void TWater::Simulate_Waves() {
  Set_Err_Site(440007);
  // Wave_Substep counts calls. Every third call runs one step and keeps the remainder.
  ++Wave_Substep;
  const int32_t N = static_cast<int32_t>(Columns.size());
  while (Wave_Substep >= 3) {
    Wave_Substep -= 3;
    // Each force starts as the spring back to the rest height. All of them are set before
    // neighbour terms are added, so list order does not matter.
    for (TSurfaceColumn& C : Columns) C.Force = static_cast<float>(LD(Surface_Y) - Column_Height(C));
    for (TSurfaceColumn& C : Columns) {
      const LD H = Column_Height(C);
      // Heights here are still those from before this step, because vertices move only in the last
      // loop. For example, with rest 100, a column at 104 between two at 100 that both name it
      // gets -4 - 4 - 4 = -12, then velocity -11.7, then Y about 102.48.
      for (int32_t K : {C.Left, C.Right})
        if (K >= 0 && K < N) {
          TSurfaceColumn& O = Columns[K];
          O.Force = static_cast<float>(O.Force + (H - Column_Height(O)));
        }
    }
    for (TSurfaceColumn& C : Columns) {
      C.Velocity = static_cast<float>((LD(C.Velocity) + C.Force) * 0.975L);
      if (!C.Vertex) continue;
      float& Y = C.Vertex->Y;
      // A column lacking either neighbour is held at the rest height, although its velocity is
      // still updated.
      if (C.Left == -1 || C.Right == -1) {
        Y = Surface_Y;
        continue;
      }
      Y = static_cast<float>(Y + 0.13L * C.Velocity);
      if (LD(Surface_Y) - Y > C.Limit_Up) {
        Y = static_cast<float>(LD(Surface_Y) - C.Limit_Up);
        C.Velocity = 0;
      } else if (LD(Y) - Surface_Y > C.Limit_Down) {
        Y = static_cast<float>(LD(Surface_Y) + C.Limit_Down);
        C.Velocity = 0;
      }
    }
  }
}

void TWater::Splash(float X, float Strength) {
  Set_Err_Site(440008);
  int32_t Hit = 0;
  // The impulse is zero for a column exactly at X and nearly Strength at 35. Columns without a
  // vertex are passed over and do not count toward the two.
  for (TSurfaceColumn& C : Columns) {
    if (Hit >= 2) break;
    if (!C.Vertex) continue;
    const LD D = std::fabs(LD(C.Vertex->X) - X);
    if (D < 35) {
      C.Velocity = static_cast<float>(C.Velocity + Strength * D / 35);
      ++Hit;
    }
  }
}

bool TWater::Add_Bubble(uint8_t Splashes, float X, float Y, float Vel_X, float Vel_Y,
                        float Push) {
  Set_Err_Site(440009);
  TBubble* B = New_Slot(Bubbles, Bubble_Count);
  if (!B) return false;
  Init_Bubble(*B, X, Y);
  B->Vel_X = Vel_X;
  B->Vel_Y = Vel_Y;
  B->Push = Push;
  B->Splashes = Splashes;
  return true;
}

bool TWater::Add_Bubble_Scaled(uint8_t Splashes, float X, float Y, float Vel_X, float Vel_Y,
                               float Scale, float Push) {
  Set_Err_Site(440010);
  if (!Add_Bubble(Splashes, X, Y, Vel_X, Vel_Y, Push)) return false;
  // The bubble just added is the last one, and its size is scaled by at most 2.
  TBubble& B = Bubbles[Bubble_Count - 1];
  B.Size = static_cast<float>(LD(B.Size) * std::min(Scale, 2.0f));
  return true;
}

void TWater::Move_Bubbles(std::vector<TBubble>& List, int32_t& Count, TFloatRect& Box,
                          float Top_Y, bool Push_Figures) {
  Set_Err_Site(440011);
  TVuxter* Near[32];
  int32_t Near_Count = 0;
  // Figures are found against the box left from the previous pass, before that box is rebuilt
  // below. At most 32 figures are taken.
  if (Push_Figures && Level && Level->Get_Figures())
    for (int32_t I = 0; I < Level->Get_Figures()->Count() && Near_Count < 32; ++I) {
      TVuxter* F = (*Level->Get_Figures())[I];
      if (F && Rects_Overlap(F->Bounds, Box)) Near[Near_Count++] = F;
    }
  if (Count > 0) Box = TFloatRect{List[0].X, List[0].Y, List[0].X, List[0].Y};
  int32_t I = 0;
  while (I < Count) {
    TBubble& B = List[I];
    // Each bubble keeps its own substep, so bubbles added on different ticks move on different
    // ticks.
    if (++B.Substep < 3) {
      Extend(Box, B.X, B.Y);
      ++I;
      continue;
    }
    B.Substep -= 3;
    B.Old_X = B.X;
    B.Old_Y = B.Y;
    B.Vel_Y = Toward(B.Vel_Y, B.Rise, 0.6f);
    B.Vel_X = Toward(B.Vel_X, B.Wobble, 0.2f);
    B.Y = static_cast<float>(LD(B.Y) + B.Vel_Y);
    B.Phase = (B.Phase + 3) & 31;
    B.X = static_cast<float>(LD(B.X) + B.Vel_X + LD(Water_Sine_Table[B.Phase]) * B.Size);
    bool Remove = false;
    // A splashing bubble that crosses the rest surface in this step gives the columns near it a
    // negative impulse, which lowers their Y, and is then removed. Any other bubble leaves once it
    // is above Top_Y.
    if (B.Splashes && B.Old_Y > Surface_Y && B.Y <= Surface_Y) {
      Splash(B.X, -1);
      Remove = true;
    } else if (B.Y < Top_Y) {
      Remove = true;
    }
    if (Remove) {
      // The last bubble takes the freed slot and is visited next.
      B = List[Count - 1];
      --Count;
      continue;
    }
    // A figure is handed the old-to-new segment when either point lies in its bounds.
    if (Push_Figures && B.Push != 0) {
      const TFloatPoint P{B.X, B.Y}, Old{B.Old_X, B.Old_Y};
      for (int32_t K = 0; K < Near_Count; ++K)
        if (Point_In_Rect(P, Near[K]->Bounds) || Point_In_Rect(Old, Near[K]->Bounds))
          Near[K]->Push_Outline_Edge(Old, P, B.Push);
    }
    Extend(Box, B.X, B.Y);
    ++I;
  }
}

void TWater::Tick_Spouts() {
  Set_Err_Site(440012);
  for (TBubbleSpout& S : Spouts) S.Tick();
}

void TWater::Tick_Bubbles() {
  Set_Err_Site(440013);
  TFloatRect Box = Bounds;
  Move_Bubbles(Bubbles, Bubble_Count, Box, Top_Y(), false);
}

void TBubbleSpout::Tick() {
  Set_Err_Site(440014);
  Accumulator = static_cast<float>(LD(Accumulator) + Rate);
  // At most the free room is emitted, and only the fraction is kept, so that a huge or
  // endless rate cannot hold the tick.
  if (!(Accumulator < 1)) {
    // At rate 0.4 the spout emits on the third tick (0.4, 0.8, 1.2) and keeps 0.2. An infinite or
    // NaN accumulator asks for Max_Bubbles and is then cleared.
    const LD Whole = std::isfinite(Accumulator) ? std::floor(LD(Accumulator)) : LD(Max_Bubbles);
    const int64_t Want = static_cast<int64_t>(std::min(Whole, LD(Max_Bubbles)));
    for (int64_t K = 0; K < Want; ++K) Emit();
    Accumulator = std::isfinite(Accumulator)
                      ? static_cast<float>(LD(Accumulator) - Whole)
                      : 0.0f;
  }
  if (Water) Water->Move_Bubbles(Bubbles, Bubble_Count, Bounds, Water->Top_Y(), true);
}

bool TBubbleSpout::Emit() {
  Set_Err_Site(440015);
  TBubble* B = New_Slot(Bubbles, Bubble_Count);
  if (!B) return false;
  Init_Bubble(*B, Position.X, Position.Y);
  B->Vel_X = 0;
  // Speed scales a negative vertical start speed. A then turns it by a draw scaled to twice Spread
  // and shifted down by Spread, so the turn is centred on Direction.
  B->Vel_Y = static_cast<float>(-(Random() * 0.4L + 0.8L) * Speed);
  const float A = static_cast<float>(Random() * 2 * Spread + Direction - Spread);
  Rotate_XY(B->Vel_X, B->Vel_Y, A);
  B->Push = Push;
  // Bit 2 of the emit count picks the splashing bubbles: emits 0-3 do not splash, 4-7 do, 8-11 do
  // not, and so on.
  B->Splashes = (Emitted & 4) ? 1 : 0;
  ++Emitted;
  return true;
}

void TBubbleSpout::Reset() {
  Set_Err_Site(440016);
  Bubble_Count = 0;
  Emitted = 0;
  Accumulator = 0;
  Bounds = TFloatRect{Position.X, Position.Y, Position.X, Position.Y};
}
