#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly: each benchmark for a moment (those that
# fix their own count of iterations run it), and of the game's whole-process benchmark one of
# each kind. It checks that the benchmarks build, run and finish; it measures nothing.
#
#   bench/run-brief.sh [-p] [BUILD_DIR]    BUILD_DIR: build-bench unless given
#     -p   the figure benchmark's peers (Box2D, Chipmunk2D) must be in the build and run
#
# Output and each program's results (JSON) go to BUILD_DIR/bench/brief/. Exits with 1 when a
# program is missing, fails or reports a benchmark that ended with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

peers=0
while getopts "p" opt; do
  case "$opt" in
    p) peers=1 ;;
    *) echo "usage: bench/run-brief.sh [-p] [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-build-bench}
out="$build/bench/brief"
rm -rf "$out"
mkdir -p "$out"

# A fixed count of iterations outlasts --benchmark_min_time, so of the game's benchmark (cold
# starts, loads and frames of every demo level) one of each kind runs, on the course.
game_frame='^(Start_To_First_Frame|Cold_Start_To_First_Frame|Level_Load_Largest_Sky)/'
game_frame+='|^(Level_Load_First|Level_Load|Frame_GL|Frame_Cpu)/1/|^Frame_Menu_Page/2/0/'

failed=()
for src in bench/*_bench.cpp; do
  name=$(basename "$src" .cpp)
  program="$build/bench/$name"
  args=(--benchmark_min_time=0.01 --benchmark_out="$out/$name.json" --benchmark_out_format=json)
  case "$name" in
    Figure_Tick_bench) args+=(--benchmark_repetitions=1) ;;
    Game_Frame_bench) args+=(--benchmark_filter="$game_frame") ;;
  esac
  if [ ! -x "$program" ]; then
    echo "$name: MISSING from $build/bench"
    failed+=("$name")
    continue
  fi
  start=$SECONDS
  if ! "$program" "${args[@]}" >"$out/$name.log" 2>&1; then
    echo "$name: FAILED (see $out/$name.log)"
    failed+=("$name")
  elif grep -q '"error_occurred": true' "$out/$name.json"; then
    echo "$name: a benchmark ended with an error (see $out/$name.log)"
    failed+=("$name")
  elif [ "$name" = Figure_Tick_bench ] && [ "$peers" = 1 ] &&
       ! { grep -q '"name": "BM_Box2D_Points/' "$out/$name.json" &&
           grep -q '"name": "BM_Chipmunk_Points/' "$out/$name.json"; }; then
    echo "$name: ran without its peers (libbox2d-dev, libchipmunk-dev)"
    failed+=("$name")
  else
    echo "$name: done, $(grep -c '"name": ' "$out/$name.json") benchmarks in $((SECONDS - start)) s"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-brief: FAILED: ${failed[*]}"
  exit 1
fi
echo "run-brief: every benchmark program ran, no error"
