/*
 * Builds particle systems and their emitters as data: construction, colour ramps, two-way links to
 * spline objects and boosts, copying drops settings from a template, and the manager that owns a
 * level's systems. The manager owns each system through a unique_ptr and each system owns its one
 * emitter the same way, so Remove and Clear destroy both. Destroying an emitter unlinks it from
 * its spline object and boost. Clear_Refs only nulls those pointers, so a later destruction no
 * longer reaches the linked objects.
 */
#include "world/Particles_u.h"

#include <algorithm>

#include "render/Layers_u.h"
#include "render/Materials_u.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

TParticleSystem_Emiter::TParticleSystem_Emiter(TParticleSystem* System_, bool Drops)
    : System(System_), Is_Drops(Drops) {
  Set_Err_Site(415001);
  // Drops emitters get damping 1, edge collisions and wind following; rain emitters keep the
  // header defaults.
  if (Drops) {
    Damping = 1.0f;
    Collide_Edges = 1;
    Follow_Wind = 1;
  }
}

TParticleSystem_Emiter::~TParticleSystem_Emiter() {
  Unlink_Spline_Obj();
  Unlink_Boost();
}

namespace {
// Shift 24 gives alpha, 16 red, 8 green, 0 blue; for example Channel(0xFF3264FF, 16) is 0x32,
// which is 50.
int32_t Channel(TColor C, int Shift) { return static_cast<int32_t>((C >> Shift) & 0xFF); }
}  // namespace

void TParticleSystem_Emiter::Set_Start_Color(TColor C) {
  Set_Err_Site(415002);
  Start_Color = C;
  Color = C;
  // Recomputes the deltas against the new start with the old end colour, so they never stay stale.
  Set_End_Color(End_Color);
}

void TParticleSystem_Emiter::Set_End_Color(TColor C) {
  Set_Err_Site(415003);
  End_Color = C;
  // Each delta is end minus start, from -255 to 255. Start 0xFF323232 and end 0xFF969696 give 100
  // for each colour channel and 0 for alpha.
  Delta_R = Channel(End_Color, 16) - Channel(Start_Color, 16);
  Delta_G = Channel(End_Color, 8) - Channel(Start_Color, 8);
  Delta_B = Channel(End_Color, 0) - Channel(Start_Color, 0);
  Delta_A = Channel(End_Color, 24) - Channel(Start_Color, 24);
}

void TParticleSystem_Emiter::Link_Spline_Obj(TSplineObj* Obj) {
  Set_Err_Site(415004);
  // Relinking the same object does nothing, which avoids a remove and re-add.
  if (Spline_Obj == Obj) return;
  Unlink_Spline_Obj();
  if (!Obj) return;
  Spline_Obj = Obj;
  // The find keeps the object's emitter list free of duplicates.
  if (std::find(Obj->Emiters.begin(), Obj->Emiters.end(), this) == Obj->Emiters.end())
    Obj->Emiters.push_back(this);
}

void TParticleSystem_Emiter::Unlink_Spline_Obj() {
  Set_Err_Site(415005);
  if (Spline_Obj) Spline_Obj->Remove_Emiter(this);
  Spline_Obj = nullptr;
}

void TParticleSystem_Emiter::Link_Boost(TBoost* B) {
  Set_Err_Site(415006);
  if (Boost == B) return;
  Unlink_Boost();
  if (!B) return;
  Boost = B;
  // The boost's back pointer makes the link two-way.
  B->Emitter = this;
}

void TParticleSystem_Emiter::Unlink_Boost() {
  Set_Err_Site(415007);
  // The back pointer is cleared only while it still names this emitter, so a boost taken over by
  // another emitter keeps that link.
  if (Boost && Boost->Emitter == this) Boost->Emitter = nullptr;
  Boost = nullptr;
}

void TParticleSystem_Emiter::Clear_Refs() {
  Set_Err_Site(415008);
  Spline_Obj = nullptr;
  Boost = nullptr;
  Wind = nullptr;
  Vuxter = nullptr;
  Water = nullptr;
}

TParticleSystem::TParticleSystem(TWorld_Level* Level_, int32_t Capacity_, bool Drops)
    : Level(Level_), Capacity(Capacity_), Max_Count(Capacity_),
      Emiter(std::make_unique<TParticleSystem_Emiter>(this, Drops)) {
  Set_Err_Site(415009);
  // Capacity and Max_Count both start at Capacity_; Set_Capacity sizes the pool.
  Set_Capacity(Capacity_);
  // Without a material manager both materials stay null, which Clone_From checks for.
  if (Level && Level->Get_Materials()) {
    Material = Level->Get_Materials()->New_Material();
    Draw_Material = Level->Get_Materials()->New_Material();
    Draw_Material->Copy_From(&Level->Get_Materials()->Builtin_1);
  }
}

TParticleSystem::~TParticleSystem() = default;

