/*
 * Reads one wind record from a stream in a fixed field order, copying origin and target into their
 * start values, optionally linking a spline object by index, then calling Recalculate so range,
 * cone limits and box match the loaded values.
 */
#include "core/MassFile_u.h"
#include "world/ObjLib_u.h"
#include "world/SplineObj_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

void TWind::Load_From_Stream(TMassFileStream& S, TMultiSelection* Group) {
  Set_Err_Site(443001);
  S.Read_Vector(Origin);
  Start_Origin = Origin;
  S.Read_Vector(Target);
  Start_Target = Target;
  Spread = S.Read_Single();
  Power = S.Read_Single();
  Min_Distance = S.Read_Single();
  Radial = S.Read_Byte();
  Layer = S.Read_Int();
  Scanner = S.Read_Byte();
  Whole_Figure = S.Read_Byte();
  On_Delay = S.Read_Int();
  Off_Delay = S.Read_Int();
  const uint8_t Link_Kind = S.Read_Byte();
  const int32_t Link_Index = S.Read_Int();
  // The index is checked against the group's own list when a group is given, otherwise against the
  // level's; a bad index or another kind byte leaves the link unchanged.
  if (Link_Kind == 'o' && Link_Index >= 0) {
    TSplineObj* Obj = nullptr;
    if (Group) {
      if (Link_Index < static_cast<int32_t>(Group->Spline_Objects.size()))
        Obj = Group->Spline_Objects[Link_Index];
    } else if (Level && Link_Index < Level->Spline_Object_Count()) {
      Obj = Level->Get_Spline_Objects()[Link_Index].get();
    }
    if (Obj) Set_Spline_Obj(Obj);
  }
  S.Read_String(Anim_Name);
  Anim_Switch = S.Read_Byte();
  Anim_From = S.Read_Int();
  Anim_To = S.Read_Int();
  Boost_Switch = S.Read_Byte();
  // The stored byte is inverted: 0 means the zone starts on.
  Starts_On = S.Read_Byte() == 0 ? 1 : 0;
  Active = Starts_On;
  Pushes_Particles = S.Read_Byte();
  Follows_Player = S.Read_Byte();
  Carry_Switch = S.Read_Byte();
  Pushes_Figures = S.Read_Byte() == 0 ? 1 : 0;
  S.Read_String(Quest_Name);
  // A friction float follows only when this marker byte matches; otherwise no float is read and
  // friction is 0.
  Friction = S.Read_Byte() == 0xDE ? S.Read_Single() : 0;
  S.Skip(3);
  Recalculate();
}
