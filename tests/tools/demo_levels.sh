#!/usr/bin/env bash
# Runs every demo level headless for 3,000 steps with a key script, twice, and compares the
# per-step hashes and the samples started; records a replay on the time-attack course and checks
# that it plays back with the same hashes; fails when a run looked for an archive name the demo
# data lacks; compares each level's sample starts (step, name) and every 100th step's hash with
# its pins in demo_pins/ (the same pins for every build, so the optimised and the sanitizer
# builds must agree); and checks that every sample and picture of the demo data is used: a
# sample is started by some run, a picture is loaded by the game to play some level or named by
# the game's drawing code. The samples and pictures nothing uses are pinned too
# (demo_pins/unused-*.txt).
#   demo_levels.sh TOOLS_DIR WORK_DIR [--repin]
# --repin writes the pins from this run instead of comparing (after a change that moves the
# simulation or starts other sounds on purpose).
set -euo pipefail
tools=$1
work=$2
repin=0
[ "${3:-}" = "--repin" ] && repin=1
here=$(cd "$(dirname "$0")" && pwd)
pins=$here/demo_pins
source_dir=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work/game"
"$tools/vuxter-mkdata" "$work/game" >/dev/null

# Roll right with turbo, pause, roll back a little, jump now and then, roll on.
cat > "$work/keys.txt" <<'KEYS'
50 down right
400 down up
700 up up
900 down ctrl
905 up ctrl
1200 up right
1250 down left
1500 up left
1550 down right
1800 down ctrl
1805 up ctrl
2600 up right
KEYS

# Names the game may look for and the demo does not hold, as the game allows: none so far.
allowed='^$'

levels=("Tremora 1.map" "Zendrils.map" "_Menu_.map" "_MainMenu_.map" "testing.map"
        "Tutorial 01.map" "Tutorial 02.map" "MagicDust 01.map" "MagicDust 02.map")
status=0
for level in "${levels[@]}"; do
  tag=${level// /_}
  for run in 1 2; do
    record=()
    [ $run -eq 1 ] && record=(--record "$work/$tag.vxv")
    [ $run -eq 1 ] && record+=(--pictures "$work/$tag.pictures")
    "$tools/vuxter-sim" --data "$work/game" --level "$level" --ticks 3000 --keys "$work/keys.txt" \
      --hashes "$work/$tag.$run.hashes" --missing "$work/$tag.$run.missing" \
      --sounds "$work/$tag.$run.sounds" "${record[@]}"
  done
  if ! cmp -s "$work/$tag.1.hashes" "$work/$tag.2.hashes"; then
    echo "FAIL $level: two runs with the same keys differ"; status=1
  fi
  if ! cmp -s "$work/$tag.1.sounds" "$work/$tag.2.sounds"; then
    echo "FAIL $level: two runs with the same keys start different samples"; status=1
  fi
  awk 'NR % 100 == 0' "$work/$tag.1.hashes" > "$work/$tag.hashes"
  for kind in sounds hashes; do
    now=$work/$tag.$kind
    [ $kind = sounds ] && now=$work/$tag.1.sounds
    if [ $repin -eq 1 ]; then
      cp "$now" "$pins/$tag.$kind"
    elif ! cmp -s "$now" "$pins/$tag.$kind"; then
      echo "FAIL $level: the $kind differ from demo_pins/$tag.$kind (< pinned, > now):"
      { diff "$pins/$tag.$kind" "$now" || true; } | grep '^[<>]' | head -20
      status=1
    fi
  done
  if [ "$(wc -l < "$work/$tag.1.hashes")" -ne 3000 ]; then
    echo "FAIL $level: the run did not give 3000 steps"; status=1
  fi
  if grep -v -E "$allowed" "$work/$tag.1.missing" | sed "s/^/FAIL $level looked for a missing name: /" | grep .; then
    status=1
  fi
done

# The recorded replay plays the course back step for step.
"$tools/vuxter-sim" --data "$work/game" --level "Zendrils.map" --ticks 3000 \
  --replay-file "$work/Zendrils.map.vxv" --hashes "$work/replay.hashes"
if ! cmp -s "$work/Zendrils.map.1.hashes" "$work/replay.hashes"; then
  echo "FAIL Zendrils.map: the replay does not play back the run"; status=1
fi
# Every sample some run started, every picture the game loaded for some level or names in its
# drawing code (a C++ string literal, its backslashes doubled); the rest is unused.
sed -n 's/^sample "\([^"]*\)".*/\1/p' "$source_dir/data/samples.txt" | sort -u > "$work/all-samples.txt"
sed -n 's/^texture "\([^"]*\)".*/\1/p' "$source_dir/data/textures.txt" | sort -u > "$work/all-pictures.txt"
cat "$work"/*.1.sounds | cut -d' ' -f2- | sort -u > "$work/used-samples.txt"
cat "$work"/*.pictures | sort -u > "$work/used-pictures.txt"
comm -23 "$work/all-samples.txt" "$work/used-samples.txt" > "$work/unused-samples.txt"
: > "$work/unused-pictures.txt"
comm -23 "$work/all-pictures.txt" "$work/used-pictures.txt" | while IFS= read -r picture; do
  literal="\"${picture//\\/\\\\}\""
  grep -rqF -- "$literal" "$source_dir"/{core,render,world,game,windows,editions} ||
    echo "$picture" >> "$work/unused-pictures.txt"
done
for kind in samples pictures; do
  if [ $repin -eq 1 ]; then
    cp "$work/unused-$kind.txt" "$pins/unused-$kind.txt"
  elif ! cmp -s "$work/unused-$kind.txt" "$pins/unused-$kind.txt"; then
    echo "FAIL the unused $kind differ from demo_pins/unused-$kind.txt (< pinned, > now):"
    { diff "$pins/unused-$kind.txt" "$work/unused-$kind.txt" || true; } | grep '^[<>]'
    status=1
  fi
done
if [ $repin -eq 1 ]; then
  echo "pinned: $(ls "$pins" | wc -l) files in $pins"
  exit $status
fi
[ $status -eq 0 ] && echo "every demo level: same hashes and sounds on two runs, both as pinned," \
  "replay plays back, no missing names, unused samples and pictures as pinned"
exit $status
