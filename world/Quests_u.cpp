/*
 * Builds and keeps the quest list. Add creates a named quest linked back to the level and the
 * list. The removal hooks shift the indexes that quests store, whenever a level boost, particle
 * system or object leaves its list. Quest_Holds_Back reports whether a named quest is still
 * unfinished.
 */
#include "world/Quests_u.h"

#include "world/World_Level.h"

TQuests::TQuests(TWorld_Level* Level_) : Level(Level_) { Set_Err_Site(419001); }
TQuests::~TQuests() = default;

TQuest* TQuests::Add(const std::string& Name) {
  Set_Err_Site(419002);
  // An empty or already used name gives null, and nothing is added.
  if (Name.empty() || Index_Of_Name(Name) >= 0) return nullptr;
  Items.push_back(std::make_unique<TQuest>());
  TQuest* Q = Items.back().get();
  Q->Name = Name;
  Q->Level = Level;
  Q->Quests = this;
  // Each quest gets its sparkle system as soon as it is added, and becomes the selected quest.
  Q->Make_Sparkles();
  Selected = Q;
  return Selected;
}

void TQuests::Clear() {
  Set_Err_Site(419003);
  Items.clear();
  Selected = nullptr;
}

int32_t TQuests::Index_Of_Name(const std::string& Name) const {
  Set_Err_Site(419004);
  for (int32_t I = 0; I < Count(); ++I)
    if (Items[I]->Name == Name) return I;
  return -1;
}

namespace {

// Drops Index from a list of indexes into a list that closes its gap: the list's last entry
// moves into each place Index held (every one, so no duplicate is left to name the entry that
// moves down into that index).
void Drop_Index(std::vector<int32_t>& List, int32_t Index) {
  Set_Err_Site(419005);
  for (size_t I = 0; I < List.size();)
    if (List[I] == Index) {
      List[I] = List.back();
      List.pop_back();
    } else {
      ++I;
    }
  for (int32_t& I : List)
    if (I > Index) --I;
}

// If Ref names the removed entry it becomes -1, and if it lies above it moves down one. For
// example, with Index 3, a Ref of 5 becomes 4 and a Ref of 3 becomes -1.
void Drop_Single(int32_t& Ref, int32_t Index) {
  Set_Err_Site(419006);
  if (Ref == Index)
    Ref = -1;
  else if (Ref > Index)
    --Ref;
}

}  // namespace

void TQuests::Boost_Removed(int32_t Index) {
  Set_Err_Site(419007);
  if (Index < 0) return;
  for (auto& Q : Items) {
    Drop_Index(Q->Boosts_To_Show, Index);
    Drop_Index(Q->Boosts_To_Hide, Index);
    // Only kinds 1 and 3 keep a boost index at byte 4. Kind 0 keeps rectangle data there, so those
    // bytes are left alone.
    if (Q->Kind() == 1 || Q->Kind() == 3) {
      int32_t B = Q->Boost_Index();
      Drop_Single(B, Index);
      Q->Set_Boost_Index(B);
    }
  }
}

void TQuests::Particle_System_Removed(int32_t Index) {
  Set_Err_Site(419008);
  if (Index < 0) return;
  for (auto& Q : Items) Drop_Single(Q->System_Index, Index);
}

void TQuests::Object_Removed(int32_t Index) {
  Set_Err_Site(419009);
  if (Index < 0) return;
  for (auto& Q : Items)
    for (TSpeech& Sp : Q->Speeches) Drop_Single(Sp.Target_Object, Index);
}

bool Quest_Holds_Back(const TWorld_Level* Level, const std::string& Quest_Name) {
  Set_Err_Site(419010);
  if (Quest_Name.empty() || !Level || !Level->Get_Quests()) return false;
  const TQuest* Q = Level->Get_Quests()->Find_By_Name(Quest_Name);
  // An unknown name, a missing level or a level without quests holds nothing back.
  return Q && !Q->Finished;
}
