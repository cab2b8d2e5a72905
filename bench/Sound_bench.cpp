// Decoding a sample, and the sound manager's per-step update with many sounds.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sound/Ogg_u.h"
#include "sound/Sounds_u.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"

namespace {

// One second of a mono tone at 44100 Hz, as a level's sample would be.
void BM_Decode_Ogg(benchmark::State& State) {
  const std::vector<uint8_t> File = Make_Ogg_Tone(44100, 44100, {440});
  for (auto _ : State) {
    int32_t Channels, Rate, Frames;
    std::vector<int16_t> Pcm;
    benchmark::DoNotOptimize(Decode_Ogg(File.data(), File.size(), Channels, Rate, Frames, Pcm));
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * 44100);
}
BENCHMARK(BM_Decode_Ogg);

// 100 placed sounds and 100 one-shots (30 seconds long, so most of a run) around a moving
// listener, without a device: one update is one simulation step.
void BM_Sound_Update(benchmark::State& State) {
  TArchive_Fixture Archive;
  Install_Sound_Archive(Archive,
                        {{"Amb\\loop.ogg", Make_Sound_Params(50, 600, 100, 100, 100, 80, 0, 1, 1)},
                         {"FX\\long.ogg", Make_Sound_Params(20, 5000, 100, 100)}},
                        Make_Ogg_Tone(22050, 22050 * 30, {330}));
  Reset_Random_Table();
  TSoundMan Man(false);
  for (int I = 0; I < 100; I++) {
    Man.Play_At("Amb\\loop.ogg", {float(I * 37 % 2000), float(I * 11 % 300)})->Start();
    TMySound* S = Man.Play("FX\\long.ogg");
    S->Pos_X = float(I * 53 % 2000);
    S->Start();
  }
  int64_t Step = 0;
  for (auto _ : State) {
    Man.Update({float(1000 + 800 * std::sin(Step * 0.01)), 0}, 1);
    Step++;
  }
}
BENCHMARK(BM_Sound_Update);

}  // namespace
