// What a zone does: forces on figure points, waves on waters, its own switching and restart.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

using LD = long double;
constexpr int32_t Boost_Teleport = 18, Boost_Magic_Gate = 19;

}  // namespace

float Wind_Gusts[64];

// The gust table comes from the fixed seed 100, so it is identical every run. The saved seed is
// restored afterwards so the run's own random sequence is not shifted.
void Build_Wind_Gusts(float (&Table)[64]) {
  Set_Err_Site(442001);
  const uint32_t Saved = RandSeed;
  RandSeed = 100;
  for (float& G : Table) G = static_cast<float>(Random(3000) * 0.015L);
  RandSeed = Saved;
}

static const bool Gusts_Built = (Build_Wind_Gusts(Wind_Gusts), true);

float TWind::Profile(float A) const {
  Set_Err_Site(442002);
  // H is the angle's distance from the low limit as a share of Spread, and the result peaks in the
  // middle. With Low_Limit 0.2 and Spread 0.4, A = 0.4 gives 0.5, and 0.3 or 0.5 give 0.25.
  const LD H = std::fabs(std::fabs(LD(A)) - std::fabs(LD(Low_Limit))) / Spread;
  return static_cast<float>(H <= 0.5L ? H : 1 - H);
}

bool TWind::Force_At(const TFloatPoint& P, TFloatPoint& Force) const {
  Set_Err_Site(442003);
  if (!Point_In_Rect(P, Box)) return false;
  const LD DX = LD(P.X) - Origin.X, DY = LD(P.Y) - Origin.Y;
  const LD D = std::sqrt(DX * DX + DY * DY);
  if (D < Min_Distance || D > Range) return false;
  // Distance is taken as at least 1, so a point on the origin divides by 1 and gets a zero
  // direction.
  const LD C = std::max(D, 1.0L);
  const LD UX = DX / C, UY = DY / C;
  LD H;
  if (Radial) {
    // Radial strength is Power over distance, held within ±5; for example, Power 10 at distance 7
    // gives about 1.43.
    H = Power / C;
    if (std::fabs(H) < 0.001L) return false;
    H = std::clamp(H, -5.0L, 5.0L);
  } else {
    // A cone without opening pushes nothing (its profile would divide by zero).
    if (!(Spread > 0)) return false;
    const float A = static_cast<float>(std::atan2(DY, DX));
    if (!In_Circular_Range(A, Low_Limit, High_Limit)) return false;
    // A cone adds 3 to the distance, so Power 10 at distance 7 gives 1, which is then multiplied
    // by the profile.
    const LD E = Power / (C + 3);
    if (std::fabs(E) < 0.001L) return false;
    H = E * Profile(A);
  }
  Force = {static_cast<float>(UX * H), static_cast<float>(UY * H)};
  return true;
}

bool TWind::Contains(const TFloatPoint& P) const {
  Set_Err_Site(442004);
  if (!Point_In_Rect(P, Box)) return false;
  const LD DX = LD(P.X) - Origin.X, DY = LD(P.Y) - Origin.Y;
  // Here the distance is raised to 1 before the range test, so a point on the origin passes a
  // Min_Distance of up to 1.
  const LD D = std::max(std::sqrt(DX * DX + DY * DY), 1.0L);
  if (D < Min_Distance || D > Range) return false;
  if (Radial) return true;
  if (!(Spread > 0)) return false;
  return In_Circular_Range(static_cast<float>(std::atan2(DY, DX)), Low_Limit, High_Limit);
}

TBoost* TWind::Linked_Boost() const { return Spline_Obj ? Spline_Obj->Boost : nullptr; }

bool TWind::Linked_To_Gate_Or_Teleport() const {
  Set_Err_Site(442005);
  const TBoost* B = Linked_Boost();
  return B && (B->Boost_Type == Boost_Teleport || B->Boost_Type == Boost_Magic_Gate);
}

