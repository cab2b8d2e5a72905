#!/bin/sh
# Processor time of the program while its start window sits idle: the program starts on the
# X server of $DISPLAY from a folder with its data, and once the start window shows, the time
# its process (every thread) uses over SECONDS is read from /proc and given as a share of one
# core. Run it under xvfb-run, with a window manager where one is wanted:
#   xvfb-run -a -s "-screen 0 1280x1024x24" sh bench/start/idle_start_window.sh \
#     build-rel/vuxter-zendrils GAME_DIR [SECONDS [options]]
# With "options" the options window is opened first (a click on the start window's second
# button) and the time is that of both windows sitting idle.
# GAME_DIR holds Vuxter.msf (vuxter-mkdata GAME_DIR makes it); the program is copied beside it.
set -u
Program=$1 Dir=$2 Seconds=${3:-20} Open=${4:-}
[ -n "${DISPLAY:-}" ] || { echo "no X server: run under xvfb-run" >&2; exit 2; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is missing" >&2; exit 2; }
[ "$(dirname "$Program")" -ef "$Dir" ] || cp -f "$Program" "$Dir/" || exit 1
Exe="$Dir/$(basename "$Program")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# A network namespace of its own where one can be had: the running-copy check then cannot meet
# another copy of the program on this machine, which would take the start in its place.
Iso=""
if unshare -n true 2>/dev/null; then Iso="unshare -n"
elif unshare -rn true 2>/dev/null; then Iso="unshare -rn"
fi

(cd "$Dir" && exec $Iso "$Exe") > "$Dir/idle.log" 2>&1 &
Pid=$!
trap 'kill "$Pid" 2>/dev/null; wait "$Pid" 2>/dev/null' EXIT
Shown=""
for _ in $(seq 1 300); do
  for W in $(xdotool search --onlyvisible --pid "$Pid" 2>/dev/null); do
    xdotool getwindowgeometry "$W" | grep -q 'Geometry: 381x401' && Shown=$W
  done
  [ -n "$Shown" ] && break
  sleep 0.2
done
[ -n "$Shown" ] || { echo "no start window"; cat "$Dir/idle.log"; exit 1; }
sleep 2  # the start window's first frames and the program's settling after start
What="idle start window"
if [ "$Open" = options ]; then
  eval "$(xdotool getwindowgeometry --shell "$Shown")"
  xdotool mousemove $(( X + 191 )) $(( Y + 229 )) click 1
  sleep 2
  xdotool mousemove 5 5  # the pointer away from both windows
  sleep 1
  What="idle start and options windows"
fi

# utime and stime (fields 14 and 15 of /proc/PID/stat, after the name in brackets) in clock ticks.
Ticks() { sed 's/.*) //' "/proc/$Pid/stat" | awk '{ print $12 + $13 }'; }
Hz=$(getconf CLK_TCK)
Before=$(Ticks)
sleep "$Seconds"
After=$(Ticks)
echo "$(basename "$Program"): $What, $Seconds s: $(( After - Before )) ticks of 1/$Hz s," \
  "$(awk -v T=$(( After - Before )) -v H="$Hz" -v S="$Seconds" 'BEGIN { printf "%.1f", 100 * T / H / S }') % of one core"
