/*
 * Builds wind zones, derives their cone geometry from origin, target and spread, and keeps a
 * two-way link between a zone and one spline object. Recalculate must run after origin, target,
 * spread or Radial change, since range, limits and box depend on them.
 */
#include "world/Wind_u.h"

#include <algorithm>
#include <cmath>

#include "world/SplineObj_u.h"

TWind::TWind(TWorld_Level* Level_) : Level(Level_) { Set_Err_Site(444001); }

TWind* TWind::Create_Default(TWorld_Level* Level) {
  Set_Err_Site(444002);
  TWind* W = new TWind(Level);
  W->Origin = W->Start_Origin = {350, 700};
  W->Target = W->Start_Target = {590, 440};
  W->Power = 0.3f;
  // 70 degrees in radians, about 1.2217.
  W->Spread = static_cast<float>(70 * 3.14159265358979323846L / 180);
  W->Recalculate();
  return W;
}

TWind::~TWind() { Clear_Spline_Obj(); }

void TWind::Recalculate() {
  Set_Err_Site(444003);
  const long double PI = 3.14159265358979323846L;
  const long double DX = static_cast<long double>(Target.X) - Origin.X;
  const long double DY = static_cast<long double>(Target.Y) - Origin.Y;
  Range = static_cast<float>(std::sqrt(DX * DX + DY * DY));
  Direction = static_cast<float>(std::atan2(DY, DX));
  Half_Spread = static_cast<float>(static_cast<long double>(Spread) * 0.5L);
  // Brings an angle into [-PI, PI] with at most 101 turns each way; for example 3.0 + 0.61 = 3.61
  // becomes about -2.67.
  auto Wrap = [PI](long double A) {
    for (int I = 0; I < 101 && A < -PI; ++I) A += 2 * PI;
    for (int I = 0; I < 101 && A > PI; ++I) A -= 2 * PI;
    return static_cast<float>(A);
  };
  Low_Limit = Wrap(static_cast<long double>(Direction) - Half_Spread);
  High_Limit = Wrap(static_cast<long double>(Direction) + Half_Spread);
  Gust_Index = 0;
  Box = TFloatRect{Origin.X, Origin.Y, Origin.X, Origin.Y};
  auto Take = [&](long double A) {
    const float X = static_cast<float>(Origin.X + Range * std::cos(A));
    const float Y = static_cast<float>(Origin.Y + Range * std::sin(A));
    Box.X1 = std::min(Box.X1, X);
    Box.Y1 = std::min(Box.Y1, Y);
    Box.X2 = std::max(Box.X2, X);
    Box.Y2 = std::max(Box.Y2, Y);
  };
  // The box covers the arc's end points plus each axis extreme inside the cone; a radial zone
  // takes all four extremes, so its box is the full circle.
  if (Radial) {
    for (long double A : {PI, PI / 2, 0.0L, -PI / 2}) Take(A);
  } else {
    Take(Low_Limit);
    Take(High_Limit);
    for (long double A : {-PI, -PI / 2, 0.0L, PI / 2})
      if (In_Circular_Range(static_cast<float>(A), Low_Limit, High_Limit)) Take(A);
  }
}

void TWind::Set_Spline_Obj(TSplineObj* Obj) {
  Set_Err_Site(444004);
  if (Spline_Obj == Obj) return;
  Clear_Spline_Obj();
  Spline_Obj = Obj;
  if (Obj) {
    // Takes the object from any other wind so each spline object points back to one wind.
    if (Obj->Wind && Obj->Wind != this) Obj->Wind->Spline_Obj = nullptr;
    Obj->Wind = this;
  }
}

void TWind::Clear_Spline_Obj() {
  Set_Err_Site(444005);
  // The back-pointer is cleared only if it still names this wind.
  if (Spline_Obj && Spline_Obj->Wind == this) Spline_Obj->Wind = nullptr;
  Spline_Obj = nullptr;
}
