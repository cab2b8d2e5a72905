/*
 * Reads a particle system and its emitter from a level stream. TParticleSystem::Load_From_Stream
 * comes first: it rebuilds the pool at Max_Count, clamps the kept count and sets the colour,
 * material and ramp fields. TParticleSystem_Emiter::Load_From_Stream then fills the emitter and
 * its system in sections. Each section after the first opens with a marker value. A marker that
 * does not match skips a fixed count of bytes and ends the read, and every later field keeps its
 * value. Links to spline objects, boosts, winds and figures are made only for indices the level
 * holds.
 */
#include <cmath>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Materials_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

// With no target the material is still read, into a scratch one, so the stream stays in step.
void Load_Material(TMassFileStream& S, TMaterial* Target) {
  Set_Err_Site(412001);
  TMaterial Scratch;
  (Target ? *Target : Scratch).Load(S);
}

}  // namespace

void TParticleSystem::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(412002);
  S.Read_Int();  // the pool is made anew with Max_Count records
  Set_Capacity(Max_Count);
  // The kept count never exceeds the pool: a larger one would re-spawn drops every update.
  Set_Emit_Count(S.Read_Int());
  // A loaded system's ramp rises from 0 particles.
  Count_From = 0;
  Extra_A = S.Read_Single();
  Extra_B = S.Read_Single();
  // Delay and length are kept twice: as loaded, for Reset to restore, and as the running ramp.
  Ramp_Delay = Ramp_Start = S.Read_Int();
  Ramp_Time = Ramp_Length = S.Read_Int();
  S.Read_Color(Color);
  if (S.Read_Int() != 0) Load_Material(S, Draw_Material);
  S.Skip(16);
  Drift = S.Read_Single();
  Wetness = S.Read_Single();
  S.Read_Color(Splash_Color);
  S.Skip(20);
}

