// The player file "VuxDat.ini" in the program folder, read by a new game manager as the game
// starts, then saved back and read again.
#include "fuzz/Fuzz_Support.h"
#include "game/GameMan_u.h"
#include "tests/support/Watched_Levels.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  return {{"one_player", Player_File_Bytes({"Tutorial 01.map", "A.map"}, false, false)},
          {"keys_tables", Player_File_Bytes({"Tutorial 01.map", "Zendrils.map"}, true, true)},
          {"empty", {}}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  std::remove((Fuzz_Dir() + "VuxDat.ini.bak").c_str());
  Fuzz_Write_File("VuxDat.ini", {Data, Size});
  {
    TGameMan Man(Fuzz_Dir());
    for (const auto& P : Man.Players) FUZZ_CHECK(P != nullptr);
    if (!Man.Load_Error.empty()) return 0;
    // A file that was read saves and reads back with the same players.
    const size_t Count = Man.Players.size();
    if (!Man.Save_Profiles()) return 0;
    TGameMan Again(Fuzz_Dir());
    FUZZ_CHECK(Again.Load_Error.empty());
    FUZZ_CHECK(Again.Players.size() == Count);
  }
  return 0;
}
