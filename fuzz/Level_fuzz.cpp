// Level files with every section, read as the level loader reads "Levels\*.map", then played
// for a few ticks.
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TLevel_Fixture Short;
  Short.Further = false;
  TLevel_Fixture Camera = Fuzz_Rich_Level();
  Camera.Fixed_Camera = 1;
  Camera.Fixed_Camera_Pos = {300, -200};
  return {{"rich", Level_File_Bytes(Fuzz_Rich_Level())},
          {"plain", Level_File_Bytes(TLevel_Fixture{})},
          {"short", Level_File_Bytes(Short)},
          {"fixed_camera", Level_File_Bytes(Camera)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  const int32_t Errors = Error_Count;
  auto L = Fuzz_Play_Level({Data, Data + Size}, 12);
  // A file read whole is set up with a player; one whose reading failed was reported and is
  // played as it stands.
  FUZZ_CHECK(L->Figures->Count() >= 1 || Error_Count > Errors);
  return 0;
}
