/*
 * Reads the sky and fog sections of a level stream, field by field in the stored order, so each
 * read must stay in sequence for the following ones to line up. Optional blocks are guarded by
 * marker values read first. Fog loading then resolves its texture name and rebuilds its random
 * parts.
 */
#include "core/MassFile_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"

namespace {

void Read_Sheet(TMassFileStream& S, TSheet_Params& P) {
  Set_Err_Site(227001);
  P.Direction = S.Read_Single();
  P.Speed = S.Read_Single();
  P.Wobble_Amp = S.Read_Single();
  P.Wobble_Speed = S.Read_Single();
  P.Size_X = S.Read_Single();
  P.Size_Y = S.Read_Single();
  P.Scale = S.Read_Single();
}

// A material record into Target, or read and dropped when there is none.
void Load_Material(TMassFileStream& S, TMaterial* Target) {
  Set_Err_Site(227002);
  // Without a target, the record still goes through a local material so the stream moves past it.
  TMaterial Scratch;
  (Target ? *Target : Scratch).Load(S);
}

}  // namespace

void TMSky::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(227003);
  // Every read advances the stream; reordering these lines misreads all later fields.
  S.Read_Color(Background_Top);
  Clouds_On = S.Read_Byte();
  Cloud_Texture = S.Read_Int();
  Read_Sheet(S, Clouds);
  S.Read_Color(Cloud_Colour);
  Moon_On = S.Read_Byte();
  Moon_Texture = S.Read_Int();
  S.Read_Vector(Moon_Position);
  Moon_Size = S.Read_Single();
  Glow_Angle = S.Read_Single();
  S.Read_Color(Moon_Colour);
  Glow_On = S.Read_Byte();
  Glow_Texture = S.Read_Int();
  Glow_Scale = S.Read_Single();
  S.Read_Color(Glow_Colour);
  Stars_On = S.Read_Byte();
  Star_Texture = S.Read_Int();
  Star_Count = S.Read_Int();
  Star_Size_1 = S.Read_Single();
  Star_Size_2 = S.Read_Single();
  S.Read_Color(Star_Colour_1);
  S.Read_Color(Star_Colour_2);
  // Names replace the indexes once the texture library resolves them.
  S.Read_String(Cloud_Texture_Name);
  S.Read_String(Moon_Texture_Name);
  S.Read_String(Glow_Texture_Name);
  S.Read_String(Star_Texture_Name);
  S.Read_Color(Background_Bottom);
  S.Read_Color(Cloud_Colour_2);
  // The int is always consumed; only the value 1111 means a material record follows.
  if (S.Read_Int() == 1111) Load_Material(S, Cloud_Material);
  // The byte 0xDE opens the dancing-star block, which ends in 16 skipped bytes; any other byte
  // means the next byte is already Glow_Behind.
  if (S.Read_Byte() == 0xDE) {
    Dancing_On = S.Read_Byte();
    Dancing_Size_Min = S.Read_Single();
    Dancing_Size_Max = S.Read_Single();
    for (std::string& N : Dancing_Texture_Names) S.Read_String(N);
    S.Read_Color(Dancing_Colour_1);
    S.Read_Color(Dancing_Colour_2);
    Dancing_Count = S.Read_Int();
    S.Skip(16);
  }
  Glow_Behind = S.Read_Byte();
  S.Skip(2);
}

void TFog::Load_From_Level(TMassFileStream& S) {
  Set_Err_Site(227004);
  Enabled = S.Read_Byte();
  Read_Sheet(S, Sheet);
  S.Read_Color_F(Colour);
  Layer = S.Read_Int();
  S.Read_String(Texture_Name);
  Load_Material(S, Material);
  if (S.Read_Byte() == 0xDE) {
    S.Read_Color_F(Second_Colour);
  } else {
    Second_Colour = Colour;
    Second_Colour.A = Colour.A >= 0.5f ? 0.0f : 1.0f;
  }
  // The 15 trailing bytes are skipped whether or not the marker was present.
  S.Skip(15);
  // Find falls back to a similar file or to entry 0, so a non-empty name leaves the stored index
  // only when that fallback returns null.
  if (!Texture_Name.empty() && TexLib)
    if (TMyTexture* T = TexLib->Find(Texture_Name)) Texture = T->Index;
  Rebuild();
}
