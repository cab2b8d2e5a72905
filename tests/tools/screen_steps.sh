# Steps of the scripts that play the real program on an X server: key taps, screen captures and
# their comparison, waits, the program's windows and the settings file it leaves. Sourced; the
# script sets Name (the program's file name), Shots (the captures' folder) and Pid (the running
# program), and defines fail MESSAGE (which does not return) and, if it steps with wheel-up or
# wheel-down, wheel up|down. A script that sets State gets it in each logged step.

# Each key is tapped: pressed and released at once by one xdotool. The game times a key by the
# X server's clock, and a menu key held 300 ms (31 steps) repeats, as a player's held key does:
# a hold of 120 ms that a loaded machine stretches (xdotool or the server slow to come back
# between the two ends) moved a menu two rows. A press shorter than a step still counts once.
press() {
  local K
  for K; do
    xdotool keydown "$K" keyup "$K"; sleep 0.08
  done
}
shot() { import -window root "$Shots/$1.png" 2>/dev/null; }
mean() { convert "$Shots/$1.png" -format '%[fx:mean]' info:; }
colours() { convert "$Shots/$1.png" -format '%k' info:; }
# Root-mean-square difference of two captures, 0 (same) to 1.
change() { compare -metric RMSE "$Shots/$1.png" "$Shots/$2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
holds() { awk "BEGIN { exit !($1) }"; }
changed_from() { shot "$2" && holds "$(change "$1" "$2") > 0.01"; }
# Static: two captures alike, which holds for every overlay (the level does not tick under it)
# and for no running level.
settled() { shot "$1-a" && sleep 0.4 && shot "$1" && holds "$(change "$1-a" "$1") < 0.004"; }

# Each step reached is logged with the seconds since the start, so a slow run shows where.
note() { echo "[$SECONDS s] ${State:+$State: }$*"; }

# wait_for WHAT SECONDS CONDITION...: polls CONDITION until it holds; fails at the deadline or
# when the program ends on the way.
wait_for() {
  local What=$1 End=$((SECONDS + $2))
  shift 2
  until "$@"; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while waiting for $What"
    [ "$SECONDS" -lt "$End" ] || fail "no $What within the time allowed"
    sleep 0.3
  done
  note "$What"
}

# step KEY WHAT SHOT: from a still screen, the key (or wheel notch) must change it. A key the
# game never saw leaves the screen as it was, so it is given again after a while.
step() {
  local End=$((SECONDS + 90)) Next=0
  shot before
  until [ "$Next" -ne 0 ] && changed_from before "$3"; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while waiting for $2"
    [ "$SECONDS" -lt "$End" ] || fail "no $2 within the time allowed"
    if [ "$SECONDS" -ge "$Next" ]; then
      case "$1" in
        wheel-*) wheel "${1#wheel-}" ;;
        *) press "$1" ;;
      esac
      Next=$((SECONDS + 15))
    fi
    sleep 0.3
  done
  note "$2"
}

# Windows of the program: the start window is 381 x 401 pixels, the options window 376 pixels
# high and as wide as its captions need in the language shown, the message window 360 pixels wide
# and as high as its text needs; the game window fills the screen. Sets Win.
find_window() {  # $1: start | options | message | game
  local W G
  for W in $(xdotool search --onlyvisible --class "$Name" 2>/dev/null); do
    G=$(xdotool getwindowgeometry "$W" | sed -n 's/.*Geometry: //p')
    case "$1:$G" in
      start:381x401 | options:*x376 | message:360x*) Win=$W; return 0 ;;
      game:381x401 | game:1x1 | game:*x376 | game:360x*) ;;
      game:*) Win=$W; return 0 ;;
    esac
  done
  return 1
}

# settings_read_back FILE KEY...: the settings file is there, opens with its section, every line
# a section, a key=value pair or empty, and holds each KEY.
settings_read_back() {
  local Settings=$1 Bad Key
  shift
  [ -s "$Settings" ] || fail "no settings file"
  head -n 1 "$Settings" | tr -d '\r' | grep -qx '\[Vuxter Settings\]' || fail "the settings file has no settings section"
  Bad=$(tr -d '\r' < "$Settings" | grep -v -E '^(\[[^]]+\]|[^=[][^=]*=.*|)$' | head -n 3)
  [ -z "$Bad" ] || fail "the settings file has lines that do not read back: $Bad"
  for Key; do
    grep -q "^$Key=" "$Settings" || fail "the settings file lacks $Key"
  done
}