void TWind::Apply_To_Vuxter(TVuxter& F) {
  Set_Err_Site(442006);
  if (!Pushes_Figures) return;
  if (!Follows_Player && !F.Is_Player && F.Ignores_Winds) return;
  if (F.Dead || F.Teleporting) return;
  // A zone tied to a teleport boost pushes figures other than the player only while the boost is
  // visible and one of its parameter bytes is nonzero.
  if (const TBoost* B = Linked_Boost())
    if (B->Boost_Type == Boost_Teleport && !F.Is_Player && (!B->Visible || !B->Params.Bytes[13]))
      return;
  if (Follows_Player) {
    const TVuxter* P = Level ? Level->Player() : nullptr;
    // A zone that follows the player pushes only other figures on the player's team, or any
    // non-player figure when there is no player.
    if (F.Is_Player || (P && F.Team != P->Team)) return;
  }
  if (!F.Is_Player && F.Morph_Ticks > 0) return;
  if (!Active || !Rects_Overlap(F.Bounds, Box)) return;
  TFloatPoint Fo;
  bool Pushed = false;
  // A cone pushes each point outside water by the force at that point. A radial zone takes one
  // force at the centre and gives it to every point alike.
  if (!Radial) {
    for (TVuxterVertex& V : F.Points)
      if (!V.In_Water && Force_At({V.X, V.Y}, Fo)) {
        V.Vel_X = static_cast<float>(LD(V.Vel_X) + Fo.X);
        V.Vel_Y = static_cast<float>(LD(V.Vel_Y) + Fo.Y);
        Pushed = true;
      }
  } else if (Force_At(F.Centre, Fo)) {
    // The centre velocity is damped by Friction, or by 0.05 for a zone tied to a gate or teleport.
    // For example, force 1 with centre speed 4 leaves 0.8.
    const LD K = Friction != 0 ? LD(Friction) : Linked_To_Gate_Or_Teleport() ? 0.05L : 0.0L;
    const LD AX = Fo.X - F.Centre_Vel.X * K, AY = Fo.Y - F.Centre_Vel.Y * K;
    for (TVuxterVertex& V : F.Points) {
      V.Vel_X = static_cast<float>(V.Vel_X + AX);
      V.Vel_Y = static_cast<float>(V.Vel_Y + AY);
    }
    Pushed = true;
  }
  if (Pushed && Follows_Player) F.Blown_By_Player = 1;
}

void TWind::Apply_To_Water(TWater* const* Waters, int32_t High_Index) {
  Set_Err_Site(442007);
  if (Radial || Power < 0 || !(Spread > 0) || !Waters) return;
  for (int32_t I = 0; I <= High_Index; ++I) {
    TWater* W = Waters[I];
    // A water without a mesh ends the scan: the waters after it get no waves from this zone.
    if (!W || W->Mesh.Vertex_Count <= 0) break;
    if (!Rects_Overlap(W->Bounds, Box)) continue;
    for (TSurfaceColumn& C : W->Columns) {
      if (!C.Vertex) continue;
      const LD DY = LD(C.Vertex->Y) - Origin.Y;
      // Only columns at or past the origin in Y take waves, and the impulse scales with the Y
      // share of the distance.
      if (DY < 0) continue;
      const LD DX = LD(C.Vertex->X) - Origin.X;
      const float A = static_cast<float>(std::atan2(DY, DX));
      if (!In_Circular_Range(A, Low_Limit, High_Limit)) continue;
      const LD D = std::sqrt(DX * DX + DY * DY);
      if (D < Min_Distance || D > Range) continue;
      // B falls with distance: with Range 100, distance 48 gives 1 and distance 98 gives 0, which
      // is skipped.
      const LD B = Range / (D + 2) - 1;
      if (B < 0.01L) continue;
      // A column at the origin itself has no direction from it; distance is taken as at least 1.
      C.Velocity = static_cast<float>(C.Velocity +
                                      Next_Gust() * (DY / std::max(D, 1.0L)) * B * Profile(A));
    }
  }
}

void TWind::Follow_Vuxter() {
  Set_Err_Site(442008);
  Detected = 0;
  if (!Active || !Follows_Player || !Level) return;
  // The zone moves by the gap from its origin to the player's centre, so the origin lands on that
  // centre and Target keeps its offset.
  if (const TVuxter* P = Level->Player())
    Move_By(static_cast<float>(LD(P->Centre.X) - Origin.X),
            static_cast<float>(LD(P->Centre.Y) - Origin.Y));
}

