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
# The demo data is made from the sources under data/ on every run (a few seconds); a broken
# source stops here with its file and line, and the archive from the last good run stays.
"$build/tools/vuxter-mkdata" "$game_dir"
exec "$game_dir/vuxter-$edition"