void TParticleSystem::Set_Layer(int32_t Key) {
  Set_Err_Site(415010);
  Layer = Key;
  // Only a depth of exactly 1.0 counts as the main layer; an unknown key leaves the flag as it
  // was.
  if (Level && Level->Get_Layers() && Level->Get_Layers()->Get_Layer(Key))
    On_Main_Layer = Level->Get_Layers()->Get_Layer(Key)->Depth == 1.0f ? 1 : 0;
}

void TParticleSystem::Clone_From(const TParticleSystem* T) {
  Set_Err_Site(415011);
  if (!T || !T->Emiter->Is_Drops || !Emiter->Is_Drops) return;
  Texture_Name = T->Texture_Name;
  if (Draw_Material && T->Draw_Material) *Draw_Material = *T->Draw_Material;
  Gravity = T->Gravity;
  Wind_Factor = T->Wind_Factor;
  Edge_Sound = T->Edge_Sound;
  Water_Sound = T->Water_Sound;
  Figure_Sound = T->Figure_Sound;
  Name = T->Name;
  Quest_Name = T->Quest_Name;
  Text = T->Text;
  Text_Extra = T->Text_Extra;
  Text_Color = T->Text_Color;
  Text_On = T->Text_On;
  Gusty = T->Gusty;
  std::copy(T->Area, T->Area + 4, Area);
  Extra_C = T->Extra_C;
  // Every emitter setting the drops record holds, keeping this emitter's links, position and
  // emission state.
  TParticleSystem_Emiter& E = *Emiter;
  const TParticleSystem_Emiter& S = *T->Emiter;
  const TFloatPoint Position = E.Position;
  const int32_t Next_Emission = E.Next_Emission, Cycle_Length = E.Cycle_Length;
  const uint8_t Edges_Active = E.Edges_Active;
  TBoost* Boost = E.Boost;
  TWind* Wind = E.Wind;
  TVuxter* Vuxter = E.Vuxter;
  TSplineObj* Obj = E.Spline_Obj;
  TParticleSystem* Source = E.Source_System;
  // Copy assignment also overwrites System, so it is pointed back here along with the saved links
  // and state.
  E = S;
  E.System = this;
  E.Position = Position;
  E.Next_Emission = Next_Emission;
  E.Cycle_Length = Cycle_Length;
  E.Edges_Active = Edges_Active;
  E.Boost = Boost;
  E.Wind = Wind;
  E.Vuxter = Vuxter;
  E.Spline_Obj = Obj;
  E.Source_System = Source;
}

TParticleSystem_Manager::TParticleSystem_Manager(TWorld_Level* Level_) : Level(Level_) {
  Set_Err_Site(415012);
}
TParticleSystem_Manager::~TParticleSystem_Manager() { Clear(); }

TParticleSystem* TParticleSystem_Manager::New_Rain(int32_t Capacity) {
  Set_Err_Site(415013);
  Systems.push_back(std::make_unique<TParticleSystem>(Level, Capacity, false));
  TParticleSystem* P = Systems.back().get();
  P->Texture_Name = "Effects\\RainDrop.png";
  return P;
}

TParticleSystem* TParticleSystem_Manager::New_Drops(const TParticleSystem* Template) {
  Set_Err_Site(415014);
  // Drops pools are fixed at 1024. The defaults are set before Clone_From, so a null or non-drops
  // template leaves them in place.
  Systems.push_back(std::make_unique<TParticleSystem>(Level, 1024, true));
  TParticleSystem* P = Systems.back().get();
  P->On_Main_Layer = 1;
  P->Layer = 0;
  TParticleSystem_Emiter& E = *P->Emiter;
  E.Interval = -1;
  E.Random_Interval = 50;
  if (Level) E.Position = Level->Get_Camera();
  E.Direction = {7.0f, 2.0f};
  E.Set_Start_Color(Make_Color(50, 50, 255, 255));
  E.Set_End_Color(Make_Color(150, 150, 255, 255));
  E.Size_Min = 4.0f;
  E.Size_Max = 8.0f;
  E.Angle_Spread = 0.5f;
  E.Damage = 0;
  E.Bounces = 2;
  E.Bounce_Loss = 0.6f;
  E.Impact = 0.001f;
  E.Collide_Chance = 0;
  E.Bounce_Min_Speed = 0;
  E.Bounce_Max_Speed = 30.0f;
  E.Water_Splash = 10.0f;
  P->Clone_From(Template);
  return P;
}

bool TParticleSystem_Manager::Remove(TParticleSystem* System) {
  Set_Err_Site(415015);
  for (size_t I = 0; I < Systems.size(); ++I)
    if (Systems[I].get() == System) {
      // Erasing destroys the system and its emitter, whose destructor unlinks it.
      Systems.erase(Systems.begin() + static_cast<std::ptrdiff_t>(I));
      return true;
    }
  return false;
}

void TParticleSystem_Manager::Clear() {
  Set_Err_Site(415016);
  while (!Systems.empty()) Systems.pop_back();
}

void TParticleSystem_Manager::Clear_Refs() {
  Set_Err_Site(415017);
  for (auto& S : Systems) S->Clear_Refs();
}
