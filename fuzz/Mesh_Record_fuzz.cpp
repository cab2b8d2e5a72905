// Mesh records: the mesh record of an object-library file, triangulated and subdivided as a
// library mesh is, and the appearance record that follows a mesh in a spline object.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Support.h"
#include "fuzz/Mesh_Fuzz.h"
#include "tests/support/Mesh_Fixtures.h"
#include "tests/support/Record_Writer.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  Fuzz_Mesh_Materials();
  TMesh A(nullptr, nullptr);
  Fuzz_Fill_Mesh(A);
  TRecord_Writer Lib, Lib_Plain;
  Write_Library_Mesh(Lib, A, {4, 10, 9, 8});
  Write_Library_Mesh(Lib_Plain, A, {4});
  TAppearance_Fixture Look;
  Look.Texture_Name = "Levels\\rock.png";
  Look.Fixed_UVs = 1;
  Look.Subdivide_Length = 40;
  Write_Appearance(Lib, Look);
  Write_Appearance(Lib_Plain, TAppearance_Fixture{});
  return {{"library", Lib.Data}, {"plain", Lib_Plain.Data}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Mesh_Materials();
  TMassFileStream S("Objects\\Rock.vxs", std::vector<uint8_t>(Data, Data + Size));
  TMesh M(nullptr, nullptr);
  try {
    M.Load_From_Library(S, "Rock.vxs");
    if (M.Triangulate()) M.Subdivide(M.Subdivide_Length);
    M.Read_Appearance(S);
  } catch (const EDataError&) {
    return 0;
  }
  Fuzz_Use_Mesh(M);
  return 0;
}
