// A spline object's links to its frame animation and the firing of its emitters.
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

void TSplineObj::Fire_Emiters(const std::function<bool(const TParticleSystem_Emiter&)>& Which) {
  Set_Err_Site(423001);
  // A reset may relink emitters: walk a copy of the list.
  for (TParticleSystem_Emiter* E : std::vector<TParticleSystem_Emiter*>(Emiters))
    if (E && Which(*E)) E->Reset(false);  // a drops emitter fires its burst
}

void TSplineObj::Fire_Anim_Start_Emiters() {
  Fire_Emiters([](const TParticleSystem_Emiter& E) { return E.While_Animated != 0; });
}

void TSplineObj::Fire_Boost_Event_Emiters() {
  // The emitter's extra boost rule: it reacts to the boost's own state changes.
  Fire_Emiters([](const TParticleSystem_Emiter& E) { return E.Extra_Rule != 0; });
}

void TSplineObj::Set_Frame_Anim(TFrmAnim* Anim) {
  Set_Err_Site(423002);
  if (Anim == Frame_Anim) return;
  if (Frame_Anim) Clear_Frame_Anim();
  Frame_Anim = Anim;
  if (Anim) Anim->Attach_To_Spline_Obj(this);
}

void TSplineObj::Clear_Frame_Anim() {
  Set_Err_Site(423003);
  TFrmAnim* Anim = Frame_Anim;
  if (!Anim) return;
  Frame_Anim = nullptr;
  if (!Meshes.Is_Empty() && Meshes.Meshes[0]->Anim == Anim) Meshes.Meshes[0]->Set_Anim(nullptr);
  Anim->Detach();
}

void TSplineObj::Notify_Quests_Removed() {
  Set_Err_Site(423004);
  if (Level && Level->Get_Quests())
    Level->Get_Quests()->Object_Removed(Level->Index_Of_Spline_Object(this));
}
