#include "world/SplineObj_u.h"

#include <algorithm>

#include "world/Particles_u.h"
#include "world/SplineAnim_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

// A straight cubic from A to B whose handles are a third of the edge.
TSpline Straight(float AX, float AY, float BX, float BY) {
  Set_Err_Site(426001);
  TSpline S;
  S.P0 = {AX, AY};
  S.P1 = {BX, BY};
  S.T0 = {(BX - AX) / 3.0f, (BY - AY) / 3.0f};
  S.T1 = {(AX - BX) / 3.0f, (AY - BY) / 3.0f};
  return S;
}

}  // namespace

TSplineObj::TSplineObj(TWorld_Level* Level_)
    : Level(Level_), Meshes(this, Level_Of(Level_)), Sidewalk(this, Level_Of(Level_)) {
  Set_Err_Site(426002);
  Set_Colors_Whole();  // a mesh-file object until made UNI-style
  Splines[0] = Straight(0, 0, 100, 0);
  Splines[1] = Straight(100, 0, 100, 200);
  Splines[2] = Straight(100, 200, 0, 200);
  Splines[3] = Straight(0, 200, 0, 0);
}

TSplineObj::~TSplineObj() {
  // The linked objects forget this one; its boost link is the boost's business.
  if (Spline_Anim) Spline_Anim->Clear_Ref();
  Spline_Anim = nullptr;
  for (TParticleSystem_Emiter* E : Emiters) E->Spline_Obj = nullptr;
  Emiters.clear();
  if (Wind) Wind->Spline_Obj = nullptr;
  Wind = nullptr;
  Clear_Frame_Anim();
}

void TSplineObj::Clear_Refs() {
  Set_Err_Site(426003);
  Wind = nullptr;
  Frame_Anim = nullptr;
  Boost = nullptr;
  Spline_Anim = nullptr;
  Emiters.clear();
}

void TSplineObj::Remove_Emiter(TParticleSystem_Emiter* E) {
  Set_Err_Site(426004);
  auto It = std::find(Emiters.begin(), Emiters.end(), E);
  if (It != Emiters.end()) Emiters.erase(It);
}
