#!/usr/bin/env bash
# Builds the reader harnesses with clang and libFuzzer (AddressSanitizer and UBSan, stopping at
# the first report) and fuzzes one, several or all of them for a given time each, in parallel.
#
#   fuzz/run-fuzz.sh                      every harness, 60 s each
#   fuzz/run-fuzz.sh -t 1800 -j 8         every harness, 30 minutes each, eight at a time
#   fuzz/run-fuzz.sh -t 600 Level_fuzz    one harness
#   fuzz/run-fuzz.sh -l                   list the harnesses
#   fuzz/run-fuzz.sh -u 600 ...           one input may run 600 s before it counts as a hang
#                                         (on a loaded machine the default 120 s is too short)
#   fuzz/run-fuzz.sh -b                   build the harnesses only
#   fuzz/run-fuzz.sh -o DIR ...           corpora, findings and logs under DIR
#   fuzz/run-fuzz.sh -w ...               a compiler warning fails the build; without -w the
#                                         folder keeps the setting of its last build (a new
#                                         folder shows warnings), so nothing compiles again
#
# Each corpus starts from the harness's seeds (made by the project's writers) and its kept
# reproducers, and grows in build-fuzz/corpus/<harness>/ (or DIR/corpus/). Findings land in
# build-fuzz/findings/<harness>/, logs in build-fuzz/logs/. Runs under nice -n 19. Exits with 1
# when a harness found something or could not start.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
unit=120
jobs=$(nproc)
list=0
build_only=0
runs=build-fuzz
werror=()
while getopts "t:j:u:lbo:w" opt; do
  case "$opt" in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    u) unit=$OPTARG ;;
    l) list=1 ;;
    b) build_only=1 ;;
    o) runs=$OPTARG ;;
    w) werror=(-DVUXTER_WERROR=ON) ;;
    *) echo "usage: fuzz/run-fuzz.sh [-t seconds] [-j parallel] [-u unit-seconds] [-l] [-b] [-o dir] [-w] [harness...]" >&2
       exit 2 ;;
  esac
done
shift $((OPTIND - 1))

all=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
if [ "$list" = 1 ]; then echo "$all"; exit 0; fi
harnesses=${*:-$all}

out=build-fuzz
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
else
  launcher=()
fi
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVUXTER_FUZZ=ON -DVUXTER_BENCH=OFF "${werror[@]}" "${launcher[@]}" >/dev/null
# shellcheck disable=SC2086
nice -n 19 cmake --build "$out" -j"$jobs" --target $harnesses
[ "$build_only" = 1 ] && exit 0

mkdir -p "$runs/logs"
run_one() {
  local name=$1 corpus="$runs/corpus/$1" findings="$runs/findings/$1/" log="$runs/logs/$1.log"
  mkdir -p "$corpus" "$findings"
  if ! VUXTER_FUZZ_SEEDS="$corpus" "$out/fuzz/$name" >"$log" 2>&1; then
    echo "$name: FAILED writing its seeds (see $log)"
    return 1
  fi
  if [ -d "fuzz/repro/$name" ]; then
    for f in "fuzz/repro/$name"/*; do
      [ -f "$f" ] || continue
      case "$f" in
        *.hex) perl -0777 -ne 's/#[^\n]*//g; s/[^0-9a-fA-F]//g; print pack("H*", $_)' "$f" \
                 >"$corpus/repro-$(basename "$f" .hex)" ;;
        *) cp "$f" "$corpus/" ;;
      esac
    done
  fi
  # A slow input is judged by its processor time (Fuzz_Support.h); libFuzzer's own note of a
  # unit slow by the clock, which on a busy machine says more about the machine, is left out.
  if nice -n 19 "$out/fuzz/$name" "$corpus" -max_total_time="$seconds" -timeout="$unit" \
    -report_slow_units="$unit" -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings" \
    >"$log" 2>&1; then
    echo "$name: done"
  else
    echo "$name: FINDING (see $log)"
    return 1
  fi
}
export -f run_one
export out runs seconds unit
failed=0
# shellcheck disable=SC2086
printf '%s\n' $harnesses | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1

# Executions and coverage per harness, from libFuzzer's last status line and final statistics.
printf '%-24s %12s %8s %8s %8s\n' harness executions cov ft corpus
for name in $harnesses; do
  log="$runs/logs/$name.log"
  [ -f "$log" ] || continue
  # A log without these lines (a run cut short) gives "?" rather than ending the script.
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1 || true)
  last=$(grep -E '#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  files=$(ls "$runs/corpus/$name" | wc -l)
  printf '%-24s %12s %8s %8s %8s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$files"
done
count=$(wc -w <<<"$harnesses")
if [ "$failed" = 1 ]; then
  echo "run-fuzz: FAILED: a harness found something or did not start (findings in $runs/findings/)"
  exit 1
fi
echo "run-fuzz: $count harnesses fuzzed ${seconds} s each over their seeds and reproducers, no finding"
