#!/usr/bin/env bash
# Checks that includes run downwards through the folders:
#   platform/  includes nothing of the game;
#   core/      may use platform/;
#   render/, sound/  may use core/ and platform/ (and each other);
#   world/     may use render/, sound/, core/ and platform/;
#   game/, windows/, editions/  may use everything below them.
# Prints each include that runs upwards and fails when there is one.
#   check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Folders each folder must not include.
declare -A forbidden=(
  [platform]="core render sound world game windows editions tools"
  [core]="render sound world game windows editions"
  [render]="world game windows editions"
  [sound]="world game windows editions"
  [world]="game windows editions"
)

found=""
for folder in "${!forbidden[@]}"; do
  [ -d "$folder" ] || continue
  pattern=$(echo "${forbidden[$folder]}" | tr ' ' '|')
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    file=${line%%:*}
    header=$(echo "$line" | sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([.][.]\/)*([^">]*)[">].*/\2/')
    found+="$file: $header"$'\n'
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]([.][.]/)*($pattern)/" \
             --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' "$folder" || true)
done
found=$(printf '%s' "$found" | sed '/^$/d' | sort -u)
if [ -n "$found" ]; then
  echo "Includes that run upwards through the layers:"
  printf '%s\n' "$found" | sed 's/^/  /'
  exit 1
fi
echo "layers: every include runs downwards"
