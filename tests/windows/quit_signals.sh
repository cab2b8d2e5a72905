#!/usr/bin/env bash
# The real program ends when the system asks it to, from every state a player reaches with keys:
# a quit signal (SIGTERM or SIGINT) in each of the states below ends it within moments with
# exit code 0, with a settings file that reads back and the player file as its last save left it.
# One program start per state, each from a fresh folder with the demo data, on an X server of its
# own (1280 x 1024) with a desktop's window manager (openbox), the game in full screen. Then the
# same under the error box of a start without game data (ending with 1), for the window manager's
# close in play, for a start with SIGINT ignored, and for second starts beside a running copy.
#   quit_signals.sh PROGRAM DATA_DIR WORK_DIR   (DATA_DIR holds the demo archive; 77: skipped)
set -u
if [ -z "${VUXTER_QUIT_SERVER:-}" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run is not installed"; exit 77; }
  VUXTER_QUIT_SERVER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$@"
fi
Program=$1 Data=$2 Work=$3
for Tool in xdotool import convert compare openbox xprop xset xdpyinfo; do
  command -v "$Tool" >/dev/null 2>&1 || { echo "skipped: $Tool is not installed"; exit 77; }
done
[ -f "$Data/Vuxter.msf" ] || { echo "FAIL: no demo archive in $Data"; exit 1; }
Name=$(basename "$Program")
Game=$Work/game Shots=$Work/shots
rm -rf "$Work" && mkdir -p "$Game" "$Shots" "$Work/bin" || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# No web browser: the web page button's opener fails at once, and the game says so in its message.
printf '#!/bin/sh\nexit 3\n' > "$Work/bin/xdg-open" && chmod +x "$Work/bin/xdg-open" || exit 1
export PATH="$Work/bin:$PATH"
unset BROWSER
# Job control: a program started in the background keeps SIGINT as a terminal's would give it
# (without it the shell starts background programs with SIGINT ignored).
set -m
# How long an ending may take: a few seconds, and on a loaded machine (a sanitizer build that
# draws and frees its level) many more.
Ending=30

Until=$((SECONDS + 30))
until xdpyinfo >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$Until" ] || { echo "FAIL: the X server on $DISPLAY does not answer"; exit 1; }
  sleep 0.3
done
xset r off
openbox --sm-disable > "$Work/openbox.log" 2>&1 &
Manager=$!
trap 'kill "$Manager" 2>/dev/null; kill -KILL ${Pid:-} ${Second:-} ${Third:-} 2>/dev/null' EXIT
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  [ "$SECONDS" -lt "$Until" ] || { echo "FAIL: openbox did not take the screen"; exit 1; }
  sleep 0.3
done

State=""
fail() {
  echo "FAIL ($Name, $State): $*"
  import -window root "$Shots/at-failure.png" 2>/dev/null
  [ -n "${Pid:-}" ] && kill -KILL "$Pid" 2>/dev/null
  tail -n 20 "$Work/game.log"
  exit 1
}
running() { kill -0 "$Pid" 2>/dev/null; }
. "$(dirname "$0")/../tools/screen_steps.sh"
# A level drawn: many colours. A menu page of a menu level: its title in a pale yellow that the
# menu levels do not hold (hundreds of pixels; a level without a page shows a handful).
drawn() { shot "$1" && holds "$(colours "$1") > 1000"; }
page_open() {
  shot "$1" && holds "$(convert "$Shots/$1.png" -fx '(r > 0.9 && g > 0.9 && b > 0.6 && b < 0.88)' \
    -format '%[fx:round(mean * w * h)]' info:) > 240"
}
player_saved() { [ -f "$Game/VuxDat.ini" ] && tr -d '\0' < "$Game/VuxDat.ini" | grep -q tester; }

# A fresh start: the program folder holds the program and the demo data only. With a signal
# named, the program starts with it ignored, as a shell starts a program in the background.
start_program() {
  rm -rf "$Game" && mkdir -p "$Game" || fail "no program folder"
  ln -f "$Program" "$Data/Vuxter.msf" "$Game/" 2>/dev/null ||
    cp "$Program" "$Data/Vuxter.msf" "$Game/" || fail "no program folder"
  ([ -z "${1:-}" ] || trap '' "$1"; cd "$Game" && exec "./$Name") > "$Work/game.log" 2>&1 &
  Pid=$!
  wait_for "start window" 90 find_window start
  xdotool windowfocus "$Win" 2>/dev/null
  wait_for "still start window" 30 settled start
}
play() {  # the start window's Play, the game in full screen
  press Return
  wait_for "game window" 90 find_window game
}
name_player() {  # from the logo level: the name entry of the main-menu level, a player named
  local End=$((SECONDS + 150))
  until player_saved; do
    running || fail "the program ended while a player was being named"
    [ "$SECONDS" -lt "$End" ] || fail "no player file naming the player"
    # Return skips the logo and the figure lands on the players gate; the name is typed only once
    # its entry shows (typed earlier, on a loaded machine, its first letters went to the level).
    local Open=$((SECONDS + 60))
    until page_open name-entry || [ "$SECONDS" -ge "$Open" ]; do
      press Return
      sleep 3
    done
    xdotool type --delay 150 tester
    press Return
    local Wait=$((SECONDS + 15))
    until player_saved || [ "$SECONDS" -ge "$Wait" ]; do sleep 0.3; done
  done
  note "player named"
  wait_for "still help screen of the first tutorial" 90 settled help
}
pause_menu() {  # in the first tutorial: its help closed, the level running, Escape
  step space "level running" running-level
  sleep 1
  step Escape "pause menu" pause
  wait_for "still pause menu" 30 settled pause
}

# ends SIGNAL: the signal sent; the program must end within $Ending s with 0, leave a settings
# file that reads back and the player file as it was before the signal.
ends() {
  files_before
  kill "-$1" "$Pid"
  ended_whole "SIG$1"
}
# exit_code PID SECONDS WHAT: waits up to SECONDS for the program PID to end after WHAT (fails
# past that, ending it) and sets Rc to its exit code.
exit_code() {
  local End=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$End" ] || { kill -KILL "$1" 2>/dev/null; fail "still running $2 s after $3"; }
    sleep 0.2
  done
  wait "$1"
  Rc=$?
}
files_before() {  # notes the player file as it is now, for ended_whole
  Players="absent"
  [ -f "$Game/VuxDat.ini" ] && Players=$(cksum < "$Game/VuxDat.ini")
}
ended_whole() {  # WHAT: what was done to end the program, after files_before
  local Rc Now="absent"
  exit_code "$Pid" "$Ending" "$1"
  Pid=""
  [ "$Rc" -eq 0 ] || fail "$1 ended the program with $Rc"
  settings_read_back "$Game/VuxterSettings.ini" "Resolution X" "Play Fullscreen" Language end_scr
  [ -f "$Game/VuxDat.ini" ] && Now=$(cksum < "$Game/VuxDat.ini")
  [ "$Now" = "$Players" ] || fail "the player file changed as the program ended"
  ls "$Game" | grep -q '\.tmp' && fail "a half-written file is left: $(ls "$Game")"
  note "$1: ended with 0, its files whole"
}

# The states, each reached as a player reaches it, and the signal sent there.
for Row in start:TERM options:INT message:TERM logo:INT name-entry:TERM help:INT pause:TERM \
           transition:TERM second-tutorial:INT; do
  State=${Row%%:*} Signal=${Row#*:}
  start_program
  case "$State" in
    start) ;;
    options)
      press Down Return
      wait_for "options window" 30 find_window options ;;
    message)
      press Down Down Return
      wait_for "message window" 30 find_window message ;;
    logo)
      play
      wait_for "logo level" 90 drawn logo ;;
    name-entry)
      play
      wait_for "logo level" 90 drawn logo
      # the figure lands on the players gate, whose name entry opens
      End=$((SECONDS + 90))
      until page_open name-entry; do
        [ "$SECONDS" -lt "$End" ] || fail "no name entry"
        press Return
        sleep 3
      done
      note "name entry" ;;
    help)
      play
      name_player ;;
    pause)
      play
      name_player
      pause_menu ;;
    transition | second-tutorial)
      play
      name_player
      pause_menu
      # "SKIP TUTORIAL", one row down: the transition to the second tutorial
      step Down "skip row" skip-row
      shot before-skip
      press Return
      if [ "$State" = second-tutorial ]; then
        sleep 2
        wait_for "still help screen of the second tutorial" 90 settled help-2
        holds "$(change help help-2) > 0.02" || fail "the second tutorial's help looks like the first's"
      else
        wait_for "transition under way" 30 changed_from before-skip leaving
      fi ;;
  esac
  ends "$Signal"
