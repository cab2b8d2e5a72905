// Replays ("Vxvs\*.vxv"): read from the archives by a level and played back over it.
#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TMemoryStream A, B;
  Write_Replay(A, "Levels\\Fuzz.map", {{0, 2}, {5, 6}, {9, 9}, {20, 0}, {25, 1}});
  Write_Replay(B, "", {});
  return {{"events", A.Data}, {"empty", B.Data}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  static const std::vector<uint8_t> Level = Level_File_Bytes(Fuzz_Rich_Level());
  Fuzz_Install_Archive({{"Vxvs\\Fuzz.vxv", {Data, Data + Size}}});
  auto L = Fuzz_Play_Level(Level, 0);
  try {
    L->Load_Replay("Fuzz.vxv");
  } catch (const EDataError&) {
    // A replay too short for its own name; the loader's callers handle this.
    Archives.reset();
    return 0;
  }
  L->Start_Replay_Playback(true);
  for (int32_t T = 0; T < 30; ++T) {
    L->Tick();
    End_Tick_Input();
  }
  L.reset();
  Archives.reset();
  return 0;
}
