/*
 * Reads object groups stored in a level file. Each group record lists indexes into the level's
 * spline objects, waters, winds and boosts, and the group collects the objects those indexes name.
 * TMultiMultiSelection reads a count of such records and builds one TMultiSelection per record on
 * the same level. Indexes are resolved against the level's lists as they stand at read time.
 */
#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Sky_u.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

// i32 n, then n indexes; those outside the list are ignored.
template <class F>
void Read_Indexes(TMassFileStream& S, int32_t Size, F Add) {
  Set_Err_Site(408001);
  const int32_t N = Checked_Count(S, S.Read_Int(), 4, "group index");
  for (int32_t I = 0; I < N; ++I) {
    const int32_t Index = S.Read_Int();
    if (Index >= 0 && Index < Size) Add(Index);
  }
}

}  // namespace

void TMultiSelection::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(408002);
  Clear();
  S.Read_String(Name);
  TWorld_Level* L = Level;
  // With no level the size is 0, so every index is still read but none is added, which keeps the
  // stream in step for the fields that follow.
  Read_Indexes(S, L ? L->Spline_Object_Count() : 0,
               [&](int32_t I) { Add(L->Get_Spline_Objects()[I].get()); });
  Read_Indexes(S, L ? L->Water_Count() : 0, [&](int32_t I) { Add(L->Get_Waters()[I].get()); });
  Read_Indexes(S, L ? L->Wind_Count() : 0, [&](int32_t I) { Add(L->Get_Winds()[I].get()); });
  Read_Indexes(S, L && L->Get_Boosts() ? L->Get_Boosts()->Count() : 0,
               [&](int32_t I) { Add(L->Get_Boosts()->Items[I].get()); });
  // Any nonzero flag byte takes the level's current sky; without a level the flag is read and
  // dropped.
  if (S.Read_Byte() != 0 && L) Sky = L->Get_Sky();
  S.Skip(32);
}

void TMultiMultiSelection::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(408003);
  Clear();
  // A group record takes at least its name, four empty lists and its flag and reserve.
  const int32_t Count = Checked_Count(S, S.Read_Int(), 53, "group");
  for (int32_t I = 0; I < Count; ++I) {
    Groups.push_back(std::make_unique<TMultiSelection>(Level));
    Groups.back()->Load_From_Level(S);
  }
  S.Skip(16);
}
