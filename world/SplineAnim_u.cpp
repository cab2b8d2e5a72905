#include "world/SplineAnim_u.h"

#include "world/SplineObj_u.h"

TSplineAnim::TSplineAnim(TSplineAnimMan* Manager_) : Manager(Manager_) {}

TSplineAnim::~TSplineAnim() {
  // The object keeps its shape as it was; it only stops being driven.
  if (Spline_Obj && Spline_Obj->Spline_Anim == this) {
    Spline_Obj->Spline_Anim = nullptr;
    Spline_Obj->Solid = 1;
  }
  Spline_Obj = nullptr;
}

void TSplineAnim::Link_Spline_Obj(TSplineObj* Obj) {
  if (!Obj) return;
  Spline_Obj = Obj;
  Obj->Spline_Anim = this;
  Obj->Solid = 0;
}

void TSplineAnim::Unlink_Spline_Obj() {
  if (!Spline_Obj) return;
  Spline_Obj->Spline_Anim = nullptr;
  Spline_Obj->Solid = 1;
  Spline_Obj = nullptr;
}

TSplineAnimMan::TSplineAnimMan(TLevel* Level_) : Level(Level_) {}
TSplineAnimMan::~TSplineAnimMan() = default;

TSplineAnim* TSplineAnimMan::Add(const TSplineAnim*) {
  Animations.push_back(std::make_unique<TSplineAnim>(this));
  Selected = Animations.back().get();
  Selected_Index = Count() - 1;
  return Selected;
}

void TSplineAnimMan::Clear() {
  Animations.clear();
  Selected = nullptr;
  Selected_Index = -1;
}

void TSplineAnimMan::Forget_Objects() {
  for (auto& A : Animations) A->Clear_Ref();
}
