#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test headless;
# then the same in the optimised build, every benchmark program briefly, and the fuzzing build's
# harnesses (clang, libFuzzer) for a few seconds each.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

# Includes run downwards through the folders (README, Layout).
./scripts/check-layers.sh

build=build-asan
# A warning in the project's own sources fails every build here (-DVUXTER_WERROR=ON, -w).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUXTER_SANITIZE=ON -DVUXTER_BENCH=OFF -DVUXTER_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# Every routine of the game's own sources and headers opens with its error site, unless it is of
# a kind the script names; ids are unique (clang-query over the build's compile commands).
scripts/err-sites.py check -p "$build" -j"$(nproc)"

# The fuzzing build is clang's, a build of its own (the harnesses only). It compiles in the
# background at the lowest priority while the tests below run, and its harnesses run at the end.
# A process group of its own (job control), so that an early exit stops all of it; the same
# session, so that the scheduler weighs its priority against the tests'.
mkdir -p build-fuzz
set -m
fuzz/run-fuzz.sh -b -w -j"$(nproc)" >build-fuzz/build.log 2>&1 &
fuzz_build=$!
set +m
trap 'kill -- -"$fuzz_build" 2>/dev/null || true' EXIT

# Headless: SDL's offscreen video driver (EGL on Mesa's software renderer) and the dummy audio
# driver. Nothing may reach a real display or sound card.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$build/tests/tmp"

# The game window's layer on an X server (Xvfb) too, the path players' desktops take, and how
# the start-up's windows stack and take the keys there.
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" -L 'platform|windows' \
    -R '^(App_Window\.|Form_Window_Test\.(Centred|Lists|Pointer)|Startup_On_X\.)' \
    --output-on-failure --timeout 120 --repeat until-pass:3

# Every test, headless, each in a process of its own and each test program once more whole in
# one process (label whole), with the regression pass of the reader harnesses (label fuzz: each
# harness over its seeds and the reproducers kept in fuzz/repro).
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600

# --- The build players run -------------------------------------------------------------------
# The same suite in the optimised build ./run.sh makes (RelWithDebInfo, no sanitizers): what the
# optimiser does with the code must not change what the tests see. Its own folder, so the
# sanitizer build and ./run.sh's build stay as they are. Line tables only: the debugging
# information level does not change the code the compiler makes, and full information is a third
# of this build's time. The benchmarks are built here too, as a plain build makes them, with the
# figure benchmark's peers.
rel=build-rel
cmake -S . -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVUXTER_BENCH=ON -DVUXTER_WERROR=ON >/dev/null
cmake --build "$rel" -j"$(nproc)"

# The build the README's Install section makes (Release, -O3, no tests), warnings as errors as in
# every build here: compiled at the lowest priority in the background while the suite below runs
# (many of its tests wait on an X server), then installed for packaging further down.
release=build-release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUXTER_TESTS=OFF -DVUXTER_BENCH=OFF \
  -DVUXTER_WERROR=ON >/dev/null
set -m
nice -n 19 cmake --build "$release" -j"$(nproc)" >"$release/build.log" 2>&1 &
release_build=$!
set +m
trap 'kill -- -"$fuzz_build" -"$release_build" 2>/dev/null || true' EXIT

mkdir -p "$rel/tests/tmp"
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$rel" -L 'platform|windows' -R '^(App_Window\.|Startup_On_X\.)' \
    --output-on-failure --timeout 120 --repeat until-pass:3
ctest --test-dir "$rel" -j"$(nproc)" --output-on-failure --timeout 600

# --- What the other documented commands build ------------------------------------------------
# The Install section's build, installed for packaging: everything under DESTDIR, the game data
# made there.
if ! wait "$release_build"; then
  tail -n 40 "$release/build.log"
  echo "install: the Release build FAILED ($release/build.log)"
  exit 1
fi
staged=$(mktemp -d)
trap 'rm -rf "$staged"; kill -- -"$fuzz_build" 2>/dev/null || true' EXIT
DESTDIR="$staged/root" cmake --install "$release" --prefix /usr >"$staged/install.log" 2>&1 ||
  { cat "$staged/install.log"; echo "install: FAILED"; exit 1; }
for f in bin/vuxter-zendrils bin/vuxter-quandels share/vuxter-zendrils/Vuxter.msf share/vuxter-quandels/Vuxter.msf \
         share/applications/vuxter-zendrils.desktop share/icons/hicolor/128x128/apps/vuxter-quandels.png; do
  [ -s "$staged/root/usr/$f" ] || { cat "$staged/install.log"; echo "install: FAILED: no $f under DESTDIR"; exit 1; }
done
echo "install: the Release build's programs, their data, desktop entries and icons staged under DESTDIR"

# Every benchmark program, briefly (a check that each runs, not a measurement).
bench/run-brief.sh -p "$rel"

# The harnesses of the fuzzing build, each a few seconds over its seeds and kept reproducers, in
# a fresh folder so that an earlier long run's corpus does not lengthen this one.
if ! wait "$fuzz_build"; then
  tail -n 40 build-fuzz/build.log
  echo "fuzz: the fuzzing build FAILED (build-fuzz/build.log)"
  exit 1
fi
# The script keeps the folder's setting, so these are the harnesses built and checked above:
# nothing may compile again.
rm -rf build-fuzz/check build-fuzz/check.log
fuzz/run-fuzz.sh -t 3 -j"$(nproc)" -o build-fuzz/check | tee build-fuzz/check.log
grep -q 'ninja: no work to do' build-fuzz/check.log ||
  { echo "fuzz: FAILED: the harnesses were compiled again for their run"; exit 1; }

echo "test.sh: every step passed"