done

# --- Ends under the system's message box, by the window manager, and an ignored signal -------

# The start without game data: the program's error box shows (a window with the edition's title
# and no class); SIGTERM there ends the program within $Ending s with the start-up failure's
# code, 1, and the box goes with it.
box_shown() { xwininfo -root -tree | grep -q "\"$Title\": ()" ; }
no_data_box() {
  State=no-data-box
  local Rc End
  rm -rf "$Game" && mkdir -p "$Game" || fail "no program folder"
  ln -f "$Program" "$Game/" 2>/dev/null || cp "$Program" "$Game/" || fail "no program folder"
  (cd "$Game" && exec "./$Name") > "$Work/game.log" 2>&1 &
  Pid=$!
  wait_for "error box" 60 box_shown
  sleep 1
  kill -TERM "$Pid"
  exit_code "$Pid" "$Ending" "SIGTERM under its error box"
  Pid=""
  [ "$Rc" -eq 1 ] || fail "SIGTERM under the error box ended the program with $Rc, not 1"
  End=$((SECONDS + Ending))
  while box_shown; do
    [ "$SECONDS" -lt "$End" ] || fail "the error box stays after the program ended"
    sleep 0.2
  done
  note "SIGTERM under the error box: ended with 1, the box gone"
}

# The window manager's close of the game window in play (openbox's Alt+F4): the program ends as
# the main window's close ends it, with 0 and its files whole.
window_manager_close() {
  State=window-manager-close
  start_program
  play
  name_player
  step space "level running" running-level
  [ "$(xdotool getactivewindow)" = "$Win" ] || fail "the game window is not the active one"
  files_before
  press alt+F4
  ended_whole "the window manager's close"
}

