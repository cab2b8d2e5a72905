#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo data and starts the game.
#   ./run.sh            the time-attack edition (vuxter-zendrils)
#   ./run.sh quandels   the demonstration build of the full edition (vuxter-quandels)
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-zendrils}
case "$edition" in
  zendrils|quandels) ;;
  *) echo "usage: ./run.sh [zendrils|quandels]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUXTER_TESTS=OFF -DVUXTER_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# The game reads its archives from its own folder, as an installed copy would.
game_dir="$build/game"
mkdir -p "$game_dir"
cp -f "$build/vuxter-$edition" "$game_dir/"
if [ -x "$build/tools/vuxter-mkdata" ]; then
  "$build/tools/vuxter-mkdata" "$game_dir"
fi
if [ ! -f "$game_dir/Vuxter.msf" ]; then
  cat <<MSG
vuxter-$edition is built in $game_dir.
The demo data builder is not part of this build yet, so there is no game data to play with:
the game needs its archive Vuxter.msf next to the program. Put one there (see README.md,
"Archive tools") and run ./run.sh again.
MSG
  exit 0
fi
exec "$game_dir/vuxter-$edition"
