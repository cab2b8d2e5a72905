#include "core/MassFile_u.h"
#include "render/Materials_u.h"

void TMaterial::Load(TMassFileStream& S) {
  Src_Blend = S.Read_Int();
  Dest_Blend = S.Read_Int();
  Color_Op = S.Read_Int();
  Lighting = S.Read_Int();
  if (S.Read_Byte() != 222) Convert_From_GL();
  S.Skip(7);
  Normalize_Blend(Src_Blend, Dest_Blend);
}

void TMaterialMan::Load_Builtins(TMassFileStream& S) {
  static const int32_t Order[6] = {1, 2, 5, 6, 3, 4};
  const int32_t N = S.Read_Int();
  // Records beyond the sixth are left in the stream, as the section is laid out.
  for (int32_t I = 0; I < N && I < 6; ++I) Builtin(Order[I])->Load(S);
  Builtin_3.Lighting = 0;
  Builtin_4.Lighting = 0;
}
