// The main of the benchmark programs that have none of their own: the game's services are in
// place before any benchmark runs, as they are when a program starts.
#include <benchmark/benchmark.h>

#include "game/Game_Services.h"

int main(int Argc, char** Argv) {
  Install_Game_Services();
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
