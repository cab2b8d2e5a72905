// How rain and drops are emitted and moved: the emitters' reset, emission and spawn, and the
// players that move, bounce, splash and release particles.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "core/Texts_u.h"
#include "render/Layers_u.h"
#include "render/Mesh_u.h"
#include "world/Boosts_u.h"
#include "world/Fragments_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Wind_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/World_Level.h"

using LD = long double;

namespace {

// Random(N) that never reads a negative bound from a file as a huge one; it draws all the same.
int32_t Draw(int32_t N) { return Random(std::max(N, 0)); }

TVuxter* Player_Of(const TWorld_Level* L) { return L ? L->Player() : nullptr; }

// Counts a bounce off, except that 255 stays 255, so such a particle never runs out of bounces.
uint8_t Low_Byte_Sub(uint8_t B) { return B == 255 ? 255 : static_cast<uint8_t>(B - 1); }

// Interval from the score rate, kept inside int32 (a tiny rate would overflow).
int32_t Score_Interval(LD Score, LD Threshold, LD Per) {
  Set_Err_Site(413001);
  // Score 150, threshold 100 and 10 per emission give 1000 / (50 / 10) = 200. A tiny rate, a zero
  // quotient or NaN fails the test and gives the largest int32.
  const LD V = std::fabs(1000 / ((Score - Threshold) / Per));
  if (!(V < LD(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Trunc(V));
}

// The boost of the emitter's spline object, if any.
TBoost* Object_Boost(const TParticleSystem_Emiter& E) {
  return E.Spline_Obj ? E.Spline_Obj->Boost : nullptr;
}

// The figure holds a copy taken from B.
bool Carries(const TVuxter* F, const TBoost* B) { return F && F->Boosts && F->Boosts->Holds_Copy_Of(B); }

// True when any figure of the level holds a copy of B.
bool Anyone_Carries(const TWorld_Level* L, const TBoost* B) {
  Set_Err_Site(413002);
  if (!L || !L->Get_Figures()) return false;
  for (int32_t I = 0; I < L->Get_Figures()->Count(); ++I)
    if (Carries((*L->Get_Figures())[I], B)) return true;
  return false;
}

bool Text_On_Burst(const TParticleSystem& S) { return S.Text_On && !S.Text.empty(); }

// The first mesh of a container that has one.
const TMesh* First_Mesh(const TMultiMesh* M) {
  return M && !M->Is_Empty() ? M->Meshes[0].get() : nullptr;
}

// A point of the mesh by the spawn mode: on the outline (velocity along the edge's normal when the
// mesh has normals), inside a triangle, or at the centre. False when the mesh cannot give one
// (no mesh, or no outline or triangles for the mode); nothing is drawn from the generator then.
bool Mesh_Point(const TMesh* M, uint8_t Mode, TFloatPoint& P, TFloatPoint& Normal, bool& Along_Normal) {
  Set_Err_Site(413003);
  if (!M) return false;
  if (Mode == 0) {
    // Outline_Count and the stored outline may differ; the smaller bounds the draw.
    const int32_t N = std::min(M->Outline_Count, static_cast<int32_t>(M->Outline.size()));
    if (N <= 0) return false;
    const int32_t I = Random(N);
    const TFloatPoint& A = M->Outline[static_cast<size_t>(I)];
    const TFloatPoint& B = M->Outline[static_cast<size_t>((I + 1) % N)];
    const LD F = Random();
    P = {static_cast<float>(A.X + F * (LD(B.X) - A.X)), static_cast<float>(A.Y + F * (LD(B.Y) - A.Y))};
    // An edge normal is used only when one is stored for edge I.
    Along_Normal = static_cast<int32_t>(M->Edge_Normals.size()) > I;
    if (Along_Normal) Normal = M->Edge_Normals[static_cast<size_t>(I)];
    return true;
  }
  if (Mode == 1) {
    const TMesh& G = M->Geometry();
    int32_t Points = 0;
    const TFloatPoint* V = M->Geometry_Points(Points);
    const int32_t N = std::min(G.Triangle_Count, static_cast<int32_t>(G.Triangles.size()));
    if (!V || N <= 0) return false;
    const TMesh_Triangle& T = G.Triangles[static_cast<size_t>(Random(N))];
    // Vertex indices outside the point array read as the origin.
    auto At = [&](int16_t K) { return K >= 0 && K < Points ? V[K] : TFloatPoint{}; };
    const TFloatPoint A = At(T.A), B = At(T.B), C = At(T.C);
    const LD F1 = Random();
    const LD X1 = A.X + F1 * (LD(B.X) - A.X), Y1 = A.Y + F1 * (LD(B.Y) - A.Y);
    const LD F2 = Random();
    // A point on edge AB, then a point between it and C; F1 and F2 both 0.5 give the midpoint
    // between C and the middle of AB.
    P = {static_cast<float>(X1 + F2 * (C.X - X1)), static_cast<float>(Y1 + F2 * (C.Y - Y1))};
    return true;
  }
  if (Mode == 2) {
    P = M->Get_Centre();
    return true;
  }
  return false;
}

// The mesh particles start on. False when the emitter's spline object leaves none, so nothing is
// spawned; true with Mesh nil when particles start on the emitter's segment.
bool Choose_Mesh(const TParticleSystem_Emiter& E, const TMesh*& Mesh) {
  Set_Err_Site(413004);
  TWorld_Level* L = E.System ? E.System->Level : nullptr;
  const TMesh* Object_Mesh = E.Spline_Obj ? First_Mesh(&E.Spline_Obj->Meshes) : nullptr;
  // The followed figure's skin, else the spline object's first mesh; the boost rules below may
  // override this.
  Mesh = E.Vuxter ? First_Mesh(E.Vuxter->Skin.get()) : Object_Mesh;
  TBoost* B = Object_Boost(E);
  if (B) {
    TVuxter* P = L ? L->Player() : nullptr;
    const TMesh* Player_Skin = P ? First_Mesh(P->Skin.get()) : nullptr;
    const bool Carrier_Rule = E.Carrier_When_Off || E.Carrier_When_On;
    const bool Object_Rule = E.Object_When_Off || E.Object_When_On;
    if (B->Boost_Type == 13) {
      // A light-up star: the held copy's state while the player carries it.
      const TBoosts* Held = P ? Held_List(*P) : nullptr;
      const TBoost* Copy = Held ? Held->Find_By_Source(B) : nullptr;
      const bool Lit = Copy ? Copy->Lit() : B->Lit();
      // With any rule set the search starts from no mesh; a visible boost or a HUD emitter then
      // takes the object mesh when the rule for the lit state matches, or when only carrier rules
      // are absent.
      if (Carrier_Rule || Object_Rule) Mesh = nullptr;
      if (E.Hud || B->Visible) {
        if ((E.Object_When_Off && !Lit) || (E.Object_When_On && Lit))
          Mesh = Object_Mesh;
        else if (!Object_Rule)
          Mesh = Carrier_Rule ? nullptr : Object_Mesh;
      }
      // A hidden star that the player holds a copy of spawns on the player's skin when a carrier
      // rule matches its lit state.
      if (!B->Visible && !Object_Rule && Copy && Player_Skin &&
          ((E.Carrier_When_On && Lit) || (E.Carrier_When_Off && !Lit)))
        Mesh = Player_Skin;
    } else if (B->Boost_Type == 19) {
      // Byte 1 of the boost's parameters, read as open or shut, picks the object mesh only when
      // the rule for that state is set.
      const bool Open = B->Params.Bytes[1] != 0;
      Mesh = (E.Object_When_Off && !Open) || (E.Object_When_On && Open) ? Object_Mesh : nullptr;
    } else {
      // Other boosts use the player's skin under a carrier rule when there is one. A non-HUD
      // emitter with no show, hide or link bursts then spawns nothing when the boost is visible
      // with a carrier rule, or hidden without one.
      Mesh = Carrier_Rule && Player_Skin ? Player_Skin : Object_Mesh;
      if (!E.Hud && !E.Fire_On_Show && !E.Fire_On_Hide && !E.Burst_When_Linked &&
          (B->Visible ? Carrier_Rule : !Carrier_Rule))
        Mesh = nullptr;
    }
  }
  // Only an emitter linked to a spline object is refused for lack of a mesh; an unlinked one
  // spawns on its segment.
  return !(E.Spline_Obj && !Mesh);
}

}  // namespace

// --- emitters ---------------------------------------------------------------------------------

void TParticleSystem_Emiter::Reset(bool With_Burst) {
  Set_Err_Site(413005);
  Next_Emission = 0;
  // Rain emitters only clear the clock and the on/off cycle.
  Cycle_Time = Cycle_Length = 0;
  Cycle_On = !Starts_Off;
  if (!Is_Drops) return;
  // A score-rate emitter emits nothing until Emit works out an interval from the player's score.
  if (Rate_By_Score) Interval = Random_Interval = 0;
  Edges_Active = Collide_Edges;
  // A figure-following emitter never bursts on a burst reset.
  if (Vuxter && With_Burst) return;
  // A burst fires on a plain reset, and on a burst reset only for an emitter with no spline object
  // or with Burst_When_Linked.
  if (!With_Burst || !Spline_Obj || Burst_When_Linked) Fire_Burst();
}

void TParticleSystem_Emiter::Fire_Burst() {
  Set_Err_Site(413006);
  Cycle_On = !Starts_Off;
  Cycle_Time = Cycle_Length = 0;
  // The clock is set to now and Emit(0) refreshes the score interval and the object position; with
  // Dt 0 it returns before emitting.
  Next_Emission = System->Time;
  Emit(0);
  // A burst never asks for more than the pool holds.
  const int32_t N = std::min(Burst_Count, System->Capacity);
  if (N > 0) Spawn(N);
  TParticleSystem& S = *System;
  if (Text_On_Burst(S) && S.Level) {
    // A text that parses as an index is looked up, other text is shown as written, centred on the
    // emitter's segment box.
    const std::u16string Shown = Parse_Text_Index(S.Text) >= 0 ? Text_By_Ref(S.Text) : S.Text;
    const TFloatPoint At{Position.X + Size.X / 2, Position.Y + Size.Y / 2};
    S.Text_Id = S.Level->Add_Text_Hint(Shown, At, S.Text_Extra, S.Text_Color, 0);
  }
}

void TParticleSystem_Emiter::Emit(int32_t Dt) {
  Set_Err_Site(413007);
  TParticleSystem& S = *System;
  if (!Is_Drops) {
    // Rain spawns straight up to the ramp's wanted count.
    const int32_t Want = S.Wanted_Count() - S.Live_Count;
    if (Want > 0) Spawn(Want);
    // Intensity is 0 below 20 particles, then 0.9 * I + 0.1 with I = live / 200 capped at 1: 100
    // particles give 0.55, and 200 or more give 1.
    LD I = std::min(LD(S.Live_Count) / 200, 1.0L);
    S.Intensity = static_cast<float>(I < 0.1L ? 0 : 0.9L * I + 0.1L);
    return;
  }
  if (Rate_By_Score) {
    TVuxter* P = Player_Of(S.Level);
    if (Score_Per_Emission != 0 && P && P->Score > Score_Threshold) {
      Interval = Score_Interval(P->Score, Score_Threshold, Score_Per_Emission);
      Random_Interval = 0;
      // A zero interval emits nothing below, and pinning the clock to now keeps a backlog from
      // building.
      if (Interval == 0) Next_Emission = S.Time;
    } else {
      Interval = Random_Interval = 0;
      Next_Emission = S.Time;
    }
  }
  // The position follows the object's mesh centre even when Dt is 0.
  if (Spline_Obj) Position = Spline_Obj->Meshes.Get_Centre();
  if (Dt <= 0) return;
  TBoost* B = Object_Boost(*this);
  const bool Carrier_Rule = Carrier_When_Off || Carrier_When_On;
  // The on/off cycle runs only with no boost, a carrier rule, or a visible boost.
  const bool Active = !B || Carrier_Rule || B->Visible;
  if (Sound_Cycle && Active) {
    if (Cycle_Length == 0) {
      Cycle_On = !Starts_Off;
      Cycle_Time = 0;
      // Cycle lengths are ten times the stored values: On_Time 50 with On_Random 20 gives 500 to
      // 690. A cycle that starts off waits First_Delay times ten before its first on.
      Cycle_Length = Cycle_On ? (On_Time + Draw(On_Random)) * 10 : First_Delay * 10;
      if (Cycle_On) Play_Emit_Sound();
    }
    Cycle_Time += Dt;
    // A time of -1 holds the current state for good.
    const bool Held = Cycle_On ? On_Time == -1 : Off_Time == -1;
    if (!Held && Cycle_Time >= Cycle_Length) {
      Cycle_On = !Cycle_On;
      Cycle_Time = 0;
      Cycle_Length = Cycle_On ? (On_Time + Draw(On_Random)) * 10 : (Off_Time + Draw(Off_Random)) * 10;
      if (Cycle_On) Play_Emit_Sound();
    }
    if (!Cycle_On) {
      // While off, the clock is pinned to now, so nothing held back comes out when the cycle turns
      // on.
      Next_Emission = S.Time;
      return;
    }
  }
  const bool Animated =
      Spline_Obj && Spline_Obj->Frame_Anim && Spline_Obj->Frame_Anim->Playing;
  // An inactive wind, a stopped animation for While_Animated, or a quest hold pins the clock the
  // same way.
  if ((Wind && !Wind->Active) || (While_Animated && !Animated) ||
      Quest_Holds_Back(S.Level, S.Quest_Name)) {
    Next_Emission = S.Time;
    return;
  }
  if (Interval <= 0) return;
  if (Water_Linked && !Water) Find_Water();
  if (Spline_Obj) {
    const TFloatRect& R = Spline_Obj->Meshes.Bounds;
    // The emitter is placed at the centre of the object's mesh bounds.
    Position = {(R.X1 + R.X2) / 2, (R.Y1 + R.Y2) / 2};
    // Held back by its boost: the emission time stays, so what was held back comes out at once
    // when the boost is carried again.
    if (Vuxter && B) {
      if (!(Carries(Vuxter, B) && Carrier_Rule)) return;
    } else if (!Hud && !Spline_Obj->Visible && B && !Anyone_Carries(S.Level, B)) {
      return;
    }
  }
  int32_t Step = Interval, Spread = Random_Interval;
  if (Water_Linked && Water && Water_Column >= 0 &&
      Water_Column < static_cast<int32_t>(Water->Columns.size())) {
    // Water force W sets the extra speed to 0.3W within -0.9..2 and shortens the step to Interval
    // * (1 + F) with F = max(-0.5W, -1), rounded and held to 1..1000. Interval 100 with W 1 gives
    // speed 0.3 and step 50.
    const LD W = Water->Columns[static_cast<size_t>(Water_Column)].Force;
    Water_Speed = static_cast<float>(std::clamp(0.3L * W, -0.9L, 2.0L));
    const LD F = std::max(-0.5L * W, -1.0L);
    Step = static_cast<int32_t>(std::clamp(std::nearbyint(LD(Interval) * F + Interval), 1.0L, 1000.0L));
    Spread = Water_Interval;
  }
  // Both are at least 1, so the loop always advances and each draw has a bound of at least 1.
  Step = std::max(Step, 1), Spread = std::max(Spread, 1);
  // A spawn refused far from the player sets the emission time to now; the step and its draw
  // follow all the same.
  while (Next_Emission < S.Time) {
    Spawn(1);
    // Damaged intervals would carry the clock past 32 bits: it stops at the largest time.
    Next_Emission = static_cast<int32_t>(
        std::min<int64_t>(int64_t(Next_Emission) + Step + Random(Spread), INT32_MAX));
  }
}

// Finds the nearest surface column by squared distance over every water, skipping each water's
// first and last column and columns with no vertex. With none found, Water stays as it was and
// false is returned.
bool TParticleSystem_Emiter::Find_Water() {
  Set_Err_Site(413008);
  TWorld_Level* L = System->Level;
  if (!L) return false;
  LD Best = -1;
  for (auto& W : L->Get_Waters()) {
    const int32_t N = static_cast<int32_t>(W->Columns.size());
    for (int32_t I = 1; I < N - 1; ++I) {
      const TSurfaceColumn& C = W->Columns[static_cast<size_t>(I)];
      if (!C.Vertex) continue;
      const LD DX = LD(C.Vertex->X) - Position.X, DY = LD(C.Vertex->Y) - Position.Y;
      const LD D = DX * DX + DY * DY;
      if (Best < 0 || D < Best) Best = D, Water = W.get(), Water_Column = I;
    }
  }
  return Best >= 0;
}

TParticle* TParticleSystem_Emiter::Spawn(int32_t N) {
  Set_Err_Site(413009);
  TParticleSystem& S = *System;
  TWorld_Level* L = S.Level;
  // Spawned counts requests, not particles made.
  S.Spawned += N;
  if (!Is_Drops) {
    TVuxter* P = Player_Of(L);
    // Rain starts across 2600 units centred on the player's X and 900 above their centre, falling
    // at 1.5 to 2.25 per time unit; two draws in three make it collide.
    const float CX = P ? P->Centre.X : 0, CY = P ? P->Centre.Y : 0;
    TParticle* First = nullptr;
    for (int32_t I = 0; I < N; ++I) {
      TParticle* D = S.Alloc();
      // Alloc returns null only when the pool is empty and nothing is live; a full pool hands back
      // its newest particle, so the same one can be overwritten in this loop.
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
  // The position is divided by the layer depth unless that is 1 or 0, then checked against a
  // square of half-width Activity_Radius around the player; depth 2 turns (400, 0) into (200, 0).
  // A refusal pins the clock to now.
  if (Activity_Radius != 0 && !Hud) {
    TVuxter* P = Player_Of(L);
    LD X = Position.X, Y = Position.Y;
    const TLayer* Lay = L && L->Get_Layers() ? L->Get_Layers()->Get_Layer(S.Layer) : nullptr;
    if (Lay && Lay->Depth != 1.0f && Lay->Depth != 0) X /= Lay->Depth, Y /= Lay->Depth;
    if (!P || std::fabs(X - P->Centre.X) > Activity_Radius ||
        std::fabs(Y - P->Centre.Y) > Activity_Radius) {
      Next_Emission = S.Time;
      return nullptr;
    }
  }
  // Where particles start: every live particle of the source system, else a mesh (the followed
  // figure's skin or the spline object's, as the object's boost rules say), else the segment.
  std::vector<TFloatPoint> Sources;
  const TMesh* Mesh = nullptr;
  // Each of the N requests adds every live particle of the source, so N 2 with 5 live gives 10
  // particles.
  if (Source_System) {
    for (int32_t K = 0; K < N; ++K)
      for (const TParticle* Q = Source_System->Live_List; Q; Q = Q->Next) Sources.push_back({Q->X, Q->Y});
  } else {
    if (Vuxter && Vuxter->Dead) return nullptr;
    if (!Choose_Mesh(*this, Mesh)) return nullptr;
  }
  const int32_t Count = Source_System ? static_cast<int32_t>(Sources.size()) : N;
  const TParticle_Trackers& T = Particle_Trackers();
  // Tracker numbers above 10 and pattern numbers above 4 mean none.
  const int Track = Tracker <= 10 ? Tracker : 0, Pattern = Speed_Pattern <= 4 ? Speed_Pattern : 0;
  TParticle* Last = nullptr;
  for (int32_t I = 0; I < Count; ++I) {
    TParticle* D = S.Alloc();
    if (!D) break;
    Last = D;
    // R is shared by red, green and blue, so colours lie on one line from start to end; alpha gets
    // its own draw. Each channel adds Delta * draw / 256 and wraps within a byte: start 200, delta
    // 100, draw 128 gives 250.
    const int32_t R = Random(255), A = Random(255);
    auto Mix = [&](int Shift, int32_t Delta, int32_t Rv) {
      return static_cast<TColor>(((int32_t((Start_Color >> Shift) & 0xFF) + ((Delta * Rv) >> 8)) & 0xFF))
             << Shift;
    };
    D->Color = Mix(16, Delta_R, R) | Mix(8, Delta_G, R) | Mix(0, Delta_B, R) | Mix(24, Delta_A, A);
    TFloatPoint Pos, Normal;
    bool Along_Normal = false, On_Mesh = false;
    if (Source_System) {
      Pos = Sources[static_cast<size_t>(I)];
    } else if (Mesh_Point(Mesh, Spawn_Mode, Pos, Normal, Along_Normal)) {
      On_Mesh = true;
    } else {
      const LD F = Random();
      Pos = {static_cast<float>(Position.X + F * Size.X), static_cast<float>(Position.Y + F * Size.Y)};
    }
    // The speed factor runs from 1 to 1 + Speed_Spread, plus the water speed for water-linked
    // emitters.
    LD K = 1 + Random() * Speed_Spread;
    if (Water_Linked) K += Water_Speed;
    D->X = Pos.X, D->Y = Pos.Y;
    // Along an edge normal the speed is the normal scaled by -K * Direction.Y; Direction.X is not
    // used then.
    if (Along_Normal) {
      D->VX = static_cast<float>(Normal.X * (-K * Direction.Y));
      D->VY = static_cast<float>(Normal.Y * (-K * Direction.Y));
    } else {
      D->VX = static_cast<float>(K * Direction.X);
      D->VY = static_cast<float>(K * Direction.Y);
    }
    // A random turn between -Angle_Spread and +Angle_Spread.
    Rotate_XY(D->VX, D->VY, static_cast<float>(Random() * 2 * Angle_Spread - Angle_Spread));
    // A drop born on a mesh skips figure collisions until Dt has worn the 40 down.
    D->Cooldown = On_Mesh ? 40 : 0;
    // Delay runs from -20 to 9; any non-zero value makes the first move in Drops_Move a special
    // one.
    D->Delay = Random(30) - 20;
    // The rate gains 0 or 1 by a draw, so Fade_Out 10 gives 10 or 11.
    D->Fade_Out = Fade_Out ? static_cast<uint8_t>(Fade_Out + std::min(1, Random(Fade_Out / 2))) : 0;
    D->Fade_In = Fade_In ? static_cast<uint8_t>(Fade_In + std::min(1, Random(Fade_In / 2))) : 0;
    D->Tracker_Pos = 0;
    if (Track) {
      const auto& Starts = T.Track_Starts[Track];
      // Either any step of the table or one of the row's recorded starts.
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
    // A chance of 1 or more always collides; below that a draw decides.
    D->Collides = Collide_Chance >= 1 || Random() <= Collide_Chance;
    D->Age_Offset = 0;
  }
  return Last;
}

// Compares squared distances; among equal ones the first found wins, which is the newest since the
// live list runs newest first. False with no live particle.
bool TParticleSystem_Emiter::Nearest_Particle(const TFloatPoint& P, TFloatPoint& Found) const {
  Set_Err_Site(413010);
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

// Turns (VX, VY), a velocity reversed off Edge, by twice its angle to the edge (plus a random
// spread of +-0.25 radian from the draw R when there is one), so that it flies off the surface.
void Leave_Edge(float& VX, float& VY, const TCollisionSegment& Edge, std::optional<long double> R) {
  Set_Err_Site(413012);
  const TFloatPoint N = Edge.Normal;
  auto Leaves = [&](float X, float Y) { return LD(X) * N.X + LD(Y) * N.Y > 0; };
  // Twice the angle between the reversed velocity and the edge, so the turn reflects the way in
  // about the edge.
  LD Turn = 2 * (std::atan2(-LD(VX), -LD(VY)) - Edge.Angle);
  if (R) Turn = Turn + *R * 0.5L - 0.25L;
  float TX = VX, TY = VY;
  Rotate_XY(TX, TY, static_cast<float>(Turn));
  if (Leaves(TX, TY)) {
    VX = TX, VY = TY;
    return;
  }
  // That turn sends it into the surface (a floor or wall hit head-on turns by pi): mirror the
  // way it came on the surface instead, with the same random spread where that still leaves,
  // so it always flies off on the side it came from.
  const LD IX = -LD(VX), IY = -LD(VY);  // the way it came
  // D is the incoming way's part along the normal, held at 0 or below; taking away 2D along N
  // mirrors it to the normal's side. N (0, -1) and a way in of (1, 1) give D -1 and (1, -1).
  const LD D = std::min(IX * N.X + IY * N.Y, 0.0L);
  const float MX = static_cast<float>(IX - 2 * D * N.X), MY = static_cast<float>(IY - 2 * D * N.Y);
  VX = MX, VY = MY;
  if (!R) return;
  float JX = MX, JY = MY;
  Rotate_XY(JX, JY, static_cast<float>(*R * 0.5L - 0.25L));
  // The jitter is kept only when the turned velocity still leaves the surface.
  if (Leaves(JX, JY)) VX = JX, VY = JY;
}

void Rain_Move(TParticleSystem& S, int32_t Dt) {
  Set_Err_Site(413011);
  TWorld_Level* L = S.Level;
  TVuxter* Pl = Player_Of(L);
  const float CY = Pl ? Pl->Centre.Y : 0;
  // Drops live in a band from 800 above to 800 below the player's centre, with 250 more below.
  const float Top = CY - 800, Bottom = CY + 800;
  TParticleSystem* Splash = L ? L->Get_Drop_System(0) : nullptr;
  for (TParticle* D = S.Live_List; D;) {
    const float NX = static_cast<float>(D->X + LD(D->VX) * Dt);
    const float NY = static_cast<float>(D->Y + LD(D->VY) * Dt);
    TWater* Water = nullptr;
    // Only colliding drops below the top of the band test water and edges.
    if (D->Collides && D->Y > Top && L && L->Water_At(Water, NX, NY)) {
      // The water's splash system spawns with its own draws; the drop then sets it up.
      if (Water->Splash_System && Water->Splash_System->Emiter)
        if (TParticle* Q = Water->Splash_System->Emiter->Spawn(1)) {
          Q->X = D->X, Q->Y = D->Y;
          // The water's splash particle starts at the drop and leaves upward at VY -0.6 to -0.9
          // with a little sideways drift.
          Q->VX = static_cast<float>(Random() * 0.2L - 0.1L);
          Q->VY = static_cast<float>(Random() * -0.3L - 0.6L);
          Q->Size = 1;
          Q->Bounces = 1;
        }
      D = S.Release(D);
      continue;
    }
    TCollisionSegment* Seg = nullptr;
    float HX = 0, HY = 0;
    if (D->Collides && D->Y > Top && L && L->Get_Grid() &&
        L->Get_Grid()->Segment_Hit(HX, HY, D->X, D->Y, NX, NY, Seg, false, true) && Seg &&
        Seg->Normal.Y <= 0) {
      // Splashes start one normal length off the hit point.
      const float PX = HX + Seg->Normal.X, PY = HY + Seg->Normal.Y;
      // Reversed and scaled 3 to 4 times, then turned off the surface by Leave_Edge.
      const LD F = -(3 + Random());
      float VX = static_cast<float>(D->VX * F), VY = static_cast<float>(D->VY * F);
      Leave_Edge(VX, VY, *Seg, std::nullopt);
      // Fewer splashes per drop as rain thickens: 3 below 40 live, 2 below 80, then 1.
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
  Set_Err_Site(413013);
  TParticleSystem_Emiter& E = *S.Emiter;
  TWorld_Level* L = S.Level;
  // Long frames are capped at 100, so gravity and cooldowns do not jump.
  Dt = std::min(Dt, 100);
  // One bounce retention for the whole pass: 1 - Bounce_Loss times 0.8 to 1.
  const LD R = (1 - LD(E.Bounce_Loss)) * (0.8L + 0.2L * Random());
  // Gravity summed over steps 1 to Dt: Dt 10 gives 55 * Gravity.
  const LD G = LD(Dt) * (Dt + 1) / 2 * S.Gravity;
  const TParticle_Trackers& T = Particle_Trackers();
  const int Track = E.Tracker <= 10 ? E.Tracker : 0, Pattern = E.Speed_Pattern <= 4 ? E.Speed_Pattern : 0;
  const bool Has_Band = L && L->Get_Grid();
  // Outside the HUD, particles more than 2000 above or below the grid's extent are released.
  const float Band_Top = Has_Band ? L->Get_Grid()->Min_Y - 2000 : 0;
  const float Band_Bottom = Has_Band ? L->Get_Grid()->Max_Y + 2000 : 0;
  for (TParticle* P = S.Live_List; P;) {
    if (P->Fade_In) {
      const int32_t A = int32_t(P->Color >> 24) + P->Fade_In;
      // Once alpha reaches 255 the fade-in ends and any fade-out begins on a later pass.
      if (A >= 255) P->Fade_In = 0;
      P->Color = (P->Color & 0x00FFFFFFu) | (TColor(std::min(A, 255)) << 24);
    } else if (P->Fade_Out) {
      // Released once its alpha is no more than one step: 25 fading by 10 shows 15, then 5.
      const int32_t A = int32_t(P->Color >> 24);
      if (A <= P->Fade_Out) {
        P = S.Release(P);
        continue;
      }
      P->Color = (P->Color & 0x00FFFFFFu) | (TColor(A - P->Fade_Out) << 24);
    }
    if (E.Size_Change != 0) {
      // A shrinking particle is released at size 0 or below.
      P->Size += E.Size_Change;
      if (P->Size <= 0) {
        P = S.Release(P);
        continue;
      }
    }
    if (Track) {
      // The tracker steps once per pass, wrapping, and turns the velocity by that step's sine and
      // cosine.
      P->Tracker_Pos = (P->Tracker_Pos + 1) % Tracker_Steps;
      Rotate_Sin_Cos(P->VX, P->VY, T.Sin[Track][P->Tracker_Pos], T.Cos[Track][P->Tracker_Pos]);
    }
    float NX, NY;
    if (P->Delay != 0) {
      // A new particle's first pass adds gravity for max(Delay + Dt, 1) steps and moves only a
      // random fraction of its velocity, which spreads a burst's starts. Delay -20 with Dt 16
      // gives one step.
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
        // The pattern factor scales both the gravity added and the move, so a factor of 0 holds
        // the particle still.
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
    // Particles off the main layer only move; figures, edges and water are never tested.
    if (!S.On_Main_Layer) {
      P->X = NX, P->Y = NY;
      P = P->Next;
      continue;
    }
    // Spawn mode 2 with a figure pins the next position to the figure's centre.
    if (E.Vuxter && E.Spawn_Mode == 2) NX = E.Vuxter->Centre.X, NY = E.Vuxter->Centre.Y;
    // Only particles with impact, collision and no cooldown test figures; the first figure that
    // reports a hit hands back the new velocity.
    if (P->Impact > 0 && P->Collides && P->Cooldown == 0 && L && L->Get_Figures()) {
      bool Hit = false;
      for (int32_t I = 0; I < L->Get_Figures()->Count() && !Hit; ++I) {
        TFigure_Drop D{P->X, P->Y, P->VX, P->VY, P->Impact, P->Carry, P->Rebound, P->Damage};
        if ((*L->Get_Figures())[I]->Collide_Particle(D)) {
          Hit = true;
          P->VX = D.VX, P->VY = D.VY;
        }
      }
      if (Hit) {
        if (P->Bounces == 0) {
          P = S.Release(P);
          continue;
        }
        // A short cooldown before figures are tested again; the figure sound plays once in a
        // particle's life.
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
    if (E.Collide_Edges && E.Edges_Active && L && L->Get_Grid() &&
        L->Get_Grid()->Segment_Hit(HX, HY, P->X, P->Y, NX, NY, Seg, false, true) && Seg) {
      if (P->Bounces == 0) {
        P = S.Release(P);
        continue;
      }
      // The edge sound plays only above speed 3.
      LD V = std::sqrt(LD(P->VX) * P->VX + LD(P->VY) * P->VY);
      if (V > 3) Play_Particle_Sound(L, S.Edge_Sound, S.Edge_Sound_Id, {HX, HY}, nullptr);
      P->X = HX + Seg->Normal.X, P->Y = HY + Seg->Normal.Y;
      LD Sp = V * R;
      // The new speed is V * R, redrawn between the minimum and maximum when outside them: V 10
      // and R 0.5 give 5, kept with bounds 2 and 8.
      if (Sp < E.Bounce_Min_Speed || Sp > E.Bounce_Max_Speed)
        Sp = E.Bounce_Min_Speed + Random() * (LD(E.Bounce_Max_Speed) - E.Bounce_Min_Speed);
      // The negative scale reverses the velocity at the new speed; Leave_Edge then turns it off
      // the surface with a random spread.
      const LD Scale = V > 0 ? -Sp / V : 0;
      P->VX = static_cast<float>(P->VX * Scale), P->VY = static_cast<float>(P->VY * Scale);
      Leave_Edge(P->VX, P->VY, *Seg, Random());
      P->Bounces = Low_Byte_Sub(P->Bounces);
      P = P->Next;
      continue;
    }
    TWater* Water = nullptr;
    if (E.Water_Splash != 0 && L && L->Water_At(Water, NX, NY)) {
      // Spent, small or slow particles sink: a bubble, a random splash, then release. The others
      // skip off the surface.
      if (P->Bounces == 0 || P->Size <= 1.6f || P->VY <= 4) {
        Water->Add_Bubble(0, NX, NY, static_cast<float>(0.2L * P->VX),
                          static_cast<float>(0.3L * P->VY), 0);
        const LD Str = Random() * E.Water_Splash;
        if (Str > 0) Water->Splash(NX, static_cast<float>(Str));
        P = S.Release(P);
        continue;
      }
      if (!P->Water_Sound_Done)
        Play_Particle_Sound(L, S.Water_Sound, S.Water_Sound_Id, {P->X, P->Y}, nullptr);
      P->Water_Sound_Done = 1;
      Water->Add_Bubble(0, NX, NY, static_cast<float>(0.2L * P->VX),
                        static_cast<float>(0.4L * P->VY), 0);
      // A skipping drop takes a colour between the water's two line colours, is thrown back up at
      // 0.2 to 0.4 of its fall speed and shrinks by a tenth.
      P->Color = Random_Color_Between(Water->Line_Color, Water->Line_Color_2);
      const LD Str = Random() * E.Water_Splash;
      if (Str > 0) Water->Splash(NX, static_cast<float>(Str));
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
  Set_Err_Site(413014);
  // Drop emitters use the full player with fades, trackers and collisions; rain uses the simpler
  // one.
  if (Emiter->Is_Drops) Drops_Move(*this, Dt);
  else Rain_Move(*this, Dt);
}
