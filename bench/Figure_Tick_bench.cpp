// The figure tick in the physics sandbox: world ticks per second (every figure ticked once) by
// point count, figure count with one shared group or a group each, segment count of the floor,
// and a figure squeezed against the floor by heavy gravity (many points in contact, where the
// impulse sharing of the move grows with the cube of the point count).
#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/support/Figure_Sandbox.h"

namespace {

// A floor 4000 wide whose top is Segments - 3 small zigzag segments, and its three other sides.
void Add_Zigzag_Floor(TSandbox& Box, int32_t Segments) {
  const int32_t Top = std::max(1, Segments - 3);
  std::vector<TFloatPoint> Outline;
  for (int32_t i = 0; i <= Top; ++i)
    Outline.push_back({-2000.0f + 4000.0f * i / Top, (i % 2) ? 1.0f : 0.0f});
  Outline.push_back({2000, 600});
  Outline.push_back({-2000, 600});
  Box.Add_Outline(Outline);
}

// Figures of Points points in rows of 8, stacked upwards, settled on the floor.
void Build(TSandbox& Box, int32_t Points, int32_t Figures, bool One_Group, int32_t Segments,
           float Gravity) {
  RandSeed = 1;
  Add_Zigzag_Floor(Box, Segments);
  Box.Add_Shape(1, Ring_Shape(Points, 40));
  for (int32_t i = 0; i < Figures; ++i) {
    const float X = -700.0f + (i % 8) * 90.0f + (i / 8 % 2) * 45.0f;
    const float Y = -45.0f - (i / 8) * 90.0f;
    TVuxter* F = Box.Add_Figure(1, X, Y, One_Group ? 1 : i + 1);
    F->Is_Player = 0;
  }
  Box.Gravity = Gravity;
  Box.Step(200);
}

void Run(benchmark::State& State, int32_t Points, int32_t Figures, bool One_Group,
         int32_t Segments, float Gravity) {
  TSandbox Box;
  Build(Box, Points, Figures, One_Group, Segments, Gravity);
  for (auto _ : State) Box.Step();
  State.counters["ticks/s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["figure_ticks/s"] =
      benchmark::Counter(double(State.iterations()) * Figures, benchmark::Counter::kIsRate);
  int32_t Contacts = 0;
  for (auto& F : Box.Figures.Items) Contacts += F->Contacts;
  State.counters["contacts"] = Contacts;
}

void BM_Points(benchmark::State& S) { Run(S, int32_t(S.range(0)), 1, true, 1000, 1); }
BENCHMARK(BM_Points)->ArgName("points")->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128);

void BM_Figures_One_Group(benchmark::State& S) { Run(S, 16, int32_t(S.range(0)), true, 1000, 1); }
BENCHMARK(BM_Figures_One_Group)->ArgName("figures")->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_Figures_Own_Groups(benchmark::State& S) { Run(S, 16, int32_t(S.range(0)), false, 1000, 1); }
BENCHMARK(BM_Figures_Own_Groups)->ArgName("figures")->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_Segments(benchmark::State& S) { Run(S, 32, 4, true, int32_t(S.range(0)), 1); }
BENCHMARK(BM_Segments)->ArgName("segments")->Arg(100)->Arg(1000)->Arg(10000);

void BM_Squeezed(benchmark::State& S) { Run(S, int32_t(S.range(0)), 1, true, 1000, 20); }
BENCHMARK(BM_Squeezed)->ArgName("points")->Arg(16)->Arg(64)->Arg(128);

}  // namespace
