// The particle pool, the count ramp, system updates and resets, bounds, the manager's passes
// and the trajectory and speed-pattern tables.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "world/Particles_u.h"

using LD = long double;
static constexpr LD Pi = 3.141592653589793238462643383279502884L;

// Rebuilds the pool and forgets every particle; a negative size becomes 0. The free list is
// threaded from the back so it runs in pool order, Pool[0] first. Pointers into the old pool are
// no longer valid afterwards.
void TParticleSystem::Set_Capacity(int32_t N) {
  Set_Err_Site(411001);
  N = std::max(N, 0);
  Pool.assign(static_cast<size_t>(N), TParticle{});
  Capacity = N;
  Live_List = nullptr;
  Live_Count = 0;
  Free_List = nullptr;
  for (int32_t I = N - 1; I >= 0; --I) {
    Pool[I].Next = Free_List;
    Free_List = &Pool[I];
  }
}

// Takes the head of the free list and pushes it at the front of the live list, so the live list
// runs newest first. Only the three sound flags are reset; every other field keeps its last user's
// values, and the caller sets them.
TParticle* TParticleSystem::Alloc() {
  Set_Err_Site(411002);
  TParticle* P = Free_List;
  if (!P) return Live_List;  // a full pool recycles its newest particle
  Free_List = P->Next;
  P->Prev = nullptr;
  P->Next = Live_List;
  if (Live_List) Live_List->Prev = P;
  Live_List = P;
  ++Live_Count;
  ++Allocations;
  P->Edge_Sound_Done = P->Water_Sound_Done = P->Figure_Sound_Done = 0;
  return P;
}

// P must be live. It is unlinked, pushed on the free list, and the particle that followed it is
// returned, so walks can release as they go with P = Release(P).
TParticle* TParticleSystem::Release(TParticle* P) {
  Set_Err_Site(411003);
  TParticle* Next = P->Next;
  if (P->Prev) P->Prev->Next = Next;
  else Live_List = Next;
  if (Next) Next->Prev = P->Prev;
  P->Prev = nullptr;
  P->Next = Free_List;
  Free_List = P;
  --Live_Count;
  return Next;
}

void TParticleSystem::Update(int32_t Dt) {
  Set_Err_Site(411004);
  // Spawned counts this update's spawn requests, so it is cleared first. Emission runs before
  // movement, so new particles move in the same update.
  Spawned = 0;
  Time += Dt;
  Emiter->Emit(Dt);
  Move(Dt);
}

void TParticleSystem::Reset(bool With_Burst) {
  Set_Err_Site(411005);
  Time = 0;
  // Restarts the ramp from its loaded delay and length, rising from 0 to the emit count capped at
  // Max_Count.
  Ramp_Start = Ramp_Delay;
  Ramp_Length = Ramp_Time;
  Count_From = 0;
  Count_To = std::min(Emit_Count, Max_Count);
  Text_Id = 0;
  while (Live_List) Release(Live_List);
  Emiter->Reset(With_Burst);
}

void TParticleSystem::Set_Emit_Count(int32_t N) {
  Emit_Count = Count_To = std::max(0, std::min(N, Max_Count));
}

// Starts a new ramp from the live count now to Count, clamped to 0..Max_Count, over Ms from the
// current time.
void TParticleSystem::Set_Target(int32_t Count, int32_t Ms) {
  Set_Err_Site(411006);
  Count_From = Live_Count;
  Count_To = std::max(0, std::min(Count, Max_Count));
  Ramp_Start = Time;
  Ramp_Length = Ms;
}

int32_t TParticleSystem::Wanted_Count() const {
  Set_Err_Site(411007);
  // Before the ramp starts, the count stays at Count_From.
  if (Time < Ramp_Start) return Count_From;
  // A ramp of no length steps straight to its end (no 0 / 0).
  if (Ramp_Length <= 0 || Time >= Ramp_Start + Ramp_Length) return Count_To;
  // The fraction of the ramp gone is eased and scaled: from 0 to 200 over 1000 starting at 500,
  // time 1000 gives T 0.5 and a count of 200 * Ease_In(0.5), truncated.
  const float T = static_cast<float>(LD(Time - Ramp_Start) / Ramp_Length);
  return Count_From + static_cast<int32_t>(Trunc(LD(Count_To - Count_From) * Ease_In(T)));
}

