#!/usr/bin/env bash
# Runs every demo level headless for 3,000 steps with a key script, and for each level:
#  - records a replay of the run and checks that it plays back the run, step for step, from the
#    level's last restart on (a death restarts the level, and the recording starts afresh);
#  - runs it again with the same keys, restarted half-way as the in-level menu restarts it, and
#    checks that the steps before the restart are the first run's, that the level plays from its
#    first step right after the restart, and that the replay recorded after the restart plays
#    back what followed it;
#  - fails when a run looked for an archive name the demo data lacks.
#   demo_levels.sh TOOLS_DIR WORK_DIR
set -euo pipefail
tools=$1
work=$2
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

# Names the game may look for and the demo does not hold, as the game allows: none so far.
allowed='^$'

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

levels=("Tremora 1.map" "Zendrils.map" "_Menu_.map" "_MainMenu_.map" "testing.map"
        "Tutorial 01.map" "Tutorial 02.map" "MagicDust 01.map" "MagicDust 02.map")
status=0
for level in "${levels[@]}"; do
  tag=${level// /_}
  run() {
    "$tools/vuxter-sim" --data "$work/game" --level "$level" --ticks $steps \
      --keys "$work/keys.txt" "$@"
  }
  run --hashes "$work/$tag.1.hashes" --missing "$work/$tag.1.missing" --record "$work/$tag.1.vxv"
  run --hashes "$work/$tag.2.hashes" --missing "$work/$tag.2.missing" --record "$work/$tag.2.vxv" \
    --restart-at $restart_at
  for run in 1 2; do
    if [ "$(wc -l < "$work/$tag.$run.hashes")" -ne $steps ]; then
      echo "FAIL $level: run $run did not give $steps steps"; status=1
    fi
    if grep -v -E "$allowed" "$work/$tag.$run.missing" | sed "s/^/FAIL $level looked for a missing name: /" | grep .; then
      status=1
    fi
  done
  if ! cmp -s <(head -n $restart_at "$work/$tag.1.hashes") <(head -n $restart_at "$work/$tag.2.hashes"); then
    echo "FAIL $level: two runs with the same keys differ"; status=1
  fi
  # Whatever the run was doing (a gate's transition waiting, say), the restarted level plays.
  if [ "$(awk -v s=$((restart_at + 1)) '$1 == s { print $2 }' "$work/$tag.2.hashes")" != 1 ]; then
    echo "FAIL $level: the step after the restart is not the level's first"; status=1
  fi
  plays_back "$level" "$work/$tag.1.hashes" "$work/$tag.1.vxv" "in play" || status=1
  plays_back "$level" "$work/$tag.2.hashes" "$work/$tag.2.vxv" "after a restart" || status=1
done
[ $status -eq 0 ] && echo "every demo level: the same run twice, its replays play back, after a restart too, no missing names"
exit $status
