/*
 * Defines boosts and the list that owns them: construction, linking a boost to the spline object
 * that shows it, and list upkeep such as adding, clearing, finding and unlinking. A boost and its
 * spline object point at each other, and Link/Unlink keep both sides in step. A list built for a
 * level also fills the default take-sound table. A list built for a figure holds the copies made
 * on a take.
 */
#include "world/Boosts_u.h"

#include <algorithm>

#include "world/SplineObj_u.h"

// The loader indexes this table at kind + 2; entry 2 is the name a new boost starts with.
const char* const Boost_Type_Names[28] = {
    "Untitled\\Zvoncoky.ogg", "FX\\openGate.ogg", "select type...", "Morpher", "Magic Power",
    "Scaler", "Vuxter Light", "Cat Walk", "Regenerator", "Graviter", "Diver", "Acid Coat",
    "Slower/Faster", "Magnetizer", "Buck", "Light-up Star", "Diamond", "Stopper",
    "Skid & Stick", "Rain & Wind", "Teleport", "Magic Gate", "Shard", "Secret",
    "Invisible boost", "Hiccup", "CheckPoint", "Trigger"};

TBoost::TBoost(TBoosts* Owner_) : Owner(Owner_), Type_Name(Boost_Type_Names[2]) {
  Set_Err_Site(404001);
}

// Clears the object's back pointer only if it still names this boost.
TBoost::~TBoost() { Unlink_Spline_Obj(); }

bool TBoost::Emitter_Boost_Centre(TFloatPoint& Centre) const {
  Set_Err_Site(404002);
  if (!Spline_Obj) return false;
  Centre = Spline_Obj->Meshes.Get_Centre();
  return true;
}

bool TBoost::Carrier_Shape_Visible() const { return Spline_Obj && Spline_Obj->Visible; }

TFloatRect TBoost::Carrier_Shape_Bounds() const {
  return Spline_Obj ? Spline_Obj->Meshes.Bounds : TFloatRect{};
}

// Any earlier link is dropped first, so the old object loses its back pointer. Show mode 0 also
// makes the object non-solid.
void TBoost::Link_Spline_Obj(TSplineObj* Obj) {
  Set_Err_Site(404003);
  if (Spline_Obj == Obj) return;
  Unlink_Spline_Obj();
  if (!Obj) return;
  Spline_Obj = Obj;
  Obj->Boost = this;
  if (Show_Mode == 0) Obj->Solid = 0;
}

void TBoost::Unlink_Spline_Obj() {
  Set_Err_Site(404004);
  // Another boost that has since taken the object keeps its link.
  if (Spline_Obj && Spline_Obj->Boost == this) Spline_Obj->Boost = nullptr;
  Spline_Obj = nullptr;
}

// Exactly one of the two owner flags is set.
TBoosts::TBoosts(TWorld_Level* Level_, bool Level_List) : Level(Level_) {
  Set_Err_Site(404005);
  Owner_Is_Level = Level_List ? 1 : 0;
  Owner_Is_Figure = Level_List ? 0 : 1;
  if (Level_List) Init_Default_Sounds();
}

TBoosts::~TBoosts() { Clear(); }

void TBoosts::Init_Default_Sounds() {
  Set_Err_Site(404006);
  // Indexed by kind; entries 0, 19 and 22 are empty, so those kinds have no default sound.
  static const char* const Names[25] = {
      "", "Boosts\\Morpher.ogg", "Boosts\\MagicPower.ogg", "Boosts\\Scaler_up.ogg",
      "Boosts\\Toadstool.ogg", "Boosts\\CatWalk.ogg", "Boosts\\Regenerator.ogg",
      "Boosts\\Graviter.ogg", "Boosts\\BlornyMorpher.ogg", "Boosts\\Turbo.ogg",
      "Boosts\\SlowFast_fast.ogg", "Boosts\\Magnetizer.ogg", "Boosts\\Buck.ogg",
      "Boosts\\StarTake.ogg", "Boosts\\Diamant.ogg", "Boosts\\Stopper.ogg",
      "Boosts\\SkidNStick.ogg", "Boosts\\RainNWind.ogg", "Boosts\\Teleporter.ogg", "",
      "Boosts\\Shard.ogg", "Boosts\\Secret.ogg", "", "Boosts\\Hiccup.ogg",
      "Boosts\\CheckPoint.ogg"};
  for (int I = 0; I < 25; ++I) Default_Sounds[I] = Names[I];
}

TBoost* TBoosts::Add() {
  Set_Err_Site(404007);
  Items.push_back(std::make_unique<TBoost>(this));
  // Each add also makes the new boost the selected one.
  Selected = Items.back().get();
  Selected_Index = Count() - 1;
  return Selected;
}

void TBoosts::Clear() {
  Set_Err_Site(404008);
  while (!Items.empty()) Items.pop_back();
  Selected = nullptr;
  Selected_Index = -1;
}

int32_t TBoosts::Index_Of(const TBoost* B) const {
  Set_Err_Site(404009);
  for (int32_t I = 0; I < Count(); ++I)
    if (Items[I].get() == B) return I;
  return -1;
}

// B must still be in the list; otherwise Index is -1 and only the Paired and Source pointers are
// cleared. The first link to B is replaced by the last link, and higher indices shift down one.
// For example, links {2,5,7} with B at 5 become {2,6}.
void TBoosts::Remove_Links_To(const TBoost* B) {
  Set_Err_Site(404010);
  const int32_t Index = Index_Of(B);
  for (auto& I : Items) {
    if (Index >= 0 && I.get() != B) {
      auto It = std::find(I->Links.begin(), I->Links.end(), Index);
      if (It != I->Links.end()) {
        *It = I->Links.back();
        I->Links.pop_back();
      }
      for (int32_t& L : I->Links)
        if (L > Index) --L;
    }
    if (I->Paired == B) I->Paired = nullptr;
    if (I->Source == B) I->Source = nullptr;
  }
}

// Nulls each cross pointer on the boost side only, so spline objects keep their Boost pointers and
// the destructor's unlink then does nothing.
void TBoosts::Forget_Links() {
  Set_Err_Site(404011);
  for (auto& I : Items) {
    I->Spline_Obj = nullptr;
    I->Light = nullptr;
    I->Emitter = nullptr;
    I->Paired = nullptr;
    I->Source = nullptr;
  }
}
