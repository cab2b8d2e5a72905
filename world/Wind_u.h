// Wind and magnet zones: a cone or radial zone from an origin towards a target that pushes
// figure points, raises waves and blows particles; switched by scanners, quests, animations or
// boosts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Declars.h"
#include "core/My_Geometry.h"

class TWorld_Level;
class TVuxter;
class TWater;
class TBoost;
class TSplineObj;
class TMultiSelection;
class TMassFileStream;

// 64 gust factors (0 to 44.985) built at start-up from seed 100.
extern float Wind_Gusts[64];
// Fills the table from seed 100; the generator is left as it was found.
void Build_Wind_Gusts(float (&Table)[64]);

class TWind {
 public:
  explicit TWind(TWorld_Level* Level);
  // Origin (350, 700), target (590, 440), power 0.3, spread 70 degrees.
  static TWind* Create_Default(TWorld_Level* Level);
  ~TWind();

  TWorld_Level* Level = nullptr;
  uint8_t Follows_Player = 0, Carry_Switch = 0;
  TFloatPoint Start_Origin, Start_Target, Origin, Target;
  float Range = 0, Min_Distance = 0, Friction = 0, Spread = 0, Half_Spread = 0, Power = 0;
  uint8_t Radial = 0, Starts_On = 1, Active = 1;
  std::string Quest_Name;
  uint8_t Quest_Switch = 0;
  uint8_t Pushes_Particles = 0, Pushes_Figures = 1;
  uint8_t Scanner = 0, Whole_Figure = 0;
  int32_t On_Delay = 0, Off_Delay = 0;
  int32_t Layer = 0;
  float Direction = 0, Low_Limit = 0, High_Limit = 0;
  TFloatRect Box;
  TSplineObj* Spline_Obj = nullptr;
  uint8_t Anim_Switch = 0;
  std::string Anim_Name;
  int32_t Anim_From = 0, Anim_To = 0;
  uint8_t Boost_Switch = 0;
  uint8_t Detected = 0;
  int32_t On_Count = 0, Off_Count = 0;
  int32_t Gust_Index = 0;

  // One wind record; Group is the object group being filled from a library file, or nullptr
  // (a link index then names a spline object of the level).
  void Load_From_Stream(TMassFileStream& S, TMultiSelection* Group);
  // Range, direction and the cone limits from origin, target and spread.
  void Recalculate();
  // Two-way link with a spline object.
  void Set_Spline_Obj(TSplineObj* Obj);
  void Clear_Spline_Obj();
  void Clear_Refs() { Spline_Obj = nullptr; }

  // Force on a point; false outside the zone or when it is too weak to count.
  bool Force_At(const TFloatPoint& P, TFloatPoint& Force) const;
  bool Contains(const TFloatPoint& P) const;
  // Cone share of an angle inside the cone: a triangle peaking at 0.5.
  float Profile(float Angle) const;
  void Apply_To_Vuxter(TVuxter& Figure);
  // Waters 0..High_Index: cone zones with non-negative power raise waves.
  void Apply_To_Water(TWater* const* Waters, int32_t High_Index);
  // Live particles linked from First (X, Y, VX, VY, Next).
  template <class TP>
  void Apply_To_Particles(TP* First, float Factor);
  template <class TP>
  void Apply_To_Particles_Gusty(TP* First, const TFloatRect& Rect, float Factor);
  // The particle step of a zone (odd ticks): pushes the live particles of the level's placed
  // systems that take wind; a zone that follows the player only those that follow wind, gusty
  // ones by gusts within their area; others those not held to another linked zone.
  void Push_Particles();
  void Follow_Vuxter();
  void Move_By(float DX, float DY);
  void Update_State();
  void Restart();
  TBoost* Linked_Boost() const;
  bool Linked_To_Gate_Or_Teleport() const;

 private:
  float Next_Gust() {
    Set_Err_Site(444006);
    const float G = Wind_Gusts[Gust_Index];
    if (++Gust_Index >= 64) Gust_Index = 0;
    return G;
  }
};

template <class TP>
void TWind::Apply_To_Particles(TP* First, float Factor) {
  Set_Err_Site(444007);
  if (!Active) return;
  const long double M = static_cast<long double>(Factor) * 4;
  TFloatPoint F;
  for (TP* P = First; P; P = P->Next)
    if (Point_In_Rect_XY(Box, P->X, P->Y) && Force_At({P->X, P->Y}, F)) {
      P->VX = static_cast<float>(P->VX + F.X * M);
      P->VY = static_cast<float>(P->VY + F.Y * M);
    }
}

template <class TP>
void TWind::Apply_To_Particles_Gusty(TP* First, const TFloatRect& Rect, float Factor) {
  Set_Err_Site(444008);
  if (!Active) return;
  const long double F4 = static_cast<long double>(Factor) * 4;
  TFloatPoint F;
  for (TP* P = First; P; P = P->Next) {
    if (!(P->X <= Rect.X1 || P->X >= Rect.X2 || P->Y <= Rect.Y1 || P->Y >= Rect.Y2)) continue;
    if (!Point_In_Rect_XY(Box, P->X, P->Y) || !Force_At({P->X, P->Y}, F)) continue;
    const long double M = F4 * 0.7L + (F4 / 45 * 0.3L) * Next_Gust();
    P->VX = static_cast<float>(P->VX + F.X * M);
    P->VY = static_cast<float>(P->VY + F.Y * M);
  }
}
