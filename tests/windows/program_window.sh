#!/bin/sh
# The real program on an X server: it starts, shows its start window in the middle of the
# screen, and ends when the start window's exit button is clicked or the system asks it to.
# Usage: program_window.sh PROGRAM MSFPACK WORK_DIR   (run it under xvfb-run; 77: skipped)
set -u
Program=$1 Msfpack=$2 Work=$3
command -v xdotool >/dev/null 2>&1 || exit 77
[ -n "${DISPLAY:-}" ] || exit 77
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0

rm -rf "$Work" && mkdir -p "$Work/data/Levels" || exit 1
printf 'not a level' > "$Work/data/Levels/Empty.map"
"$Msfpack" "$Work/data" "$Work/Vuxter.msf" >/dev/null 2>&1 || { echo "no archive"; exit 1; }
ln -f "$Program" "$Work/" 2>/dev/null || cp "$Program" "$Work/" || exit 1
Exe="$Work/$(basename "$Program")"

# The start window: the program's visible window of 381 x 401 pixels.
start_window() {
  for W in $(xdotool search --onlyvisible --class "$(basename "$Program")" 2>/dev/null); do
    if xdotool getwindowgeometry "$W" | grep -q 'Geometry: 381x401'; then echo "$W"; return; fi
  done
}

# A network namespace of its own where one can be had: the running-copy check's socket name
# then cannot meet a copy that another test (or a player) started beside this one.
Iso=""
if unshare -n true 2>/dev/null; then Iso="unshare -n"
elif unshare -rn true 2>/dev/null; then Iso="unshare -rn"
fi

run_once() {  # $1: how to end it (click or signal)
  (cd "$Work" && exec $Iso "$Exe") > "$Work/out.log" 2>&1 &
  Pid=$!
  Win=""
  for _ in $(seq 1 300); do
    Win=$(start_window)
    [ -n "$Win" ] && break
    sleep 0.2
  done
  if [ -z "$Win" ]; then echo "no start window"; kill "$Pid"; cat "$Work/out.log"; return 1; fi
  Geo=$(xdotool getwindowgeometry "$Win" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  set -- "$1" $Geo
  Screen=$(xdotool getdisplaygeometry)
  Sw=${Screen% *} Sh=${Screen#* }
  if [ "$2" -ne $(( (Sw - 381) / 2 )) ] || [ "$3" -ne $(( (Sh - 401) / 2 )) ]; then
    echo "start window at $2,$3, not centred on ${Sw}x${Sh}"; kill "$Pid"; return 1
  fi
  if [ "$1" = click ]; then
    # The exit button: 198 x 44 at 92, 294 of the window. A loaded machine may drop a click
    # that comes before the window reads the pointer's move: click again until it ends.
    xdotool mousemove $(( $2 + 191 )) $(( $3 + 316 ))
    sleep 0.5
  else
    kill -TERM "$Pid"
  fi
  for I in $(seq 0 299); do
    [ "$1" = click ] && [ $(( I % 25 )) -eq 0 ] && xdotool mousemove $(( $2 + 191 )) $(( $3 + 316 )) click 1
    kill -0 "$Pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$Pid" 2>/dev/null; then echo "still running after $1"; kill -9 "$Pid"; return 1; fi
  wait "$Pid"
  Rc=$?
  [ "$Rc" -eq 0 ] || { echo "ended with $Rc after $1"; cat "$Work/out.log"; return 1; }
  echo "ended after $1"
}

# Without its data beside it the program says so and ends with 1, cleanly. No display here (the
# X server's address taken away too, or a box would open there where X has fonts for one), so
# the message goes to the error output instead of a box that waits for a click.
mkdir -p "$Work/no_data" || exit 1
ln -f "$Program" "$Work/no_data/" 2>/dev/null || cp "$Program" "$Work/no_data/" || exit 1
(cd "$Work/no_data" && SDL_VIDEODRIVER=offscreen exec env -u DISPLAY $Iso "./$(basename "$Program")") \
  > "$Work/no_data.log" 2>&1
Rc=$?
if [ "$Rc" -ne 1 ] || ! grep -q 'no archive "Vuxter.msf"' "$Work/no_data.log"; then
  echo "without game data: ended with $Rc"; cat "$Work/no_data.log"; exit 1
fi

run_once click || exit 1
run_once signal || exit 1
exit 0
