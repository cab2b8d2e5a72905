// How rain and drops are emitted and moved: the emitters' reset, emission and spawn, and the
// players that move, bounce, splash and release particles.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "world/Fragments_u.h"
#include "world/Particles_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

using LD = long double;

namespace {

// Random(N) that never reads a negative bound from a file as a huge one; it draws all the same.
int32_t Draw(int32_t N) { return Random(std::max(N, 0)); }

TVuxter* Player_Of(const TLevel* L) { return L ? L->Player() : nullptr; }

TVuxter_World* World_Of(const TLevel* L) { return L ? L->Figure_World.get() : nullptr; }

uint8_t Low_Byte_Sub(uint8_t B) { return B == 255 ? 255 : static_cast<uint8_t>(B - 1); }

// Interval from the score rate, kept inside int32 (a tiny rate would overflow).
int32_t Score_Interval(LD Score, LD Threshold, LD Per) {
  const LD V = std::fabs(1000 / ((Score - Threshold) / Per));
  if (!(V < LD(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Trunc(V));
}

}  // namespace

// --- emitters ---------------------------------------------------------------------------------

void TParticleSystem_Emiter::Reset(bool With_Burst) {
  Next_Emission = 0;
  Cycle_Time = Cycle_Length = 0;
  Cycle_On = !Starts_Off;
  if (!Is_Drops) return;
  if (Rate_By_Score) Interval = Random_Interval = 0;
  Edges_Active = Collide_Edges;
  if (Vuxter && With_Burst) return;
  if (!With_Burst || !Spline_Obj || Burst_When_Linked) Fire_Burst();
}

void TParticleSystem_Emiter::Fire_Burst() {
  Cycle_On = !Starts_Off;
  Cycle_Time = Cycle_Length = 0;
  Next_Emission = System->Time;
  Emit(0);
  // A burst never asks for more than the pool holds.
  const int32_t N = std::min(Burst_Count, System->Capacity);
  if (N > 0) Spawn(N);
}

void TParticleSystem_Emiter::Emit(int32_t Dt) {
  TParticleSystem& S = *System;
  if (!Is_Drops) {
    const int32_t Want = S.Wanted_Count() - S.Live_Count;
    if (Want > 0) Spawn(Want);
    LD I = std::min(LD(S.Live_Count) / 200, 1.0L);
    S.Intensity = static_cast<float>(I < 0.1L ? 0 : 0.9L * I + 0.1L);
    return;
  }
  if (Rate_By_Score) {
    TVuxter* P = Player_Of(S.Level);
    if (Score_Per_Emission != 0 && P && P->Score > Score_Threshold) {
      Interval = Score_Interval(P->Score, Score_Threshold, Score_Per_Emission);
      Random_Interval = 0;
      if (Interval == 0) Next_Emission = S.Time;
    } else {
      Interval = Random_Interval = 0;
      Next_Emission = S.Time;
    }
  }
  if (Dt <= 0) return;
  if (Sound_Cycle) {
    if (Cycle_Length == 0) {
      Cycle_On = !Starts_Off;
      Cycle_Time = 0;
      Cycle_Length = Cycle_On ? (On_Time + Draw(On_Random)) * 10 : First_Delay * 10;
      if (Cycle_On) Play_Emit_Sound();
    }
    Cycle_Time += Dt;
    const bool Held = Cycle_On ? On_Time == -1 : Off_Time == -1;
    if (!Held && Cycle_Time >= Cycle_Length) {
      Cycle_On = !Cycle_On;
      Cycle_Time = 0;
      Cycle_Length = Cycle_On ? (On_Time + Draw(On_Random)) * 10 : (Off_Time + Draw(Off_Random)) * 10;
      if (Cycle_On) Play_Emit_Sound();
    }
    if (!Cycle_On) {
      Next_Emission = S.Time;
      return;
    }
  }
  if (Interval <= 0) return;
  const int32_t Step = std::max(Interval, 1), Spread = std::max(Random_Interval, 1);
  while (Next_Emission < S.Time) {
    Spawn(1);
    if (Next_Emission >= S.Time) break;  // the spawn stopped emission
    // Damaged intervals would carry the clock past 32 bits: it stops at the largest time.
    Next_Emission = static_cast<int32_t>(
        std::min<int64_t>(int64_t(Next_Emission) + Step + Random(Spread), INT32_MAX));
  }
}

TParticle* TParticleSystem_Emiter::Spawn(int32_t N) {
  TParticleSystem& S = *System;
  TLevel* L = S.Level;
  S.Spawned += N;
  if (!Is_Drops) {
    TVuxter* P = Player_Of(L);
    const float CX = P ? P->Centre.X : 0, CY = P ? P->Centre.Y : 0;
    TParticle* First = nullptr;
    for (int32_t I = 0; I < N; ++I) {
      TParticle* D = S.Alloc();
      if (!D) break;
      if (!First) First = D;
      D->X = static_cast<float>(CX - 1300 + Random() * 2600);
      D->Y = CY - 800 - 100;
      D->VY = static_cast<float>((Random() * 0.5L + 1) * 1.5L);
      D->VX = static_cast<float>(Random() * 0.1L + S.Drift);
      D->Collides = Random(3) < 2;
      D->Size = static_cast<float>(Random() * 4 + 5);
      D->Color = S.Color;
      D->Delay = 0;
    }
    return First;
  }
  if (Activity_Radius != 0 && !Hud) {
    TVuxter* P = Player_Of(L);
    LD X = Position.X, Y = Position.Y;
    const TLayer* Lay = L && L->Layers ? L->Layers->Get_Layer(S.Layer) : nullptr;
    if (Lay && Lay->Depth != 1.0f && Lay->Depth != 0) X /= Lay->Depth, Y /= Lay->Depth;
    if (!P || std::fabs(X - P->Centre.X) > Activity_Radius ||
        std::fabs(Y - P->Centre.Y) > Activity_Radius) {
      Next_Emission = S.Time;
      return nullptr;
    }
  }
  if (Vuxter && Vuxter->Dead) return nullptr;
  // Where particles start: every live particle of the source system, or the emitter's segment
  // (the followed figure's centre for a centre spawn).
  std::vector<TFloatPoint> Sources;
  if (Source_System) {
    for (int32_t K = 0; K < N; ++K)
      for (const TParticle* Q = Source_System->Live_List; Q; Q = Q->Next) Sources.push_back({Q->X, Q->Y});
  }
  const int32_t Count = Source_System ? static_cast<int32_t>(Sources.size()) : N;
  const TParticle_Trackers& T = Particle_Trackers();
  const int Track = Tracker <= 10 ? Tracker : 0, Pattern = Speed_Pattern <= 4 ? Speed_Pattern : 0;
  TParticle* Last = nullptr;
  for (int32_t I = 0; I < Count; ++I) {
    TParticle* D = S.Alloc();
    if (!D) break;
    Last = D;
    const int32_t R = Random(255), A = Random(255);
    auto Mix = [&](int Shift, int32_t Delta, int32_t Rv) {
      return static_cast<TColor>(((int32_t((Start_Color >> Shift) & 0xFF) + ((Delta * Rv) >> 8)) & 0xFF))
             << Shift;
    };
    D->Color = Mix(16, Delta_R, R) | Mix(8, Delta_G, R) | Mix(0, Delta_B, R) | Mix(24, Delta_A, A);
    TFloatPoint Pos;
    if (Source_System) {
      Pos = Sources[I];
    } else if (Vuxter && Spawn_Mode == 2) {
      Pos = Vuxter->Centre;
    } else {
      const LD F = Random();
      Pos = {static_cast<float>(Position.X + F * Size.X), static_cast<float>(Position.Y + F * Size.Y)};
    }
    const LD K = 1 + Random() * Speed_Spread;
    D->X = Pos.X, D->Y = Pos.Y;
    D->VX = static_cast<float>(K * Direction.X);
    D->VY = static_cast<float>(K * Direction.Y);
    Rotate_XY(D->VX, D->VY, static_cast<float>(Random() * 2 * Angle_Spread - Angle_Spread));
    D->Cooldown = 0;
    D->Delay = Random(30) - 20;
    D->Fade_Out = Fade_Out ? static_cast<uint8_t>(Fade_Out + std::min(1, Random(Fade_Out / 2))) : 0;
    D->Fade_In = Fade_In ? static_cast<uint8_t>(Fade_In + std::min(1, Random(Fade_In / 2))) : 0;
    D->Tracker_Pos = 0;
    if (Track) {
      const auto& Starts = T.Track_Starts[Track];
      D->Tracker_Pos = Tracker_Random_Start ? Random(Tracker_Steps)
                                            : Starts[Random(static_cast<int32_t>(Starts.size()))];
    }
    D->Pattern_Pos = 0;
    if (Pattern) {
      const auto& Starts = T.Pattern_Starts[Pattern];
      D->Pattern_Pos = Starts[Random(static_cast<int32_t>(Starts.size()))];
    }
    D->Size = static_cast<float>(Size_Min + Random() * (LD(Size_Max) - Size_Min));
    D->Bounces = static_cast<uint8_t>(Bounces & 0xFF);
    D->Impact = Impact, D->Carry = Carry, D->Rebound = Rebound, D->Damage = Damage;
    D->Collides = Collide_Chance >= 1 || Random() <= Collide_Chance;
    D->Age_Offset = 0;
  }
  return Last;
}

bool TParticleSystem_Emiter::Nearest_Particle(const TFloatPoint& P, TFloatPoint& Found) const {
  const TParticle* Best = nullptr;
  LD Best_D = 0;
  for (const TParticle* Q = System->Live_List; Q; Q = Q->Next) {
    const LD D = (LD(Q->X) - P.X) * (LD(Q->X) - P.X) + (LD(Q->Y) - P.Y) * (LD(Q->Y) - P.Y);
    if (!Best || D < Best_D) Best = Q, Best_D = D;
  }
  if (!Best) return false;
  Found = {Best->X, Best->Y};
  return true;
}

// --- players ----------------------------------------------------------------------------------

namespace {

void Rain_Move(TParticleSystem& S, int32_t Dt) {
  TLevel* L = S.Level;
  TVuxter* Pl = Player_Of(L);
  const float CY = Pl ? Pl->Centre.Y : 0;
  const float Top = CY - 800, Bottom = CY + 800;
  TVuxter_World* W = World_Of(L);
  TParticleSystem* Splash = L ? L->Drop_Systems[0] : nullptr;
  for (TParticle* D = S.Live_List; D;) {
    const float NX = static_cast<float>(D->X + LD(D->VX) * Dt);
    const float NY = static_cast<float>(D->Y + LD(D->VY) * Dt);
    TWater* Water = nullptr;
    if (D->Collides && D->Y > Top && L && L->Water_At(Water, NX, NY)) {
      const float X = D->X, Y = D->Y;
      if (W)
        W->Water_Splash_Particles(Water, 1, [&](TFigure_Particle& Q) {
          Q.X = X, Q.Y = Y;
          Q.VX = static_cast<float>(Random() * 0.2L - 0.1L);
          Q.VY = static_cast<float>(Random() * -0.3L - 0.6L);
          Q.Size = 1;
        });
      D = S.Release(D);
      continue;
    }
    TCollisionSegment* Seg = nullptr;
    float HX = 0, HY = 0;
    if (D->Collides && D->Y > Top && L && L->Grid &&
        L->Grid->Segment_Hit(HX, HY, D->X, D->Y, NX, NY, Seg, false, true) && Seg &&
        Seg->Normal.Y <= 0) {
      const float PX = HX + Seg->Normal.X, PY = HY + Seg->Normal.Y;
      const LD F = -(3 + Random());
      float VX = static_cast<float>(D->VX * F), VY = static_cast<float>(D->VY * F);
      Rotate_XY(VX, VY, static_cast<float>(2 * (std::atan2(-LD(VX), -LD(VY)) - Seg->Angle)));
      const int32_t N = S.Live_Count >= 80 ? 1 : S.Live_Count >= 40 ? 2 : 3;
      for (int32_t I = 0; Splash && I < N; ++I) {
        TParticle* Q = Splash->Emiter->Spawn(1);
        if (!Q) break;
        Q->X = PX, Q->Y = PY, Q->VX = VX, Q->VY = VY;
        Q->Size = static_cast<float>(Random() * 3 + 6);
        Q->Color = S.Splash_Color;
        Q->Bounces = 1, Q->Collides = 1;
      }
      D = S.Release(D);
      continue;
    }
    if (NY <= Bottom + 250) {
      D->X = NX, D->Y = NY;
      D = D->Next;
    } else {
      D = S.Release(D);
    }
  }
}

void Drops_Move(TParticleSystem& S, int32_t Dt) {
  TParticleSystem_Emiter& E = *S.Emiter;
  TLevel* L = S.Level;
  Dt = std::min(Dt, 100);
  const LD R = (1 - LD(E.Bounce_Loss)) * (0.8L + 0.2L * Random());
  const LD G = LD(Dt) * (Dt + 1) / 2 * S.Gravity;
  const TParticle_Trackers& T = Particle_Trackers();
  const int Track = E.Tracker <= 10 ? E.Tracker : 0, Pattern = E.Speed_Pattern <= 4 ? E.Speed_Pattern : 0;
  const bool Has_Band = L && L->Grid;
  const float Band_Top = Has_Band ? L->Grid->Min_Y - 2000 : 0;
  const float Band_Bottom = Has_Band ? L->Grid->Max_Y + 2000 : 0;
  TVuxter_World* W = World_Of(L);
  for (TParticle* P = S.Live_List; P;) {
    if (P->Fade_In) {
      const int32_t A = int32_t(P->Color >> 24) + P->Fade_In;
      if (A >= 255) P->Fade_In = 0;
      P->Color = (P->Color & 0x00FFFFFFu) | (TColor(std::min(A, 255)) << 24);
    } else if (P->Fade_Out) {
      const int32_t A = int32_t(P->Color >> 24) - P->Fade_Out;
      if (A <= P->Fade_Out) {
        P = S.Release(P);
        continue;
      }
      P->Color = (P->Color & 0x00FFFFFFu) | (TColor(A) << 24);
    }
    if (E.Size_Change != 0) {
      P->Size += E.Size_Change;
      if (P->Size <= 0) {
        P = S.Release(P);
        continue;
      }
    }
    if (Track) {
      P->Tracker_Pos = (P->Tracker_Pos + 1) % Tracker_Steps;
      Rotate_Sin_Cos(P->VX, P->VY, T.Sin[Track][P->Tracker_Pos], T.Cos[Track][P->Tracker_Pos]);
    }
    float NX, NY;
    if (P->Delay != 0) {
      const LD U = std::max(P->Delay + Dt, 1);
      P->Delay = 0;
      P->VY = static_cast<float>(P->VY + U * (U + 1) / 2 * S.Gravity);
      if (E.Damping != 1.0f) P->VX *= E.Damping, P->VY *= E.Damping;
      const LD F = Random();
      NX = static_cast<float>(P->X + LD(P->VX) * F), NY = static_cast<float>(P->Y + LD(P->VY) * F);
    } else {
      if (E.Damping != 1.0f) P->VX *= E.Damping, P->VY *= E.Damping;
      if (Pattern) {
        P->Pattern_Pos = (P->Pattern_Pos + 1) % Tracker_Steps;
        const LD F = T.Factor[Pattern][P->Pattern_Pos];
        P->VY = static_cast<float>(P->VY + F * G);
        NX = static_cast<float>(P->X + F * P->VX), NY = static_cast<float>(P->Y + F * P->VY);
      } else {
        P->VY = static_cast<float>(P->VY + G);
        NX = P->X + P->VX, NY = P->Y + P->VY;
      }
    }
    // A byte cooldown would wrap below zero; it stops at 0.
    if (P->Cooldown > 0) P->Cooldown = static_cast<uint8_t>(std::max(0, P->Cooldown - Dt));
    if (!E.Hud && Has_Band && (NY < Band_Top || NY > Band_Bottom)) {
      P = S.Release(P);
      continue;
    }
    if (!S.On_Main_Layer) {
      P->X = NX, P->Y = NY;
      P = P->Next;
      continue;
    }
    if (E.Vuxter && E.Spawn_Mode == 2) NX = E.Vuxter->Centre.X, NY = E.Vuxter->Centre.Y;
    if (P->Impact > 0 && P->Collides && P->Cooldown == 0 && L && L->Figures) {
      bool Hit = false;
      for (int32_t I = 0; I < L->Figures->Count() && !Hit; ++I) {
        TFigure_Drop D{P->X, P->Y, P->VX, P->VY, P->Impact, P->Carry, P->Rebound, P->Damage};
        if ((*L->Figures)[I]->Collide_Particle(D)) {
          Hit = true;
          P->VX = D.VX, P->VY = D.VY;
        }
      }
      if (Hit) {
        if (P->Bounces == 0) {
          P = S.Release(P);
          continue;
        }
        P->Cooldown = 21;
        if (!P->Figure_Sound_Done)
          Play_Particle_Sound(L, S.Figure_Sound, S.Figure_Sound_Id, {P->X, P->Y}, nullptr);
        P->Figure_Sound_Done = 1;
        P->Bounces = Low_Byte_Sub(P->Bounces);
        P = P->Next;
        continue;
      }
    }
    TCollisionSegment* Seg = nullptr;
    float HX = 0, HY = 0;
    if (E.Collide_Edges && E.Edges_Active && L && L->Grid &&
        L->Grid->Segment_Hit(HX, HY, P->X, P->Y, NX, NY, Seg, false, true) && Seg) {
      if (P->Bounces == 0) {
        P = S.Release(P);
        continue;
      }
      LD V = std::sqrt(LD(P->VX) * P->VX + LD(P->VY) * P->VY);
      if (V > 3) Play_Particle_Sound(L, S.Edge_Sound, S.Edge_Sound_Id, {HX, HY}, nullptr);
      P->X = HX + Seg->Normal.X, P->Y = HY + Seg->Normal.Y;
      LD Sp = V * R;
      if (Sp < E.Bounce_Min_Speed || Sp > E.Bounce_Max_Speed)
        Sp = E.Bounce_Min_Speed + Random() * (LD(E.Bounce_Max_Speed) - E.Bounce_Min_Speed);
      const LD Scale = V > 0 ? -Sp / V : 0;
      P->VX = static_cast<float>(P->VX * Scale), P->VY = static_cast<float>(P->VY * Scale);
      const LD A = 2 * (std::atan2(-LD(P->VX), -LD(P->VY)) - Seg->Angle) + Random() * 0.5L - 0.25L;
      Rotate_XY(P->VX, P->VY, static_cast<float>(A));
      P->Bounces = Low_Byte_Sub(P->Bounces);
      P = P->Next;
      continue;
    }
    TWater* Water = nullptr;
    if (E.Water_Splash != 0 && L && L->Water_At(Water, NX, NY)) {
      if (P->Bounces == 0 || P->Size <= 1.6f || P->VY <= 4) {
        if (W) {
          W->Water_Add_Bubble(Water, 0, NX, NY, static_cast<float>(0.2L * P->VX),
                              static_cast<float>(0.3L * P->VY));
          const LD Str = Random() * E.Water_Splash;
          if (Str > 0) W->Water_Splash(Water, NX, static_cast<float>(Str));
        }
        P = S.Release(P);
        continue;
      }
      if (!P->Water_Sound_Done)
        Play_Particle_Sound(L, S.Water_Sound, S.Water_Sound_Id, {P->X, P->Y}, nullptr);
      P->Water_Sound_Done = 1;
      if (W) W->Water_Add_Bubble(Water, 0, NX, NY, static_cast<float>(0.2L * P->VX),
                                 static_cast<float>(0.4L * P->VY));
      P->Color = Random_Color_Between(Water->Line_Color, Water->Line_Color_2);
      if (W) {
        const LD Str = Random() * E.Water_Splash;
        if (Str > 0) W->Water_Splash(Water, NX, static_cast<float>(Str));
      }
      P->VX = static_cast<float>(0.3L * P->VX + 2 * (Random() - 0.5L));
      P->VY = static_cast<float>(P->VY * (-0.2L - 0.2L * Random()));
      P->Size *= 0.9f;
      P->Bounces = Low_Byte_Sub(P->Bounces);
      P = P->Next;
      continue;
    }
    P->X = NX, P->Y = NY;
    P = P->Next;
  }
}

}  // namespace

void TParticleSystem::Move(int32_t Dt) {
  if (Emiter->Is_Drops) Drops_Move(*this, Dt);
  else Rain_Move(*this, Dt);
}
