#!/usr/bin/env bash
# Runs every demo level headless for 3,000 steps with a key script, twice, and compares the
# per-step hashes; records a replay on the time-attack course and checks that it plays back
# with the same hashes; and fails when a run looked for an archive name the demo data lacks.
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
    "$tools/vuxter-sim" --data "$work/game" --level "$level" --ticks 3000 --keys "$work/keys.txt" \
      --hashes "$work/$tag.$run.hashes" --missing "$work/$tag.$run.missing" "${record[@]}"
  done
  if ! cmp -s "$work/$tag.1.hashes" "$work/$tag.2.hashes"; then
    echo "FAIL $level: two runs with the same keys differ"; status=1
  fi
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
[ $status -eq 0 ] && echo "every demo level: same hashes on two runs, replay plays back, no missing names"
exit $status
