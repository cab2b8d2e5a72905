// The archive directory: the bytes as a "Vuxter.msf" in the program folder, opened as the game
// opens its archives, then every entry listed and read.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Support.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  const std::vector<uint8_t> Text = {'a', 'b', 'c'};
  return {
      {"empty", Build_Mass_File({})},
      {"one", Build_Mass_File({{"Levels\\A.map", Text}})},
      {"folders", Build_Mass_File({{"Levels\\A.map", Text},
                                   {"Textures\\Menu\\B.png", std::vector<uint8_t>(40, 7)},
                                   {"Levels\\C.map", {}},
                                   {"Objects\\Animations\\0001.vxs", Text}})},
  };
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Write_File("Vuxter.msf", {Data, Size});
  try {
    TMassFileFile A(Fuzz_Dir() + "Vuxter.msf");
    for (const TMassDirHeader& D : A.Dirs)
      for (const TMassFileHeader& F : D.Files) {
        std::vector<uint8_t> Bytes;
        int32_t Got = 0;
        const std::string Path = Exe_Dir + D.Name + F.Name;
        // A name may repeat or hold separators; what a lookup finds reads whole.
        if (A.Read_File(Path, Bytes, Got)) FUZZ_CHECK(Bytes.size() == static_cast<size_t>(Got));
      }
  } catch (const EDataError&) {
  }
  // The archive set skips a damaged archive and answers for the rest.
  Archives = std::make_unique<TMassFile>(Fuzz_Dir());
  Archives->List_Files("Levels\\", ".*");
  File_In_Archive(Exe_Dir + "Levels\\A.map");
  Archives.reset();
  return 0;
}
