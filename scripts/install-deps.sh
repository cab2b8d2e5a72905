#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game, the tests, the benchmarks and the fuzzing
# build need. Skips what is there, safe to run again. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config lld
  libsdl2-dev libimgui-dev libstb-dev
  libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  xvfb xauth x11-utils x11-xserver-utils fonts-dejavu-core xdotool imagemagick desktop-file-utils gdb openbox
  libvorbis-dev libogg-dev libjpeg-dev libpng-dev zlib1g-dev libcurl4-openssl-dev
  libfreetype-dev libsimpleini-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The figure benchmark's peers.
  libbox2d-dev libchipmunk-dev
  # The fuzzing build: clang with libFuzzer and the sanitizer runtimes (only recommended by
  # clang, so named here).
  clang libclang-rt-14-dev
  # The error-site check (scripts/err-sites.py): clang-query.
  clang-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: these packages are missing and I am not root: ${missing[*]}" >&2
    exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}"
# Another install running at the same time (a second checkout's test run) is waited for.
wait_lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${wait_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
