#!/bin/sh
# The real program on an X server with the demo data: Play on the start window, the skip key on
# the logo level, and the course that holds every kind of level object (ground, water and acid,
# wind, boosts, quest, lights, emitter, sounds, rain, fog, sky, parallax layers, the figure)
# comes up. The captured screen must show the course and not be one colour.
# Usage: every_kind_window.sh PROGRAM MKDATA WORK_DIR   (run it under xvfb-run; 77: skipped)
set -u
Program=$1 Mkdata=$2 Work=$3
for Tool in xdotool import convert; do
  command -v "$Tool" >/dev/null 2>&1 || exit 77
done
[ -n "${DISPLAY:-}" ] || exit 77
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

rm -rf "$Work" && mkdir -p "$Work" || exit 1
"$Mkdata" "$Work" >/dev/null 2>"$Work/mkdata.log" || { echo "no demo data"; cat "$Work/mkdata.log"; exit 1; }
ln -f "$Program" "$Work/" 2>/dev/null || cp "$Program" "$Work/" || exit 1
Exe="$Work/$(basename "$Program")"

# A network namespace of its own: the running-copy name is an abstract socket, so neither a
# player's game nor another test can take it or be signalled by this one.
Iso=""
if unshare -n true 2>/dev/null; then Iso="unshare -n"
elif unshare -rn true 2>/dev/null; then Iso="unshare -rn"
fi

(cd "$Work" && exec $Iso "$Exe") > "$Work/out.log" 2>&1 &
Pid=$!
fail() { echo "FAIL: $*"; kill "$Pid" 2>/dev/null; sleep 1; kill -9 "$Pid" 2>/dev/null; cat "$Work/out.log"; exit 1; }

# The start window: the program's visible window of 381 x 401 pixels.
start_window() {
  for W in $(xdotool search --onlyvisible --class "$(basename "$Program")" 2>/dev/null); do
    if xdotool getwindowgeometry "$W" | grep -q 'Geometry: 381x401'; then echo "$W"; return; fi
  done
}
# The game window: the program's largest visible window other than the start window.
game_window() {
  for W in $(xdotool search --onlyvisible --class "$(basename "$Program")" 2>/dev/null); do
    xdotool getwindowgeometry "$W" | grep -q 'Geometry: 381x401' || { echo "$W"; return; }
  done
}
# Presses a key for 0.15 s with the window focused (no window manager runs on Xvfb).
press() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool keydown "$2"; sleep 0.15; xdotool keyup "$2"
}

Win=""
for _ in $(seq 1 150); do
  Win=$(start_window)
  [ -n "$Win" ] && break
  kill -0 "$Pid" 2>/dev/null || fail "the program ended before its start window"
  sleep 0.2
done
[ -n "$Win" ] || fail "no start window"
sleep 0.5
press "$Win" Return

Game=""
for _ in $(seq 1 100); do
  Game=$(game_window)
  [ -n "$Game" ] && break
  sleep 0.2
done
[ -n "$Game" ] || fail "no game window after Play"
# The logo level comes first (a wooden stage under a starry sky), then the skip key leads to
# the course, where the meadow's grass makes the screen greener than red (the start window,
# the loading screen and the logo level are not). The key is pressed again every few captures,
# as a press during loading is not seen.
greener() { convert "$1" -format '%[fx:int(mean.g*100)-int(mean.r*100)]' info:; }
Green=0 Shots=0
while [ "$Shots" -lt 40 ]; do
  [ $((Shots % 3)) -eq 0 ] && press "$Game" space
  sleep 0.5
  import -window root "$Work/course.png" || fail "no capture"
  Green=$(greener "$Work/course.png")
  [ "$Green" -ge 3 ] && break
  kill -0 "$Pid" 2>/dev/null || fail "the program ended during play"
  Shots=$((Shots + 1))
done
[ "$Green" -ge 3 ] || fail "the course did not come up"
Colours=$(convert "$Work/course.png" -format %k info:)
[ "$Colours" -gt 16 ] || fail "the course shows $Colours colours"

kill -TERM "$Pid"
for _ in $(seq 1 50); do
  kill -0 "$Pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$Pid" 2>/dev/null && fail "still running after the end signal"
echo "course drawn after $Shots captures: $Colours colours"
exit 0
