#!/usr/bin/env bash
# Runs every demo level headless for 3,000 steps with a key script, and for each level:
#  - records a replay of the run and checks that it plays back the run, step for step, from the
#    level's last restart on (a death restarts the level, and the recording starts afresh);
#  - runs it again with the same keys, restarted half-way as the in-level menu restarts it, and
#    checks that the steps and samples before the restart are the first run's, that the level
#    plays from its first step right after the restart, and that the replay recorded after the
#    restart plays back what followed it;
#  - fails when a run looked for an archive name the demo data lacks.
# It also compares each level's sample starts (step, name) and every 100th step's hash with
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

steps=3000
restart_at=1500

# The step after which a run's recording began: the step before its last tick 1 (every full
# restart sets the tick counter back to 0).
recording_start() { awk '$2 == 1 && last != 1 { s = $1 - 1 } { last = $2 } END { print s + 0 }' "$1"; }

# Tick and hash of the lines after step FROM of a hash file.
ticks_after() { awk -v from="$2" '$1 > from { print $2, $3 }' "$1"; }

# Plays a replay from a fresh start of the level and checks that it gives the steps of the run
# that recorded it from its recording's start on.
#   plays_back LEVEL RUN_HASHES REPLAY WHAT
plays_back() {
  local from
  from=$(recording_start "$2")
  "$tools/vuxter-sim" --data "$work/game" --level "$1" --ticks $((steps - from)) \
    --replay-file "$3" --hashes "$3.hashes"
  if ! cmp -s <(ticks_after "$2" "$from") <(ticks_after "$3.hashes" 0); then
    echo "FAIL $1: the replay recorded $4 (from step $from) does not play back the run"
    return 1
  fi
}

# Names the game may look for and the demo does not hold, as the game allows: none so far.
allowed='^$'

levels=("Tremora 1.map" "Zendrils.map" "_Menu_.map" "_MainMenu_.map" "testing.map"
        "Tutorial 01.map" "Tutorial 02.map" "MagicDust 01.map" "MagicDust 02.map")
status=0
for level in "${levels[@]}"; do
  tag=${level// /_}
  run() {
    "$tools/vuxter-sim" --data "$work/game" --level "$level" --ticks $steps \
      --keys "$work/keys.txt" "$@"
  }
  run --hashes "$work/$tag.1.hashes" --missing "$work/$tag.1.missing" --record "$work/$tag.1.vxv" \
    --sounds "$work/$tag.1.sounds" --pictures "$work/$tag.pictures"
  run --hashes "$work/$tag.2.hashes" --missing "$work/$tag.2.missing" --record "$work/$tag.2.vxv" \
    --sounds "$work/$tag.2.sounds" --restart-at $restart_at
  for run in 1 2; do
    if [ "$(wc -l < "$work/$tag.$run.hashes")" -ne $steps ]; then
      echo "FAIL $level: run $run did not give $steps steps"; status=1
    fi
    if grep -v -E "$allowed" "$work/$tag.$run.missing" | sed "s/^/FAIL $level looked for a missing name: /" | grep .; then
      status=1
    fi
  done
  if ! cmp -s <(head -n $restart_at "$work/$tag.1.hashes") <(head -n $restart_at "$work/$tag.2.hashes"); then
    echo "FAIL $level: two runs with the same keys differ before the restart"; status=1
  fi
  before_restart() { awk -v s=$restart_at '$1 <= s' "$1"; }
  if ! cmp -s <(before_restart "$work/$tag.1.sounds") <(before_restart "$work/$tag.2.sounds"); then
    echo "FAIL $level: two runs with the same keys start different samples before the restart"; status=1
  fi
  # Whatever the run was doing (a gate's transition waiting, say), the restarted level plays.
  if [ "$(awk -v s=$((restart_at + 1)) '$1 == s { print $2 }' "$work/$tag.2.hashes")" != 1 ]; then
    echo "FAIL $level: the step after the restart is not the level's first"; status=1
  fi
  plays_back "$level" "$work/$tag.1.hashes" "$work/$tag.1.vxv" "in play" || status=1
  plays_back "$level" "$work/$tag.2.hashes" "$work/$tag.2.vxv" "after a restart" || status=1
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
done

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
[ $status -eq 0 ] && echo "every demo level: the same run twice up to a restart, hashes and sounds" \
  "as pinned, its replays play back, after a restart too, no missing names, unused samples and" \
  "pictures as pinned"
exit $status
