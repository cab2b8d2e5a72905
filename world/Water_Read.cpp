/*
 * Reads one water record in its stored order, so every read and skip has to stay in sequence or
 * everything after it is misread. Counts size the outline, column and spout lists, up to three
 * material records load into the water's derived materials, and flag bytes mark optional values.
 * At the end the outline's validity, the selected spout and the bounds are derived.
 */
#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Materials_u.h"
#include "world/Water_u.h"

void TWater::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(439001);
  Seed_X = S.Read_Single();
  Surface_Y = S.Read_Single();
  S.Read_Color(Surface_Color);
  S.Read_Color(Bottom_Color);
  Layer = S.Read_Int();
  Acid = S.Read_Byte();
  Outline.resize(static_cast<size_t>(Checked_Count(S, S.Read_Int(), 8, "water outline")));
  for (TFloatPoint& P : Outline) S.Read_Vector(P);
  Columns.resize(static_cast<size_t>(Checked_Count(S, S.Read_Int(), 32, "water column")));
  for (TSurfaceColumn& C : Columns) {
    // Four bytes come before each column's fields and are not used.
    S.Skip(4);
    C.Vertex_Index = S.Read_Int();
    C.Force = S.Read_Single();
    C.Velocity = S.Read_Single();
    C.Limit_Up = S.Read_Single();
    C.Limit_Down = S.Read_Single();
    C.Left = S.Read_Int();
    C.Right = S.Read_Int();
  }
  Spouts.resize(static_cast<size_t>(Checked_Count(S, S.Read_Int(), 36, "bubble spout")));
  for (TBubbleSpout& B : Spouts) {
    S.Read_Vector(B.Position);
    B.Rate = S.Read_Single();
    B.Spread = S.Read_Single();
    B.Direction = S.Read_Single();
    B.Speed = S.Read_Single();
    // When the flag byte matches, a push value follows. Otherwise no float is read and the push
    // falls back to 0.04.
    B.Push = S.Read_Byte() == 0xDE ? S.Read_Single() : 0.04f;
    S.Skip(11);
    B.Water = this;
  }
  S.Read_Color(Line_Color);
  S.Read_Color(Bubble_Color);
  const int32_t Materials = Checked_Count(S, S.Read_Int(), 24, "water material");
  TMaterial* Targets[3] = {Body_Material, Splash_Material, Bubble_Material};
  for (int32_t I = 0; I < Materials; ++I) {
    // Records past the third have no material to go to; they are passed over so that the
    // rest of the record stays in step.
    TMaterial Scratch;
    (I < 3 && Targets[I] ? *Targets[I] : Scratch).Load(S);
  }
  if (S.Read_Byte() == 0xDE)
    S.Read_Color(Line_Color_2);
  else
    Line_Color_2 = Line_Color;
  Acid_Strength = S.Read_Byte() == 0xCA ? S.Read_Single() : 1.0f;
  S.Skip(4 + 2);
  Selected_Spout_Index = Spouts.empty() ? -1 : 0;
  // With fewer than three points there is no area, so Update_Bounds returns without touching
  // Bounds.
  Outline_Valid = Outline.size() >= 3 ? 1 : 0;
  Update_Bounds();
}
