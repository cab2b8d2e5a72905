/*
 * Keeps object groups as lists of pointers into the level, one list per kind; a group never frees
 * what it lists. Adds skip duplicates, and removals may reorder a list. A boost brings its linked
 * spline object in and takes it out again. TMultiMultiSelection owns its groups and, when a level
 * object goes away, drops it from each group and frees the groups left empty.
 */
#include "world/ObjLib_u.h"

#include <algorithm>

#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"

namespace {

template <class T>
bool Add_Once(std::vector<T*>& List, T* Item) {
  // Null and an item already listed are both refused, so a repeated Add returns false and the list
  // stays free of duplicates.
  if (!Item || std::find(List.begin(), List.end(), Item) != List.end()) return false;
  List.push_back(Item);
  return true;
}

// Removes Item, the last entry moving into its place.
template <class T>
bool Remove_Swap(std::vector<T*>& List, const void* Item) {
  for (size_t I = 0; I < List.size(); ++I)
    if (List[I] == Item) {
      // With [A, B, C], removing A leaves [C, B], so list order is not kept.
      List[I] = List.back();
      List.pop_back();
      return true;
    }
  return false;
}

}  // namespace

TMultiSelection::TMultiSelection(TWorld_Level* Level_) : Level(Level_) {}

void TMultiSelection::Clear() {
  Sky = nullptr;
  Figures.clear();
  Spline_Objects.clear();
  Winds.clear();
  Waters.clear();
  Boosts.clear();
  Particle_Systems.clear();
}

bool TMultiSelection::Add(TVuxFigure* F) { return Add_Once(Figures, F); }
bool TMultiSelection::Add(TSplineObj* O) { return Add_Once(Spline_Objects, O); }
bool TMultiSelection::Add(TWind* W) { return Add_Once(Winds, W); }
bool TMultiSelection::Add(TWater* W) { return Add_Once(Waters, W); }
bool TMultiSelection::Add(TParticleSystem* P) { return Add_Once(Particle_Systems, P); }

bool TMultiSelection::Add(TBoost* B) {
  if (!Add_Once(Boosts, B)) return false;
  if (B->Spline_Obj) Add(B->Spline_Obj);
  return true;
}

bool TMultiSelection::Remove(const void* Object) {
  if (!Object) return false;
  for (TBoost* B : Boosts)
    if (B == Object) {
      Remove_Swap(Boosts, Object);
      // The linked spline object leaves too, even when it was also added on its own.
      if (B->Spline_Obj) Remove_Swap(Spline_Objects, B->Spline_Obj);
      return true;
    }
  // The search stops at the first list that held Object, so at most one entry is removed per call.
  return Remove_Swap(Figures, Object) || Remove_Swap(Spline_Objects, Object) ||
         Remove_Swap(Winds, Object) || Remove_Swap(Waters, Object) ||
         Remove_Swap(Particle_Systems, Object);
}

bool TMultiSelection::Contains(const void* Object) const {
  if (!Object) return false;
  auto In = [&](const auto& List) {
    for (const auto* Item : List)
      if (Item == Object) return true;
    return false;
  };
  return Object == Sky || In(Figures) || In(Spline_Objects) || In(Winds) || In(Waters) ||
         In(Boosts) || In(Particle_Systems);
}

bool TMultiSelection::Is_Empty() const {
  // A group holding only boosts without linked spline objects counts as empty, so Remove_Empty
  // frees it.
  return Figures.empty() && Spline_Objects.empty() && Winds.empty() && Waters.empty() &&
         Particle_Systems.empty();
}

TMultiMultiSelection::TMultiMultiSelection(TWorld_Level* Level_) : Level(Level_) {}
TMultiMultiSelection::~TMultiMultiSelection() = default;

void TMultiMultiSelection::Clear() { Groups.clear(); }

void TMultiMultiSelection::Object_Removed(const void* Object) {
  for (auto& G : Groups) G->Remove(Object);
  Remove_Empty();
}

void TMultiMultiSelection::Remove_Empty() {
  // remove_if keeps the surviving groups in their original order.
  Groups.erase(std::remove_if(Groups.begin(), Groups.end(),
                              [](const std::unique_ptr<TMultiSelection>& G) {
                                return G->Is_Empty();
                              }),
               Groups.end());
}
