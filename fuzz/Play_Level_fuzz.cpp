// A level file loaded from the archives as the game loads a level, over the demo data, then
// played for up to 300 steps through the game loop's own step with the player's keys taken
// from the input, a frame drawn after each key's steps. Seeded from the demo levels.
//
// Input: u8 K (the key count, at most 64), K key bytes, then the level file. A key byte holds
// left, right, turbo and jump in bits 0-3; bit 4 restarts the level first (as the menus do);
// bits 5-7 give how long the keys are held: (v + 1) * 8 steps.
#include <algorithm>

#include "fuzz/Fuzz_Demo.h"
#include "fuzz/Fuzz_Support.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int32_t Max_Steps = 300;
constexpr size_t Max_Keys = 64;
constexpr uint8_t Restart_Bit = 16;

uint8_t Hold(uint8_t Keys, int32_t Steps) {
  return static_cast<uint8_t>(Keys | ((std::clamp(Steps / 8 - 1, 0, 7)) << 5));
}

}  // namespace

void Fuzz_Setup() {
  Fuzz_Install_Demo();
}

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  // Roll right with turbo, jump, roll back, restart and roll on: what a player does first.
  const std::vector<uint8_t> Keys = {Hold(Key_Right | Key_Turbo, 64), Hold(Key_Right | Key_Jump, 16),
                                     Hold(Key_Left, 32), Hold(Restart_Bit | Key_Right, 64),
                                     Hold(Key_Left | Key_Turbo | Key_Jump, 24)};
  std::vector<TFuzz_Seed> Seeds;
  for (const std::string& Name : Fuzz_Demo_Levels()) {
    std::vector<uint8_t> Bytes = {static_cast<uint8_t>(Keys.size())};
    Bytes.insert(Bytes.end(), Keys.begin(), Keys.end());
    const std::vector<uint8_t> Level = Fuzz_Demo_Entry("Levels\\" + Name);
    Bytes.insert(Bytes.end(), Level.begin(), Level.end());
    std::string Seed = Name.substr(0, Name.size() - 4);
    std::replace(Seed.begin(), Seed.end(), ' ', '_');
    Seeds.push_back({Seed, Bytes});
  }
  return Seeds;
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const size_t K = std::min<size_t>({Data[0], Max_Keys, Size - 1});
  const std::vector<uint8_t> Keys(Data + 1, Data + 1 + K);
  Fuzz_Overlay({{"Levels\\Fuzz.map", {Data + 1 + K, Data + Size}}});
  const int32_t Errors = Error_Count;
  auto L = Fuzz_Load_Level("Fuzz.map");
  // A file read whole is set up with a player; one whose reading failed was reported and is
  // played as it stands, as the game plays it.
  const bool Set_Up = L->Figures->Count() >= 1;
  FUZZ_CHECK(Set_Up || Error_Count > Errors);
  int32_t Steps = 0;
  for (size_t I = 0; I < Keys.size() && Steps < Max_Steps; ++I) {
    if (Keys[I] & Restart_Bit) L->Restart(false, false);
    const int32_t N = std::min<int32_t>(((Keys[I] >> 5) + 1) * 8, Max_Steps - Steps);
    Fuzz_Run_Steps(N, Keys[I] & 15);
    Fuzz_Draw_Frame(*L);
    Steps += N;
  }
  Fuzz_Run_Steps(Max_Steps - Steps, 0);
  Fuzz_Draw_Frame(*L);
  FUZZ_CHECK(!Set_Up || L->Figures->Count() >= 1);
  L.reset();
  return 0;
}
