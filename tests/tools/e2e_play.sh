#!/usr/bin/env bash
# Drives the real program on an X server: Play on the start window, skip the logo level, roll
# right for a few seconds, capture the screen, quit. The capture must not be one colour and
# must differ from the start window's. Run it under xvfb-run:
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/tools/e2e_play.sh PROGRAM DATA_DIR WORK_DIR
# (PROGRAM is vuxter-zendrils or vuxter-quandels from a build; DATA_DIR holds Vuxter.msf.)
set -euo pipefail
program=$1
data=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$program" "$data/Vuxter.msf" "$work/"
cd "$work"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"./$(basename "$program")" > game.log 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

shot() { import -window root "$1"; }
colours() { convert "$1" -format %k info:; }

sleep 5
shot start.png
# Play: Enter on the start window (the window is given the focus first: Xvfb runs no window
# manager).
win=$(xdotool search --sync --onlyvisible --name 'Vuxter' | head -1)
xdotool windowfocus --sync "$win" key Return || xdotool mousemove 190 184 click 1
sleep 8
# Skip the logo level, then roll right.
game=$(xdotool search --name 'Vuxter Blorny' | head -1)
xdotool windowfocus "$game" 2>/dev/null || true
xdotool key space
sleep 6
xdotool keydown Right
sleep 4
xdotool keyup Right
shot play.png
# Later steps (Escape opens the in-level menu, then its rows) go here as the menus land.

status=0
if [ "$(colours play.png)" -le 1 ]; then echo "FAIL: the game's screen is one colour"; status=1; fi
if [ "$(compare -metric AE start.png play.png null: 2>&1 || true)" = "0" ]; then
  echo "FAIL: the game's screen did not change from the start window"; status=1
fi
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
[ $status -eq 0 ] && echo "played: start window, logo skipped, rolled right"
exit $status
