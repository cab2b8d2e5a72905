#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need. Skips what is there,
# safe to run again. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config lld
  libsdl2-dev libimgui-dev libstb-dev
  libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  xvfb xauth x11-utils x11-xserver-utils fonts-dejavu-core xdotool imagemagick desktop-file-utils gdb openbox
  libvorbis-dev libogg-dev libjpeg-dev libpng-dev zlib1g-dev libcurl4-openssl-dev
  libfreetype-dev libsimpleini-dev
  libgtest-dev libgmock-dev libbenchmark-dev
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
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
