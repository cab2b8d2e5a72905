#!/usr/bin/env bash
# Builds the world tests unoptimised (-O0) and optimised (-O2) and runs the figure scenes in
# both: each build must reproduce the same state hashes after 1,500 ticks of every scene, the
# constants the test holds.
set -euo pipefail
cd "$(dirname "$0")/.."
for opt in O0 O2; do
  build=build-determinism-$opt
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-$opt" \
    -DVUXTER_SANITIZE=OFF -DVUXTER_BENCH=OFF >/dev/null
  cmake --build "$build" -j3 --target tests_world >/dev/null
  echo "== -$opt"
  "$build/tests/tests_world" --gtest_filter='Figure_Tick.Scenes_Are_Deterministic' --gtest_brief=1
done
