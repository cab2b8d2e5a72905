#!/usr/bin/env bash
# Checks that includes run downwards through the folders:
#   platform/  includes nothing of the game;
#   core/      may use platform/;
#   render/, sound/  may use core/ and platform/ (and each other);
#   world/     may use render/, sound/, core/ and platform/;
#   game/, windows/, editions/  may use everything below them.
# Prints each include that runs upwards and fails when there is one that is not in the list of
# known exceptions below, or when a listed exception no longer exists.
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

# Upward includes still to be taken out, as "file: included/header.h".
exceptions=$(cat <<'LIST'
render/Layers_Draw.cpp: game/Level_u.h
render/Layers_Read.cpp: game/Level_u.h
render/Layers_u.cpp: game/Level_u.h
render/Layers_u.cpp: world/Particles_u.h
render/Layers_u.cpp: world/SplineObj_u.h
render/Layers_u.cpp: world/Water_u.h
render/Layers_u.cpp: world/Wind_u.h
render/Lights_Anim.cpp: game/Level_u.h
render/Lights_Anim.cpp: world/Boosts_u.h
render/Lights_Anim.cpp: world/SplineObj_u.h
render/Lights_Bind.cpp: game/Level_u.h
render/Lights_Bind.cpp: world/SplineObj_u.h
render/Lights_Bind.cpp: world/Water_u.h
render/Lights_Read.cpp: game/Level_u.h
render/Lights_Read.cpp: world/Boosts_u.h
render/Lights_u.cpp: game/Level_u.h
render/MDX_Frame.cpp: game/Frame_Timing.h
render/Sky_Build.cpp: game/Level_u.h
render/Sky_u.cpp: game/Level_u.h
LIST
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
known=$(printf '%s\n' "$exceptions" | sed '/^$/d' | sort -u)

status=0
new=$(comm -23 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$known" | sed '/^$/d'))
gone=$(comm -13 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$known" | sed '/^$/d'))
if [ -n "$new" ]; then
  echo "Includes that run upwards through the layers:"
  printf '%s\n' "$new" | sed 's/^/  /'
  status=1
fi
if [ -n "$gone" ]; then
  echo "Listed exceptions that no longer exist (take them off the list in $0):"
  printf '%s\n' "$gone" | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include runs downwards but $(printf '%s\n' "$known" | sed '/^$/d' | wc -l) known exceptions"
exit $status
