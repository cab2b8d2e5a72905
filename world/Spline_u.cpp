#include "world/Spline_u.h"

#include "core/MassFile_u.h"

void TSpline::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(214101);
  S.Read_Vector(P0);
  S.Read_Vector(P1);
  S.Read_Vector(T0);
  S.Read_Vector(T1);
  Value_A = S.Read_Single();
  Value_B = S.Read_Single();
  Subdivisions = S.Read_Int();
  Flag_A = S.Read_Byte();
  Flag_B = S.Read_Byte();
  S.Skip(32);
}
