#include "world/Wind_u.h"

#include <algorithm>
#include <cmath>

#include "world/SplineObj_u.h"

TWind::TWind(TLevel* Level_) : Level(Level_) {}

TWind* TWind::Create_Default(TLevel* Level) {
  TWind* W = new TWind(Level);
  W->Origin = W->Start_Origin = {350, 700};
  W->Target = W->Start_Target = {590, 440};
  W->Power = 0.3f;
  W->Spread = static_cast<float>(70 * 3.14159265358979323846L / 180);
  W->Recalculate();
  return W;
}

TWind::~TWind() { Clear_Spline_Obj(); }

void TWind::Recalculate() {
  const long double PI = 3.14159265358979323846L;
  const long double DX = static_cast<long double>(Target.X) - Origin.X;
  const long double DY = static_cast<long double>(Target.Y) - Origin.Y;
  Range = static_cast<float>(std::sqrt(DX * DX + DY * DY));
  Half_Spread = Spread / 2;
  Direction = static_cast<float>(std::atan2(DY, DX));
  auto Wrap = [PI](long double A) {
    while (A > PI) A -= 2 * PI;
    while (A < -PI) A += 2 * PI;
    return static_cast<float>(A);
  };
  Low_Limit = Wrap(static_cast<long double>(Direction) - Half_Spread);
  High_Limit = Wrap(static_cast<long double>(Direction) + Half_Spread);
}

void TWind::Set_Spline_Obj(TSplineObj* Obj) {
  if (Spline_Obj == Obj) return;
  Clear_Spline_Obj();
  Spline_Obj = Obj;
  if (Obj) {
    if (Obj->Wind && Obj->Wind != this) Obj->Wind->Spline_Obj = nullptr;
    Obj->Wind = this;
  }
}

void TWind::Clear_Spline_Obj() {
  if (Spline_Obj && Spline_Obj->Wind == this) Spline_Obj->Wind = nullptr;
  Spline_Obj = nullptr;
}
