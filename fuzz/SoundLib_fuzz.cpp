// The sample list "Sounds\Vuxter.SoundLib", read from the archives by a sound manager without a
// device, then every sample looked up and played as the level's sounds do.
#include "fuzz/Fuzz_Support.h"
#include "sound/Sounds_u.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  return {{"two", Write_Sound_Lib({{"FX\\a.ogg", Make_Sound_Params(100, 800)},
                                   {"Water\\b.ogg", Make_Sound_Params(0, 0, 50, 120, 1, 2, 3, 1, 1)}})},
          {"empty", Write_Sound_Lib({})}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  static const std::vector<uint8_t> Tone = Make_Ogg_Tone(11025, 300, {500});
  Fuzz_Install_Archive({{"Sounds\\Vuxter.SoundLib", {Data, Data + Size}},
                        {"Sounds\\FX\\a.ogg", Tone}});
  {
    TSoundMan Man(false);
    for (size_t I = 0; I < Man.Samples.size() && I < 8; ++I) {
      if (TMySound* S = Man.Play_At(Man.Samples[I]->Name, {10, 20})) S->Start();
    }
    Man.Update({0, 0}, 3);
  }
  Archives.reset();
  return 0;
}