void TWind::Move_By(float DX, float DY) {
  Set_Err_Site(442009);
  Origin.X = static_cast<float>(LD(Origin.X) + DX);
  Origin.Y = static_cast<float>(LD(Origin.Y) + DY);
  Target.X = static_cast<float>(LD(Target.X) + DX);
  Target.Y = static_cast<float>(LD(Target.Y) + DY);
  Recalculate();
}

void TWind::Update_State() {
  Set_Err_Site(442010);
  // The switches are tested in this order and each applicable one sets Active outright, so the
  // last one that applies wins.
  if (Quest_Switch) Active = 1;
  if (Scanner) {
    const TVuxter* P = Level ? Level->Player() : nullptr;
    if (P) {
      if (!Whole_Figure) {
        for (const TVuxterVertex& V : P->Points)
          if (Contains({V.X, V.Y})) {
            Detected = 1;
            break;
          }
      } else {
        bool All = !P->Points.empty();
        for (const TVuxterVertex& V : P->Points)
          if (!Contains({V.X, V.Y})) {
            All = false;
            break;
          }
        Detected = All ? 1 : 0;
      }
    }
    bool On;
    // While detected, the zone turns on once On_Count reaches On_Delay, so with 3 it is on from
    // the third tick. When detection stops after any counted tick, the zone stays on until
    // Off_Count reaches Off_Delay, so with 2 it is on for one more tick, and then both counts
    // clear.
    if (Detected) {
      Off_Count = 0;
      ++On_Count;
      On = On_Count >= On_Delay;
      if (On) On_Count = On_Delay;
    } else if (On_Count <= 0) {
      On = false;
    } else {
      ++Off_Count;
      On = Off_Count < Off_Delay;
      if (!On) {
        Off_Count = Off_Delay;
        On_Count = 0;
      }
    }
    Active = On ? 1 : 0;
  }
  const TBoost* B = Linked_Boost();
  if (Boost_Switch && B)
    Active = (B->Visible && (B->Boost_Type != Boost_Magic_Gate || B->Params.Bytes[1])) ? 1 : 0;
  if (Anim_Switch && Spline_Obj) {
    // On while the object plays the named animation within the frame range.
    const TFrmAnim* A = Spline_Obj->Frame_Anim;
    bool On = A && A->Playing;
    if (On) {
      auto Up = [](std::string S) {
        for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
        return S;
      };
      On = Up(A->Name) == Up(Anim_Name) && A->Frame >= Anim_From && A->Frame <= Anim_To;
    }
    Active = On ? 1 : 0;
  }
  if (Carry_Switch && B) {
    const TVuxter* P = Level ? Level->Player() : nullptr;
    Active = (P && P->Boosts && P->Boosts->Holds_Copy_Of(B)) ? 1 : 0;
  }
}

void TWind::Push_Particles() {
  Set_Err_Site(442012);
  if (!Level) return;
  for (TParticleSystem* P : Level->Get_Particle_Systems()) {
    if (!P || !P->Emiter || P->Wind_Factor == 0) continue;
    const TParticleSystem_Emiter& E = *P->Emiter;
    // Emitters bound to one zone ignore all other zones, except a zone that follows the player.
    // Such a zone reaches only emitters that follow wind, and it reaches the gusty ones within
    // their own area.
    if (E.Only_Linked_Wind && E.Wind != this && !Follows_Player) continue;
    if (Follows_Player) {
      if (!E.Follow_Wind) continue;
      if (P->Gusty) {
        const TFloatRect Area{P->Area[0], P->Area[1], P->Area[2], P->Area[3]};
        Apply_To_Particles_Gusty(P->Live_List, Area, P->Wind_Factor);
        continue;
      }
    }
    Apply_To_Particles(P->Live_List, P->Wind_Factor);
  }
}

void TWind::Restart() {
  Set_Err_Site(442011);
  Detected = 0;
  // The scanner counts afresh, as after loading: a restart after a death starts a new recording,
  // which plays back from a freshly loaded level.
  On_Count = Off_Count = 0;
  Active = Starts_On;
  Origin = Start_Origin;
  Target = Start_Target;
  Quest_Switch = 0;
  Recalculate();
}
