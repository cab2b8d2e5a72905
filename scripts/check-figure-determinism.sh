#!/usr/bin/env bash
# Builds the world and game tests unoptimised (-O0) and optimised (-O2) and runs the figure
# scenes in both: each build must reproduce the same state hashes, the constants the tests hold
# (the dry scenes after 1,500 ticks, and the pinned per-step table of every scene).
set -euo pipefail
cd "$(dirname "$0")/.."
for opt in O0 O2; do
  build=build-determinism-$opt
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-$opt" \
    -DVUXTER_SANITIZE=OFF -DVUXTER_BENCH=OFF >/dev/null
  cmake --build "$build" -j3 --target tests_world tests_game >/dev/null
  echo "== -$opt"
  "$build/tests/tests_world" --gtest_filter='Figure_Tick.Scenes_Are_Deterministic' --gtest_brief=1
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$build/tests/tests_game" --gtest_filter='Figure_Hashes.*' --gtest_brief=1
done
