#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

# Includes run downwards through the folders (README, Layout).
./scripts/check-layers.sh

build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUXTER_SANITIZE=ON -DVUXTER_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# Headless: SDL's offscreen video driver (EGL on Mesa's software renderer) and the dummy audio
# driver. Nothing may reach a real display or sound card.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$build/tests/tmp"

# The game window's layer on an X server (Xvfb) too, the path players' desktops take.
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" -L platform -R '^(App_Window\.|Form_Window_Test\.(Centred|Lists|Pointer))' --output-on-failure --timeout 120 \
    --repeat until-pass:3

# Every test, headless, each in a process of its own and each test program once more whole in
# one process (label whole), with the regression pass of the reader harnesses (label fuzz: each
# harness over its seeds and the reproducers kept in fuzz/repro).
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600

# --- The build players run -------------------------------------------------------------------
# The same suite in the optimised build ./run.sh makes (RelWithDebInfo, no sanitizers): what the
# optimiser does with the code must not change what the tests see. Its own folder, so the
# sanitizer build and ./run.sh's build stay as they are. Line tables only: the debugging
# information level does not change the code the compiler makes, and full information is a third
# of this build's time.
rel=build-rel
cmake -S . -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVUXTER_BENCH=OFF >/dev/null
cmake --build "$rel" -j"$(nproc)"
mkdir -p "$rel/tests/tmp"
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --test-dir "$rel" -L platform -R '^App_Window\.' --output-on-failure --timeout 120 \
    --repeat until-pass:3
ctest --test-dir "$rel" -j"$(nproc)" --output-on-failure --timeout 600