TFloatRect TParticleSystem::Get_Bounds() const {
  Set_Err_Site(411008);
  const TFloatPoint& Pos = Emiter->Position;
  // With no live particles the box is 20 by 20 around the emitter's position; otherwise it is the
  // tight box of every live particle.
  TFloatRect R{Pos.X - 10, Pos.Y - 10, Pos.X + 10, Pos.Y + 10};
  if (Live_List) {
    R = {Live_List->X, Live_List->Y, Live_List->X, Live_List->Y};
    for (const TParticle* P = Live_List; P; P = P->Next) {
      R.X1 = std::min(R.X1, P->X), R.X2 = std::max(R.X2, P->X);
      R.Y1 = std::min(R.Y1, P->Y), R.Y2 = std::max(R.Y2, P->Y);
    }
  }
  if (Emiter->Is_Drops) {
    // Drop boxes grow by the largest size on every side.
    const float S = Emiter->Size_Max;
    R = {R.X1 - S, R.Y1 - S, R.X2 + S, R.Y2 + S};
  }
  // Each side narrower than 30 is widened to 30 about its centre; one rain particle at (100, 50)
  // gives (85, 35, 115, 65).
  if (R.X2 - R.X1 < 30) {
    const float C = (R.X1 + R.X2) / 2;
    R.X1 = C - 15, R.X2 = C + 15;
  }
  if (R.Y2 - R.Y1 < 30) {
    const float C = (R.Y1 + R.Y2) / 2;
    R.Y1 = C - 15, R.Y2 = C + 15;
  }
  return R;
}

int32_t TParticleSystem::Count_In_Area() const {
  Set_Err_Site(411009);
  int32_t N = 0;
  // Area is read as X1, Y1, X2, Y2; the tests are strict, so a particle on the border is not
  // counted.
  for (const TParticle* P = Live_List; P; P = P->Next)
    if (P->X > Area[0] && P->X < Area[2] && P->Y > Area[1] && P->Y < Area[3]) ++N;
  return N;
}

void TParticleSystem_Manager::Update_All(int32_t Dt) {
  Set_Err_Site(411010);
  for (size_t I = 0; I < Systems.size(); ++I) Systems[I]->Update(Dt);
}

void TParticleSystem_Manager::Reset_All(bool With_Burst) {
  Set_Err_Site(411011);
  for (size_t I = 0; I < Systems.size(); ++I) Systems[I]->Reset(With_Burst);
}

void TParticleSystem_Manager::Fire_For_Vuxter(const TVuxter* V) {
  Set_Err_Site(411012);
  for (size_t I = 0; I < Systems.size(); ++I) {
    TParticleSystem_Emiter& E = *Systems[I]->Emiter;
    // Only emitters with Fire_On_Death whose Vuxter is V fire; a null V fires none.
    if (E.Fire_On_Death && V && E.Vuxter == V) E.Fire_Burst();
  }
}

// --- trajectories and speed patterns ----------------------------------------------------------

namespace {

// The run length: the remaining count when that is not above the limit, else the draw. The draw
// is made only when it is used.
int32_t Run_Length(int32_t Filled, int32_t Limit, int32_t (*Draw)()) {
  Set_Err_Site(411013);
  // The draw is taken only when more steps remain than the limit: 40 remaining with limit 50
  // returns 40 without drawing.
  const int32_t Remaining = Tracker_Steps - Filled;
  return Remaining <= Limit ? Remaining : Draw();
}

void Put_Turn(TParticle_Trackers& T, int K, int32_t I, LD A) {
  Set_Err_Site(411014);
  T.Sin[K][I] = static_cast<float>(std::sin(A));
  T.Cos[K][I] = static_cast<float>(std::cos(A));
}

// Fills row K with runs. The first half of each run turns by +Turn and the rest by -Turn, so the
// heading swings out and back. Only a short last run can be odd, and then it ends one step toward
// -Turn. Odd_Starts records every odd offset in a run as a start; otherwise each run's first step
// is recorded.
void Wiggles(TParticle_Trackers& T, int K, int32_t Limit, int32_t (*Draw)(), LD Turn,
             bool Odd_Starts) {
  Set_Err_Site(411015);
  int32_t I = 0;
  while (I < Tracker_Steps) {
    const int32_t L = Run_Length(I, Limit, Draw);
    for (int32_t J = 0; J < L; ++J, ++I) {
      Put_Turn(T, K, I, J < L / 2 ? Turn : -Turn);
      if (Odd_Starts ? (J % 2 == 1) : J == 0) T.Track_Starts[K].push_back(I);
    }
  }
}

// Run lengths: Draw_16 gives even lengths from 10 to 40; Draw_On and Draw_Off are not doubled, so
// they can be odd.
int32_t Draw_16() { return Random(16) * 2 + 10; }
int32_t Draw_5() { return Random(5) * 2 + 10; }
int32_t Draw_4() { return Random(4) * 2 + 4; }
int32_t Draw_50() { return Random(50) * 2 + 100; }
int32_t Draw_16_20() { return Random(16) * 2 + 20; }
int32_t Draw_On() { return Random(80) + 100; }
int32_t Draw_Off() { return Random(30) + 3; }
int32_t Draw_12() { return Random(12) * 2 + 20; }

// Factor rises from Base over the first half of each run and falls back over the second. With Base
// 0.5, Scale 1 and L 20, step 5 and step 15 both give 0.75. Starts are the odd absolute steps.
void Rise_Fall(TParticle_Trackers& T, int K, LD Base, LD Scale) {
  Set_Err_Site(411016);
  int32_t I = 0;
  while (I < Tracker_Steps) {
    const int32_t L = Run_Length(I, 50, Draw_16);
    for (int32_t J = 0; J < L; ++J, ++I) {
      const LD F = LD(J) / L;
      T.Factor[K][I] = static_cast<float>(J < L / 2 ? Base + Scale * F : Base + Scale - Scale * F);
      if (I % 2 == 1) T.Pattern_Starts[K].push_back(I);
    }
  }
}

}  // namespace

