/*
 * Reads spline animations from a level stream. The manager empties its list and adds one animation
 * per record; each animation reads its fields and keyframes and is then linked by index to one of
 * the level's spline objects.
 */
#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

void TSplineAnim::Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects) {
  Set_Err_Site(421001);
  const int32_t Object_Index = S.Read_Int();
  Base_Time = S.Read_Int();
  Random_Extra = S.Read_Int();
  Linear = S.Read_Int();
  Order = S.Read_Int();
  const bool Paths = S.Read_Byte() == 0xCA;
  Keep_Paths = S.Read_Byte();
  Wait_For_Quest = S.Read_Byte();
  S.Read_String(Quest_Name);
  S.Skip(25);
  // The count is checked against the smallest keyframe size, which doubles when path splines
  // follow the shapes.
  const int32_t N = Checked_Count(S, S.Read_Int(), (Paths ? 8 : 4) * 78, "keyframe");
  Keyframes.assign(static_cast<size_t>(N), TSplineAnim_Frame{});
  for (TSplineAnim_Frame& F : Keyframes)
    for (TSpline& Sp : F.Shape) Sp.Load_From_Stream(S);
  if (Paths)
    for (TSplineAnim_Frame& F : Keyframes)
      for (TSpline& Sp : F.Path) Sp.Load_From_Stream(S);
  for (TSplineAnim_Frame& F : Keyframes) Link_Spline_Ring(F.Shape, 4);
  // Paths are rebuilt straight unless they were stored and are to be kept; the loaded keyframes
  // are then saved for restarts.
  if (!Paths || !Keep_Paths) Make_Paths(-1, true);
  Save_Keyframes();
  // An object index that is out of range, points to no object, or names an object another
  // animation already drives leaves this animation unlinked.
  if (Object_Index >= 0 && Object_Index < static_cast<int32_t>(Objects.size()) &&
      Objects[Object_Index] && !Objects[Object_Index]->Spline_Anim)
    Link_Spline_Obj(Objects[Object_Index]);
}

void TSplineAnimMan::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(421002);
  Clear();
  // Smallest record: the fixed fields and no keyframe.
  const int32_t Count = Checked_Count(S, S.Read_Int(), 56, "spline animation");
  S.Skip(16);
  // Without a level, no record is linked.
  const std::vector<TSplineObj*> Objects = Level ? Level->Spline_Object_List()
                                                 : std::vector<TSplineObj*>{};
  for (int32_t I = 0; I < Count; ++I) Add(nullptr)->Load_From_Stream(S, Objects);
}
