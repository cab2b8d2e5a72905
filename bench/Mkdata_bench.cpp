// The demo data builder: the whole archive from the sources, and its parts.
#include <benchmark/benchmark.h>

#include "tools/common/Demo_Data.h"
#include "tools/common/Demo_Pictures.h"
#include "tools/common/Demo_Sounds.h"

#ifndef VUXTER_DATA_DIR
// Sources are read from this directory unless the build defines another.
#define VUXTER_DATA_DIR "data"
#endif

static void Whole_Archive(benchmark::State& State) {
  size_t Bytes = 0;
  for (auto _ : State) {
    // Each pass rebuilds every entry from the sources and packs them, so both building and packing
    // are timed.
    const std::vector<TMassFileEntry> Entries = Build_Demo_Data(VUXTER_DATA_DIR);
    Bytes = Build_Mass_File(Entries).size();
    benchmark::DoNotOptimize(Bytes);
  }
  // The counter keeps the archive size from the last pass.
  State.counters["archive_bytes"] = static_cast<double>(Bytes);
}
// The count is fixed at three passes instead of being chosen by the library.
BENCHMARK(Whole_Archive)->Unit(benchmark::kMillisecond)->Iterations(3);

static void Level_Source(benchmark::State& State) {
  // The source is read once, outside the loop, so only parsing the level and writing its bytes are
  // timed.
  const std::vector<TSource_Line> Lines =
      Read_Source(std::string(VUXTER_DATA_DIR) + "/levels/zendrils.txt", "zendrils.txt");
  for (auto _ : State) benchmark::DoNotOptimize(Level_File_Bytes(Parse_Demo_Level(Lines).Level));
}
BENCHMARK(Level_Source)->Unit(benchmark::kMicrosecond);

static void Noise_Picture(benchmark::State& State) {
  for (auto _ : State) {
    // The line is parsed anew on each pass, so both Next_Text calls start from the same place
    // every time. The second call's text is the kind.
    TSource_Line L = Parse_Source("t", "texture \"a.png\" noise 128 128 cells 4")[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    benchmark::DoNotOptimize(Encode_Demo_Picture(Draw_Demo_Picture(L, Kind), "a.png"));
  }
}
BENCHMARK(Noise_Picture)->Unit(benchmark::kMillisecond);

static void Chirp_Sound(benchmark::State& State) {
  for (auto _ : State) {
    // As above, the line is parsed fresh on each pass, and the second Next_Text call yields the
    // kind that is passed to the synthesiser.
    TSource_Line L = Parse_Source("t", "sample \"a.ogg\" chirp 300 900 0.3")[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    benchmark::DoNotOptimize(Encode_Demo_Sound(Synthesise_Demo_Sound(L, Kind)));
  }
}
BENCHMARK(Chirp_Sound)->Unit(benchmark::kMillisecond);