void Build_Trackers(TParticle_Trackers& T) {
  Set_Err_Site(411017);
  // The shared generator is reseeded with a fixed value, so the tables come out the same every
  // time. The caller's seed is restored at the end, so the caller's later draws do not shift.
  const uint32_t Saved = RandSeed;
  RandSeed = 10;
  // Row 0 of every table keeps its default and is never filled; callers treat 0 as no tracker or
  // pattern.
  T = TParticle_Trackers{};
  Wiggles(T, 1, 50, Draw_16, 0.02L, true);
  Wiggles(T, 2, 50, Draw_16, 0.05L, false);
  Wiggles(T, 3, 26, Draw_5, 0.2L, false);
  Wiggles(T, 4, 16, Draw_4, 1.0L, false);
  Wiggles(T, 5, 200, Draw_50, 0.05L, false);
  for (int32_t I = 0; I < Tracker_Steps;) {  // 6: whole turns, one per run
    const int32_t L = Run_Length(I, 50, Draw_16);
    const LD Sign = Random(2) == 1 ? 1 : -1;
    T.Track_Starts[6].push_back(I);
    // Each run turns a whole circle, 2 * pi in L equal steps, one way or the other by the draw.
    for (int32_t J = 0; J < L; ++J, ++I) Put_Turn(T, 6, I, Sign * 2 * Pi / L);
  }
  for (int32_t I = 0; I < Tracker_Steps; ++I) {
    // Rows 7 to 9 turn steadily by an amount that falls linearly along the table; row 9 goes from
    // 0.5 down to about -1.9.
    const LD F = LD(I) / Tracker_Steps;
    Put_Turn(T, 7, I, 0.1L - F * 0.051L);
    Put_Turn(T, 8, I, -0.2L - F * 0.1L);
    Put_Turn(T, 9, I, 0.5L - F * 2.4L);
  }
  // These three rows have a single start, step 0.
  for (int K = 7; K <= 9; ++K) T.Track_Starts[K].push_back(0);
  // 10: wiggles with now and then a long turn; the run after a turn (and the first) wiggles.
  bool After_Turn = true;
  for (int32_t I = 0; I < Tracker_Steps;) {
    const int32_t L = Run_Length(I, 60, Draw_16_20);
    T.Track_Starts[10].push_back(I);
    // The first run, and each run after a long turn, always wiggles; the others wiggle on even
    // odds.
    const bool Wiggle = After_Turn || Random(2) != 0;
    if (Wiggle) {
      const LD A = Random() * 0.02L + 0.05L;
      for (int32_t J = 0; J < L; ++J, ++I) Put_Turn(T, 10, I, J < L / 2 ? A : -A);
      After_Turn = false;
    } else {
      // A long turn spreads 130 to 350 degrees over the run.
      LD A = (Random() * 220 + 130) * Pi / 180 / L;
      if (Random(2) == 0) A = -A;
      for (int32_t J = 0; J < L; ++J, ++I) Put_Turn(T, 10, I, A);
      After_Turn = true;
    }
  }
  Rise_Fall(T, 1, 0.5L, 1);
  {  // 2: on and off runs
    bool On = true;
    for (int32_t I = 0; I < Tracker_Steps; On = !On) {
      // On runs of 100 to 179 steps alternate with off runs of 3 to 32; a factor of 0 freezes the
      // particle for the off run.
      const int32_t L = On ? Run_Length(I, 200, Draw_On) : Run_Length(I, 40, Draw_Off);
      for (int32_t J = 0; J < L; ++J, ++I) {
        T.Factor[2][I] = On ? 1.0f : 0.0f;
        if (I % 2 == 1) T.Pattern_Starts[2].push_back(I);
      }
    }
  }
  Rise_Fall(T, 3, 0.1L, 3);
  {  // 4: linear between random targets; the last run ends at 1
    LD From = 1;
    for (int32_t I = 0; I < Tracker_Steps;) {
      const int32_t L = Run_Length(I, 50, Draw_12);
      // The last run aims at 1, so the row ends where it starts and wrapping round is smooth;
      // other targets lie in 1 to 3.
      const bool Last = I + L >= Tracker_Steps;
      const LD Target = Random() * 2 + 1;
      const LD To = Last ? 1 : Target;
      T.Pattern_Starts[4].push_back(I);
      for (int32_t J = 0; J < L; ++J, ++I)
        T.Factor[4][I] = static_cast<float>(From + (To - From) * J / L);
      From = To;
    }
  }
  RandSeed = Saved;
}

const TParticle_Trackers& Particle_Trackers() {
  Set_Err_Site(411018);
  // Built on first use and shared after; the language makes this first build happen once even
  // across threads.
  static const TParticle_Trackers Tables = [] {
    TParticle_Trackers T;
    Build_Trackers(T);
    return T;
  }();
  return Tables;
}