# Started with SIGINT ignored (as a shell without job control starts a program in the
# background): SIGINT in play leaves the program running, SIGTERM ends it.
ignored_sigint() {
  State=ignored-sigint
  start_program INT
  play
  wait_for "logo level" 90 drawn logo
  kill -INT "$Pid"
  sleep 3
  running || fail "the program ended on a SIGINT it was started to ignore"
  drawn after-sigint || fail "no level drawn after the ignored SIGINT"
  note "SIGINT ignored"
  ends TERM
}

case "$Name" in
  vuxter-quandels) Title="Vuxter Blorny Quandels" ;;
  *) Title="Vuxter Blorny Zendrils" ;;
esac

# A second start while the running copy in play is stopped (SIGSTOP) for a while, as a long
# load holds it: the start waits, says so on the terminal with that copy's process id and shows
# no window of its own; once the copy runs on (SIGCONT) it takes the start, and the second start
# ends with 0 with the files as the first copy wrote them. A third start beside it, asked to quit
# (SIGTERM) while it waits, ends with 0 at once, having started nothing. The copy stays in play for
# the next row.
visible_windows() { xdotool search --onlyvisible --class "$Name" 2>/dev/null | sort; }
told() { grep -q "(process $Pid)" "$Work/$1.log"; }  # second | third: it said it waits
waits_unseen() {  # the second start still waits, and no start showed a window
  kill -0 "$Second" 2>/dev/null || fail "the second start ended while the running copy was stopped"
  [ "$(visible_windows)" = "$Windows" ] || fail "a second start showed a window of its own"
}
second_start_while_stopped() {
  local Windows Settings Rc End
  State=second-start-while-stopped
  start_program
  play
  files_before
  Settings=$(cksum < "$Game/VuxterSettings.ini") || fail "no settings file after play"
  kill -STOP "$Pid"
  sleep 0.3
  Windows=$(visible_windows)
  (cd "$Game" && exec "./$Name") > "$Work/second.log" 2>&1 &
  Second=$!
  (cd "$Game" && exec "./$Name") > "$Work/third.log" 2>&1 &
  Third=$!
  # Each says so after a second of waiting; two starts at once on a loaded machine reach their
  # claim much later. All the while the second keeps waiting, without a window of its own.
  End=$((SECONDS + 30))
  until told second && told third; do
    waits_unseen
    [ "$SECONDS" -lt "$End" ] ||
      fail "the $(told second && echo third || echo second) start did not say it waits for process $Pid"
    sleep 0.2
  done
  kill -TERM "$Third"
  exit_code "$Third" "$Ending" "SIGTERM to the third start while it waits"
  Third=""
  [ "$Rc" -eq 0 ] || fail "SIGTERM to the third start while it waits ended it with $Rc, not 0"
  note "the third start, asked to quit while it waited, ended with 0"
  waits_unseen
  # Stopped as its game window came up, the copy first loads its level: on a loaded machine that
  # takes a minute and more before it reads the start.
  kill -CONT "$Pid"
  exit_code "$Second" 120 "the running copy went on"
  Second=""
  [ "$Rc" -eq 0 ] || fail "the second start ended with $Rc"
  running || fail "the running copy ended"
  [ "$(cksum < "$Game/VuxterSettings.ini")" = "$Settings" ] || fail "the settings file changed"
  [ "$( ([ -f "$Game/VuxDat.ini" ] && cksum < "$Game/VuxDat.ini") || echo absent)" = "$Players" ] ||
    fail "the player file changed"
  note "the second start waited, was taken and ended with 0; the files as the first copy wrote them"
}

