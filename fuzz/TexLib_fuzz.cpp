// The texture list "Textures\Vuxter.TexLib", read from the archives as the texture library's
// window creation reads it, then every entry looked up by name and by index.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Support.h"
#include "render/TexLib_u.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  return {{"three", Make_TexLib({{"Menu\\a.png", 1, 0}, {"Levels\\b.tga", 2, 1}, {"c", 0, 0}})},
          {"empty", Make_TexLib({})}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Install_Archive({{"Textures\\Vuxter.TexLib", {Data, Data + Size}}});
  {
    TTexLib Lib;
    Lib.Form_Create();
    for (int32_t I = 0; I < Lib.Count() && I < 16; ++I) {
      FUZZ_CHECK(Lib.Get(I) != nullptr);
      Lib.Find(Lib.Get(I)->Name);
    }
    Lib.Get(-1);
    Lib.Get(Lib.Count());
  }
  Archives.reset();
  return 0;
}
