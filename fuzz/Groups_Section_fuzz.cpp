// Object groups (the selection and the named groups at the end of a level file), read after the
// sections before it of a rich level, then the level played for a few ticks.
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TLevel_Fixture Bare = Fuzz_Rich_Level();
  Bare.Figures.resize(1);
  Bare.Quests.clear();
  Bare.Groups.clear();
  return {{"rich", Fuzz_Level_Suffix(Fuzz_Rich_Level(), TFuzz_Section::Groups)},
          {"bare", Fuzz_Level_Suffix(Bare, TFuzz_Section::Groups)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  static const std::vector<uint8_t> Prefix =
      Fuzz_Level_Prefix(Fuzz_Rich_Level(), TFuzz_Section::Groups);
  std::vector<uint8_t> Bytes = Prefix;
  Bytes.insert(Bytes.end(), Data, Data + Size);
  auto L = Fuzz_Play_Level(Bytes, 4);
  FUZZ_CHECK(L->Figures->Count() >= 1);
  return 0;
}