# Started again 0.1 s after SIGTERM to the running copy in play (the row before left it so): the
# ending copy takes no start, so the new start brings up its own start window once that copy has
# ended, and ends in its turn. The running copy is held still for half a second around the
# signal, as a long frame or a level's load holds it, so the new start always meets it still
# listening.
start_again_after_term() {
  local Old Rc
  State=start-again
  Old=$Pid
  kill -STOP "$Old"
  kill -TERM "$Old"
  sleep 0.1
  (cd "$Game" && exec "./$Name") >> "$Work/game.log" 2>&1 &
  Pid=$!
  sleep 0.4
  kill -CONT "$Old"
  exit_code "$Old" "$Ending" "SIGTERM to the first copy"
  [ "$Rc" -eq 0 ] || fail "SIGTERM ended the first copy with $Rc"
  wait_for "start window of the new start" 90 find_window start
  ends TERM
}

# The X server's connection closed under the program in play, as a desktop's logout or a display
# taken away closes it (here xkill closes it for the game window's client): the program says why
# on its error output and ends within $Ending s with 1, with no sanitizer report, the settings and
# the player file as they were and no half-written file.
display_lost() {
  local Settings Now Rc
  State=display-lost
  start_program
  play
  name_player
  files_before
  Settings=$(cksum < "$Game/VuxterSettings.ini") || fail "no settings file after play"
  xkill -id "$Win" > /dev/null 2>&1 || fail "xkill found no client for the game window"
  exit_code "$Pid" "$Ending" "its display connection closed"
  Pid=""
  ! grep -E -m 3 'ERROR: AddressSanitizer|runtime error' "$Work/game.log" ||
    fail "a sanitizer report as the display connection closed"
  [ "$Rc" -eq 1 ] || fail "the lost display connection ended the program with $Rc, not 1"
  grep -q 'display connection was lost' "$Work/game.log" || fail "the program did not say why it ended"
  [ "$(cksum < "$Game/VuxterSettings.ini")" = "$Settings" ] || fail "the settings file changed"
  Now=$( ([ -f "$Game/VuxDat.ini" ] && cksum < "$Game/VuxDat.ini") || echo absent)
  [ "$Now" = "$Players" ] || fail "the player file changed"
  ls "$Game" | grep -q '\.tmp' && fail "a half-written file is left: $(ls "$Game")"
  note "the display connection closed: ended with 1, said why, its files as they were"
}

no_data_box
window_manager_close
ignored_sigint
second_start_while_stopped
start_again_after_term
display_lost

echo "quit signals ($Name): every state ended as it should, its files whole"
exit 0
