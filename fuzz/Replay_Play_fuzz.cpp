// Replays ("Vxvs\*.vxv") played back on a demo level: the level the replay names when it is one
// of the demo levels, else the time-attack course; loaded, the replay read from the archives,
// the level restarted to play it, and run through the game loop's own step. Seeded from the
// demo data's replays and a short run on every demo level.
#include <algorithm>

#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Demo.h"
#include "fuzz/Fuzz_Support.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int32_t Steps = 400;

// The demo level a replay names, ignoring case; the time-attack course when it names none.
std::string Level_Of(const uint8_t* Data, size_t Size) {
  std::string Named;
  std::vector<TReplayEvent> Events;
  try {
    TMemoryStream S(std::vector<uint8_t>(Data, Data + Size));
    Read_Replay(S, Named, Events);
  } catch (const EDataError&) {
  }
  for (const std::string& L : Fuzz_Demo_Levels())
    if (Upper_Ascii(L) == Upper_Ascii(Named)) return L;
  return "Zendrils.map";
}

}  // namespace

void Fuzz_Setup() {
  Fuzz_Install_Demo();
}

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  std::vector<TFuzz_Seed> Seeds;
  for (const std::string& Path : Fuzz_Demo_List("Vxvs\\", ".vxv")) {
    std::string Name = Path.substr(Path.find_last_of('\\') + 1);
    Seeds.push_back({Name, Fuzz_Demo_Entry(Path)});
  }
  // Roll right with turbo, jump, roll back: the input bits 1 left, 2 right, 4 turbo, 8 jump.
  const std::vector<TReplayEvent> Run = {{20, 6}, {120, 10}, {125, 2}, {200, 1}, {260, 5}, {330, 0}};
  for (const std::string& Level : Fuzz_Demo_Levels()) {
    TMemoryStream S;
    Write_Replay(S, Level, Run);
    std::string Name = Level.substr(0, Level.size() - 4);
    std::replace(Name.begin(), Name.end(), ' ', '_');
    Seeds.push_back({"run_" + Name, S.Data});
  }
  return Seeds;
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Overlay({{"Vxvs\\Fuzz.vxv", {Data, Data + Size}}});
  auto L = Fuzz_Load_Level(Level_Of(Data, Size));
  FUZZ_CHECK(!L->File_Path.empty());
  // As a replay is shown: read, then the level restarted to play it.
  L->Load_Replay("Fuzz.vxv");
  L->Restart(true, false);
  Fuzz_Run_Steps(Steps, 0);
  FUZZ_CHECK(L->Figures->Count() >= 1);
  L.reset();
  return 0;
}
