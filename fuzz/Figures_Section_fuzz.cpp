// Figure records (the figures section of a level file: count, records with their optional material and roll-sound blocks), read after the
// sections before it of a rich level, then the level played for a few ticks.
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TLevel_Fixture Bare = Fuzz_Rich_Level();
  Bare.Figures.resize(1);
  Bare.Quests.clear();
  Bare.Groups.clear();
  return {{"rich", Fuzz_Level_Suffix(Fuzz_Rich_Level(), TFuzz_Section::Figures)},
          {"bare", Fuzz_Level_Suffix(Bare, TFuzz_Section::Figures)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  static const std::vector<uint8_t> Prefix =
      Fuzz_Level_Prefix(Fuzz_Rich_Level(), TFuzz_Section::Figures);
  std::vector<uint8_t> Bytes = Prefix;
  Bytes.insert(Bytes.end(), Data, Data + Size);
  const int32_t Errors = Error_Count;
  auto L = Fuzz_Play_Level(Bytes, 30);
  // A section read whole is set up with a player; one whose reading failed (a file that ends
  // before its figures) was reported and is played as it stands.
  FUZZ_CHECK(L->Figures->Count() >= 1 || Error_Count > Errors);
  return 0;
}
