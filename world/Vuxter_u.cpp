#include "world/Vuxter_u.h"

#include "render/Materials_u.h"

TVuxter::TVuxter(TLevel* Level_, TVuxtersMan* Man_, int32_t Id_)
    : Id(Id_), Level(Level_), Man(Man_) {}

TVuxter::~TVuxter() = default;

void TVuxter::Forget_Water(const TWater* W) {
  if (Water == W) Water = nullptr;
  for (TVuxterVertex& P : Points)
    if (P.Water == W) {
      P.Water = nullptr;
      P.In_Water = 0;
    }
}

TVuxtersMan::TVuxtersMan(TLevel* Level_) : Level(Level_) {}
TVuxtersMan::~TVuxtersMan() { Clear(); }

int32_t TVuxtersMan::Original_Count() const {
  int32_t N = 0;
  for (auto& F : Items)
    if (F->Original) ++N;
  return N;
}

void TVuxtersMan::Clear() {
  while (!Items.empty()) Items.pop_back();
  Selected = nullptr;
  Selected_Index = -1;
}

TVuxter* TVuxtersMan::Add_Original() {
  const int32_t At = Original_Count();
  auto F = std::make_unique<TVuxter>(Level, this, Count());
  F->Original = 1;
  F->Figure_Number = 1;
  TVuxter* Result = F.get();
  Items.insert(Items.begin() + At, std::move(F));
  if (!Selected) Set_Selected(At);
  return Result;
}

void TVuxtersMan::Set_Selected(int32_t Index) {
  if (Items.empty()) {
    Selected = nullptr;
    Selected_Index = -1;
    return;
  }
  if (Index < 0) Index = 0;
  if (Index >= Count()) Index = Count() - 1;
  Selected_Index = Index;
  Selected = Items[Index].get();
}