// Later parts of the record are announced by tags; a tag that does not match ends the record
// after a fixed count of bytes, and every later field keeps its value.
void TParticleSystem_Emiter::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(412003);
  TParticleSystem& P = *System;
  TWorld_Level* L = P.Level;
  // The names are cleared first because only later sections set them.
  P.Name.clear();
  P.Quest_Name.clear();
  S.Read_Vector(Position);
  S.Read_Vector(Direction);
  Size_Min = S.Read_Single();
  Size_Max = S.Read_Single();
  Angle_Spread = S.Read_Single();
  Speed_Spread = S.Read_Single();
  TColor Start, End;
  S.Read_Color(Start);
  S.Read_Color(End);
  Start_Color = Start;
  Color = Start;
  Set_End_Color(End);
  Water_Linked = S.Read_Byte();
  Interval = S.Read_Int();
  Random_Interval = S.Read_Int();
  // Every early return skips a fixed count of bytes, so the stream is left at the same place after
  // any record that stops at a section.
  if (S.Read_Byte() != 100) return S.Skip(23);

  Bounces = S.Read_Int();
  Impact = S.Read_Single();
  Collide_Chance = S.Read_Single();
  Bounce_Min_Speed = S.Read_Single();
  Bounce_Max_Speed = S.Read_Single();
  Damage = S.Read_Single();
  std::string Texture;
  S.Read_String(Texture);
  // An empty name keeps the current one; a drop system with no name draws the shared drop texture.
  if (!Texture.empty()) P.Texture_Name = Texture;
  if (S.Read_Byte() != 0) Load_Material(S, P.Draw_Material);
  Bounce_Loss = S.Read_Single();
  Fade_Out = S.Read_Byte();
  P.Gravity = S.Read_Single();
  Carry = S.Read_Single();
  Tracker = S.Read_Byte();
  Quad_Mode = S.Read_Byte();
  S.Read_Vector(Size);
  Damping = S.Read_Single();
  // Drops_Move multiplies velocities by Damping each pass, so a stored 0 would stop every particle
  // at once; it reads as 1.
  if (Damping == 0.0f) Damping = 1.0f;
  if (S.Read_Byte() != 1) return S.Skip(2);

  Burst_Count = S.Read_Int();
  const int32_t Object = S.Read_Int();
  // Object indices count from 1; 0 or anything above the level's count links nothing.
  if (L && Object > 0 && Object <= L->Spline_Object_Count())
    Link_Spline_Obj(L->Get_Spline_Objects()[Object - 1].get());
  Behind = S.Read_Byte();
  Water_Splash = S.Read_Single();
  Fade_In = S.Read_Byte();
  Spawn_Mode = S.Read_Byte();
  Fire_On_Show = S.Read_Byte();
  Fire_On_Hide = S.Read_Byte();
  Speed_Pattern = S.Read_Byte();
  // Rebound has its own marker; without it the value is 0.3.
  Rebound = S.Read_Byte() == 222 ? S.Read_Single() : 0.3f;
  Carrier_When_Off = S.Read_Byte();
  Carrier_When_On = S.Read_Byte();
  Object_When_Off = S.Read_Byte();
  Object_When_On = S.Read_Byte();
  Extra_Rule = S.Read_Byte();
  Tracker_Random_Start = S.Read_Byte();
  P.Set_Layer(S.Read_Int());
  if (S.Read_Byte() == 111) {
    // A boost index the level does not hold links nothing.
    const int32_t B = S.Read_Int();
    if (L && L->Get_Boosts() && B >= 0 && B < L->Get_Boosts()->Count())
      Link_Boost(L->Get_Boosts()->Items[B].get());
  }
  if (S.Read_Byte() != 199) return S.Skip(5);

  S.Read_String(P.Edge_Sound);
  S.Read_String(P.Water_Sound);
  S.Read_String(P.Figure_Sound);
  // Stored inverted: a 0 byte turns edge collisions on.
  Collide_Edges = S.Read_Byte() == 0 ? 1 : 0;
  P.Wind_Factor = S.Read_Byte() != 0 ? 1.0f : 0.0f;
  Burst_When_Linked = S.Read_Byte();
  Size_Change = S.Read_Single();
  // Out-of-range values read as 0, and so does NaN, which fails both tests.
  if (!(Size_Change >= -10000 && Size_Change <= 10000)) Size_Change = 0;
  if (S.Read_Byte() == 167) {
    Sound_Cycle = S.Read_Byte();
    Starts_Off = S.Read_Byte();
    On_Time = S.Read_Int();
    On_Random = S.Read_Int();
    Off_Time = S.Read_Int();
    Off_Random = S.Read_Int();
  }
  S.Read_String(P.Emit_Sound);
  if (S.Read_Small_Int() == 10101) {
    const int32_t W = S.Read_Int();
    // Wind indices count from 0; one the level does not hold links nothing.
    if (L && W >= 0 && W < L->Wind_Count()) Wind = L->Get_Winds()[W].get();
  }
  if (S.Read_Byte() == 123) {
    int32_t F = S.Read_Int();
    const int32_t Count = L && L->Get_Figures() ? L->Get_Figures()->Count() : 0;
    if (Count > 0) {
      // Unlike the other links, a figure index is clamped into range rather than ignored.
      if (F < 0) F = 0;
      if (F > Count - 1) F = Count - 1;
      Vuxter = L->Get_Figures()->Items[F].get();
    }
  }
  // When present, this replaces the 0 or 1 wind factor read above.
  if (S.Read_Byte() == 222) P.Wind_Factor = S.Read_Single();
  Extra_Flag = S.Read_Byte();
  if (S.Read_Byte() == 191)
    for (float& A : P.Area) A = S.Read_Single();
  Hud_Copy = S.Read_Byte();
  Fire_On_Death = S.Read_Byte();
  P.Gusty = S.Read_Byte();
  P.Extra_C = S.Read_Int();
  if (S.Read_Small_Int() != 10101) return S.Skip(1);

  S.Read_String(P.Name);
  Only_Linked_Wind = S.Read_Byte();
  // Also stored inverted: 0 means follow the wind.
  Follow_Wind = S.Read_Byte() == 0 ? 1 : 0;
  S.Read_String(P.Quest_Name);
  While_Animated = S.Read_Byte();
  if (S.Read_Byte() == 234) Source_Index = S.Read_Int();
  if (S.Read_Small_Int() != 11011) return S.Skip(6);

  Rate_By_Score = S.Read_Byte();
  Score_Threshold = S.Read_Single();
  Score_Per_Emission = S.Read_Single();
  Activity_Radius = S.Read_Single();
  First_Delay = S.Read_Int();
  if (S.Read_Small_Int() == 999) {
    P.Edge_Sound_Id = S.Read_Int();
    P.Water_Sound_Id = S.Read_Int();
    P.Figure_Sound_Id = S.Read_Int();
    P.Emit_Sound_Id = S.Read_Int();
  }
  std::string Text;
  S.Read_String(Text);
  // The narrow text is widened one byte per character, each taken as 0..255, so bytes above 127 do
  // not become huge code units.
  P.Text.assign(Text.begin(), Text.end());
  for (char16_t& C : P.Text) C = static_cast<unsigned char>(C);
  if (!Text.empty()) {
    P.Text_Extra = S.Read_Int();
    S.Read_Color(P.Text_Color);
    P.Text_On = S.Read_Byte();
    S.Skip(2);
  }
  // A wide text, when present, replaces the narrow one.
  if (S.Read_Byte() == 222) S.Read_Wide_String(P.Text);
  if (S.Read_Byte() == 111) {
    Extra_D = S.Read_Single();
    S.Skip(32);
  }
}
