// Mesh ".cache" files: read from the archives beside their ".vxs" name, as a library mesh is
// loaded, then used.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Support.h"
#include "fuzz/Mesh_Fuzz.h"
#include "tests/support/Mesh_Fixtures.h"
#include "tests/support/Record_Writer.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  Fuzz_Mesh_Materials();
  TMesh A(nullptr, nullptr);
  Fuzz_Fill_Mesh(A);
  TRecord_Writer Full, Plain;
  Write_Mesh_Sections(Full, A, {4, 10, 5, 6, 7, 1, 8, 9});
  Write_Mesh_Sections(Plain, A, {4, 5, 6});
  return {{"full", Full.Data}, {"plain", Plain.Data}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Mesh_Materials();
  Fuzz_Install_Archive({{"Objects\\Rock.cache", {Data, Data + Size}}});
  {
    TMesh M(nullptr, nullptr);
    if (M.Load_From_File("Rock.vxs")) Fuzz_Use_Mesh(M);
  }
  Archives.reset();
  return 0;
}
