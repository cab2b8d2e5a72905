// Building meshes as a level load does: triangulating traced outlines of a few hundred to two
// thousand points, subdividing them, and grouping the triangles into light cells.
#include <benchmark/benchmark.h>

#include "render/Mesh_u.h"
#include "tests/support/Mesh_Fixtures.h"

namespace {

void BM_Triangulate(benchmark::State& State) {
  std::vector<TFloatPoint> O = Spiral_Outline(3, int32_t(State.range(0)) / 6);
  for (auto _ : State) {
    TMesh M(nullptr, nullptr);
    M.Set_Outline(O.data(), int32_t(O.size()));
    benchmark::DoNotOptimize(M.Triangulate());
  }
  State.SetLabel(std::to_string(O.size()) + " points");
}
BENCHMARK(BM_Triangulate)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Subdivide_And_Cells(benchmark::State& State) {
  std::vector<TFloatPoint> O = Spiral_Outline(3, 100);
  for (auto _ : State) {
    TMesh M(nullptr, nullptr);
    M.Set_Outline(O.data(), int32_t(O.size()));
    M.Triangulate();
    M.Subdivide(float(State.range(0)));
    benchmark::DoNotOptimize(M.Build_Light_Fragments(300));
  }
}
BENCHMARK(BM_Subdivide_And_Cells)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
