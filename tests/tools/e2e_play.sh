#!/usr/bin/env bash
# The real program played on an X server with real key presses, as a player plays it: Play on
# the start window, the logo level skipped, a player named, a few seconds rolled right, the
# in-level menu opened with Escape and closed again, and the game left from inside through its
# own menus (the end-screen menu of the time-attack edition; the pause menu, the menu levels and
# the exit gate of the full edition). Screen captures are checked on the way: the game window
# has the keyboard once Play shows it, and each press of an arrow key in a menu moves it exactly
# one row. The run has a desktop's window manager (openbox): every row of the options window's
# language list is clicked and chosen with the window staying where it is, and two web rows of
# the game's menus, taken one after the other with no web browser to open the pages, each show the
# game's message above the game and give the game back. At the end the program must have ended with 0, written no error log and left a
# settings file that reads back. Started again, it must show its start window in the language
# chosen and leave the player file as it was; the full edition then runs once more as a player
# who cannot write the program folder, whose settings land in the player's data folder.
#   e2e_play.sh PROGRAM DATA_DIR WORK_DIR
# DATA_DIR holds the demo archive Vuxter.msf. The script starts its own X server (xvfb-run) and
# window manager and runs there. Exit 77: a tool is missing.
set -u
if [ -z "${VUXTER_E2E_SERVER:-}" ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run is not installed"; exit 77; }
  VUXTER_E2E_SERVER=1 exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset" bash "$0" "$@"
fi
Program=$1 Data=$2 Work=$3
for Tool in xdotool import convert compare awk openbox xprop xwininfo xset; do
  command -v "$Tool" >/dev/null 2>&1 || { echo "skipped: $Tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "skipped: no X display"; exit 77; }
[ -f "$Data/Vuxter.msf" ] || { echo "FAIL: no demo archive in $Data"; exit 1; }

Name=$(basename "$Program")
Game=$Work/game
Shots=$Work/shots
# Files: where the program's files land (the program folder while it can be written).
Files=$Game
chmod -R u+w "$Work" 2>/dev/null  # a read-only program folder of the last run
rm -rf "$Work" && mkdir -p "$Game" "$Shots" || exit 1
ln -f "$Program" "$Data/Vuxter.msf" "$Game/" 2>/dev/null || cp "$Data/Vuxter.msf" "$Game/" || exit 1
# The program linked where it can, not copied: a test build's program is large.
ln -f "$Program" "$Game/" 2>/dev/null || cp "$Program" "$Game/" || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# No web browser: the only xdg-open the program finds notes the address it was given and fails,
# as xdg-open does on a desktop with no browser; no BROWSER names another.
Opened=$Work/xdg-open.log
mkdir -p "$Work/bin" && printf '#!/bin/sh\necho "$1" >> "%s"\nexit 3\n' "$Opened" > "$Work/bin/xdg-open" &&
  chmod +x "$Work/bin/xdg-open" || exit 1
export PATH="$Work/bin:$PATH"
unset BROWSER

# The program claims its running-copy name for this X server's display alone (xvfb-run chose a
# free one): a copy running elsewhere on the machine neither turns it away nor is turned away.
# The program runs in a session of its own, so that stopping it also stops what it started (a
# message box it shows when its window cannot open runs as a process of its own). As_User: what
# runs it as another user (empty: as this one).
As_User=()
start_program() {
  (cd "$Game" && exec setsid "${As_User[@]}" "./$Name") >> "$Work/game.log" 2>&1 &
  Pid=$! Running=1
}
stop_program() {  # [-SIGNAL]
  kill "${1:--TERM}" -- "-$Pid" 2>/dev/null || kill "${1:--TERM}" "$Pid" 2>/dev/null
}
# The X server must answer before the program starts: a program that finds no display shows
# no window.
Until=$((SECONDS + 30))
until xdpyinfo >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$Until" ] || { echo "FAIL ($Name): the X server on $DISPLAY does not answer"; exit 1; }
  sleep 0.3
done
# The server repeats no held key: a loaded machine can hold a tap past the repeat delay, and a
# letter of the name typed twice would name another player.
xset r off || { echo "FAIL ($Name): the X server's key repeat cannot be switched off"; exit 1; }
# A desktop's window manager frames, places and focuses the windows, minimises and restores
# them, and moves them when a press on a window asks it to. It has taken the screen once it
# names itself on the root window.
openbox --sm-disable >> "$Work/openbox.log" 2>&1 &
Manager=$!
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until manager_running; do
  kill -0 "$Manager" 2>/dev/null || { echo "FAIL ($Name): openbox ended at once"; cat "$Work/openbox.log"; exit 1; }
  [ "$SECONDS" -lt "$Until" ] || { echo "FAIL ($Name): openbox did not take the screen"; exit 1; }
  sleep 0.3
done
start_program

# What the screen and the program were doing: every window with its name, class and geometry,
# the program's state and, where gdb is at hand, where each of its threads stands.
diagnose() {
  local W N C
  echo "--- windows on the screen:"
  for W in $(xdotool search --name '' 2>/dev/null); do
    N=$(xdotool getwindowname "$W" 2>/dev/null)
    C=$(xprop -id "$W" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS[^=]*= */class /p')
    [ -n "$N$C" ] || continue  # the window manager's and the toolkit's helpers
    echo "  $W '$N' $C" "$(xdotool getwindowgeometry "$W" 2>/dev/null | sed -n 's/.*Geometry: //p')" \
      "$(xwininfo -id "$W" 2>/dev/null | sed -n 's/.*Map State: //p')"
  done
  echo "--- the keyboard's focus: $(xdotool getwindowfocus 2>/dev/null)"
  echo "--- the program:"
  ps -o pid,stat,wchan:24,etime,time,args -p "$Pid" 2>/dev/null
  if command -v gdb >/dev/null 2>&1 && kill -0 "$Pid" 2>/dev/null; then
    timeout 120 gdb -p "$Pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)'
  fi
}

fail() {
  echo "FAIL ($Name): $*"
  import -window root "$Shots/at-failure.png" 2>/dev/null
  diagnose
  stop_program
  wait "$Pid" 2>/dev/null
  Running=
  echo "--- the program's output:"
  tail -n 30 "$Work/game.log"
  echo "--- screen captures in $Shots"
  # What the player who cannot write the program folder left, kept before its folder goes.
  [ -z "${Outside:-}" ] || cp -r "$Outside/home/.local/share" "$Work/player-data" 2>/dev/null
  exit 1
}
# At the end, however it comes: the program stopped while it runs, the installed copy removed.
finish() {
  [ -z "${Running:-}" ] || stop_program
  kill "$Manager" 2>/dev/null
  if [ -n "${Outside:-}" ]; then
    chmod -R u+w "$Outside" 2>/dev/null
    rm -rf "$Outside"
  fi
}
trap finish EXIT

# Key taps, captures, waits, the program's windows and the settings file: shared with the other
# scripts that play the program.
. "$(dirname "$0")/screen_steps.sh"

# Where a window stands on the screen: "X Y" of its top left corner.
place() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
# Its width and height.
width() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
height() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p'; }
# Shown: mapped, and not minimised by the window manager.
window_shown() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
    ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN
}
window_gone() { ! window_shown "$1"; }

# What the screen shows. A level: many colours and not darkened. An overlay (menu, help, name
# entry): the level darkened under it, or its text on black.
level_shown() { shot "$1" && holds "$(colours "$1") > 2000 && $(mean "$1") > 0.15"; }
overlay_shown() { shot "$1" && holds "$(mean "$1") < 0.6 * $Level_Mean"; }
left_level() { shot "$1" && holds "$(change tutorial "$1") > 0.08" && level_shown "$1"; }
# The end picture: the edition's panel over the whole still screen, blue at the top, red (the
# time-attack edition) or green (the full edition) at the bottom, with two lines of white
# lettering across it; no level, menu or page shows that.
end_shown() { ended || { settled "$1" && end_picture "$1"; }; }
end_picture() {
  local R G B R2 G2 B2 Bottom
  read -r R G B <<< "$(band "$1" 0)"
  read -r R2 G2 B2 <<< "$(band "$1" 432)"
  if [ "$Name" = vuxter-quandels ]; then
    Bottom="$G2 > $R2 + 0.15 && $G2 > $B2 + 0.06"
  else
    Bottom="$R2 > $G2 + 0.15 && $R2 > $B2 + 0.06"
  fi
  holds "$B > $R + 0.15 && $B > $G + 0.05 && $Bottom" &&
    holds "$(lettering "$1" 190) > 2000 && $(lettering "$1" 335) > 2000"
}
# The mean red, green and blue of 48 rows of the 640 x 480 screen from row TOP.
band() {  # SHOT TOP
  convert "$Shots/$1.png" -crop "640x48+0+$2" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:
}
# White pixels in 60 rows from row TOP (a line of the end picture's lettering has thousands).
lettering() {  # SHOT TOP
  convert "$Shots/$1.png" -crop "640x60+0+$2" +repage -fx '(r > 0.9 && g > 0.9 && b > 0.9)' \
    -format '%[fx:round(mean * w * h)]' info:
}
# A menu page of a menu level: its title is drawn in a pale yellow that the menu levels do not
# hold (about 200 such pixels on a 640 x 480 screen; a level without a page shows a handful).
titles() {
  convert "$Shots/$1.png" -fx '(r > 0.9 && g > 0.9 && b > 0.6 && b < 0.88)' \
    -format '%[fx:round(mean * w * h)]' info:
}
# The main-menu level: a level with hardly any green (the game-menu level is a meadow, and a
# transition out of it shows the meadow blurred).
greens() { convert "$Shots/$1.png" -fx '(g > r + 0.08 && g > b + 0.08)' -format '%[fx:mean]' info:; }
main_menu_shown() { level_shown "$1" && holds "$(greens "$1") < 0.01"; }
page_open() { shot "$1" && holds "$(titles "$1") > 60"; }
page_closed() { shot "$1" && holds "$(titles "$1") < 30"; }
# The exit page, not the players, settings or web-pages page: no player's name (white) and no
# green row (the volume's, the web pages') below its two rows.
exit_page_open() {
  page_open "$1" && holds "$(convert "$Shots/$1.png" -crop 100x22+235+170 +repage \
    -fx '(r > 0.93 && g > 0.93 && b > 0.93) || (abs(r - 0.65) < 0.1 && abs(g - 0.86) < 0.1 && b < 0.45)' \
    -format '%[fx:round(mean * w * h)]' info:) < 10"
}
# The players page opens as the figure lands on its gate (the page of the main-menu level);
# Escape closes it. An Escape given on the way into the level may have closed it already, so
# the page counts as closed once none has been seen for a few seconds.
close_players_page() {
  local End=$((SECONDS + 90)) Next=0 Quiet=$((SECONDS + 5)) Presses=0
  while :; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while the players page was open"
    [ "$SECONDS" -lt "$End" ] || fail "the players page stayed open"
    if page_open main-menu; then
      Quiet=$((SECONDS + 5))
      if [ "$SECONDS" -ge "$Next" ]; then
        press Escape
        Next=$((SECONDS + 4)) Presses=$((Presses + 1))
      fi
    elif [ "$SECONDS" -ge "$Quiet" ]; then
      break
    fi
    sleep 0.3
  done
  note "main-menu level without its players page (Escape given $Presses times)"
}
# The exit page's highlight (a light glow around the chosen row) lies on its first row, "YES":
# that row's band of the 640 x 480 screen is the brighter of the two.
yes_chosen() {
  local Yes No
  Yes=$(convert "$Shots/$1.png" -crop 90x18+240+131 +repage -format '%[fx:mean]' info:)
  No=$(convert "$Shots/$1.png" -crop 90x18+240+150 +repage -format '%[fx:mean]' info:)
  holds "$Yes > $No + 0.05"
}

# press_until KEY WHAT SECONDS CONDITION...: presses KEY, then again while the condition does
# not hold: every 4 seconds for the skip key (a key pressed while the game is busy loading is not
# lost for good), every 15 seconds for Escape, which toggles the menu and must not be given again
# while a slow frame is still on its way.
# KEY:SECONDS gives the key at that interval instead, where giving it again does no harm.
press_until() {
  local Key=${1%%:*} What=$2 End=$((SECONDS + $3)) Next=0 Every=4 Presses=0
  [ "$Key" = Escape ] && Every=15
  [ "$Key" = "$1" ] || Every=${1#*:}
  shift 3
  until "$@"; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while waiting for $What"
    [ "$SECONDS" -lt "$End" ] || fail "no $What within the time allowed"
    if [ "$SECONDS" -ge "$Next" ]; then
      press "$Key"
      Next=$((SECONDS + Every)) Presses=$((Presses + 1))
    fi
    sleep 0.3
  done
  note "$What ($Key given $Presses times)"
}

# click_until WINDOW X Y WHAT SECONDS CONDITION...: clicks there until CONDITION holds, again
# every 20 seconds (a click can be lost while a heavily loaded program starts up).
click_until() {
  local Window=$1 X=$2 Y=$3 What=$4 End=$((SECONDS + $5)) Next=0 Clicks=0
  shift 5
  until "$@"; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while waiting for $What"
    [ "$SECONDS" -lt "$End" ] || fail "no $What within the time allowed"
    if [ "$SECONDS" -ge "$Next" ]; then
      xdotool mousemove --window "$Window" "$X" "$Y" click 1
      Next=$((SECONDS + 20)) Clicks=$((Clicks + 1))
    fi
    sleep 0.3
  done
  note "$What (clicked $Clicks times)"
}

# A mouse wheel notch moves a menu's selection by exactly one row.
wheel() {  # up | down
  xdotool mousemove --window "$Win" 20 20 click "$([ "$1" = up ] && echo 4 || echo 5)"
}


# The game window has the keyboard (it takes it as Play shows it; nothing here gives it).
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$Win" ]; }

# --- One press, one row ---------------------------------------------------------------------------
# The brightness of each row of a menu list on the 640 x 480 screen: ROWS bands of 18 pixels,
# 19.5 apart (39 units of the 1024-wide virtual screen at the lists' scale of 0.8), the first at
# TOP. The chosen row lies in a light glow.
row_bands() {  # SHOT TOP ROWS
  convert "$Shots/$1.png" -crop "400x$(($3 * 20 + 20))+120+$2" +repage -colorspace gray \
    -scale "1x$(($3 * 20 + 20))!" -depth 16 txt:- |
    awk -F'[,:()]' -v Rows="$3" 'NR > 1 {
        Y = $2; V = $5 / 65535; B = int(Y / 19.5); Off = Y - B * 19.5
        if (B < Rows && Off < 18) { Sum[B] += V; N[B]++ }
      }
      END { for (B = 0; B < Rows; B++) printf "%.5f ", N[B] ? Sum[B] / N[B] : 0 }'
}
# The row that lost the glow and the one that took it between two captures: "OLD NEW".
moved_row() {  # BEFORE AFTER TOP ROWS
  paste <(row_bands "$1" "$3" "$4" | tr ' ' '\n') <(row_bands "$2" "$3" "$4" | tr ' ' '\n') |
    awk 'NF == 2 { D = $2 - $1; if (Lo == "" || D < Lo) { Lo = D; Old = NR - 1 }
                   if (Hi == "" || D > Hi) { Hi = D; New = NR - 1 } }
         END { print Old, New }'
}
# From a still menu (capture SHOT) on row ROW: COUNT presses of KEY (Down or Up), each held as a
# player holds a key and each seen to change the screen before the next; the glow must then
# stand exactly COUNT rows on, however slowly the frames come. Rows_Shot is the last capture.
move_rows() {  # SHOT TOP ROWS ROW KEY COUNT
  local Top=$2 Rows=$3 Row=$4 Key=$5 Count=$6 I End Old New Want
  local From=$1
  for I in $(seq "$Count"); do
    press "$Key"
    End=$((SECONDS + 60))
    until shot "$1-$Key-$I" && holds "$(change "$From" "$1-$Key-$I") > 0.002"; do
      kill -0 "$Pid" 2>/dev/null || fail "the program ended in its menu"
      [ "$SECONDS" -lt "$End" ] || fail "press $I of $Key did not move the menu"
      sleep 0.3
    done
    From=$1-$Key-$I
  done
  sleep 1  # a row too many would have shown by now
  wait_for "still menu" 60 settled "$From"
  if [ "$Key" = Down ]; then Want=$((Row + Count)); else Want=$((Row - Count)); fi
  read -r Old New <<< "$(moved_row "$1" "$From" "$Top" "$Rows")"
  [ "$Old" = "$Row" ] && [ "$New" = "$Want" ] ||
    fail "$Count presses of $Key moved the menu from row $Old to row $New, not from $Row to $Want"
  Rows_Shot=$From
  note "$Count presses of $Key moved the menu $Count rows"
}
# From a still menu on its first row: PRESSES presses of Down, then as many of Up.
check_menu_rows() {  # SHOT TOP ROWS PRESSES
  move_rows "$1" "$2" "$3" 0 Down "$4"
  move_rows "$Rows_Shot" "$2" "$3" "$4" Up "$4"
}

# --- Every language, a timed round, the menu levels' pages ---------------------------------------
# The options window's list holds every language of the data, a row each, in this order; the
# settings name each as written here ("česky" as cesky). Closing the window saves the choice, and
# the start window's buttons are relabelled. German, the last row, is the one the run goes on in.
Languages=(english polski cesky slovensky italiano deutsch)
Language=deutsch
saved_language() { tr -d '\r' < "$Files/VuxterSettings.ini" 2>/dev/null | grep -qx "Language=$1"; }
language_saved() { saved_language "$Language"; }
# choose_language [every]: German chosen in the options window; with every, each row of the list
# in turn first, each from the one before, so that every click must change the choice.
choose_language() {
  local Row Rows=(5)
  [ "${1:-}" = every ] && Rows=(1 2 3 4 0 5)
  shot start-before-language
  for Row in "${Rows[@]}"; do
    choose_row "$Row"
  done
  wait_for "start window in $Language" 60 start_relabelled
  # The arrow keys move the start window's highlight back from Options to Play, which Enter
  # presses.
  xdotool windowfocus "$Start_Window" 2>/dev/null
  press Up Up
}
# choose_row ROW: the options window opened, the row clicked, the window closed; the settings
# must then name that row's language. A click that a loaded program lost is given again.
choose_row() {
  local Row=$1 Tries
  for Tries in 1 2 3; do
    open_options
    click_row "$Row"
    close_options
    saved_language "${Languages[$Row]}" && break
    echo "WARNING ($Name): the settings do not name ${Languages[$Row]}; choosing it again"
  done
  wait_for "settings naming ${Languages[$Row]}" 5 saved_language "${Languages[$Row]}"
}
open_options() {
  click_until "$Start_Window" 191 229 "options window" 60 find_window options  # Options
  Options=$Win
  wait_for "still options window" 30 settled options
}
close_options() { click_until "$Options" 274 343 "options window closed" 60 window_gone "$Options"; }
# click_row ROW: the list opened with a click on its box, then ROW clicked in its middle (rows
# 19 pixels apart below the box). The click must choose that row: the box then shows the row's
# text as the list showed it. Neither may move the window or leave it following the pointer (a
# press the window took for the start of a move would have the window manager drag it after
# the pointer until the next click): it stands where it stood, also once the pointer has moved
# on with no button held.
click_row() {
  local Row=$1 Place X
  Place=$(place "$Options")
  language_field options || fail "no box of languages in the options window"
  X=$(((Field_L + Field_R) / 2))
  xdotool mousemove --window "$Options" "$X" 25 click 1
  wait_for "list of languages" 30 changed_from options options-list
  wait_for "still list of languages" 30 settled options-list
  language_field options-list || fail "no box of languages above the open list"
  List_L=$Field_L
  xdotool mousemove --window "$Options" "$X" $((50 + 19 * Row)) click 1
  wait_for "row ${Languages[$Row]} chosen" 30 row_chosen "$Row"
  [ "$(place "$Options")" = "$Place" ] ||
    fail "the options window moved from $Place to $(place "$Options") as ${Languages[$Row]} was clicked"
  xdotool mousemove 630 5
  wait_for "still options window, the pointer gone" 30 settled options-after-row
  [ "$(place "$Options")" = "$Place" ] ||
    fail "the options window followed the pointer from $Place to $(place "$Options") after ${Languages[$Row]} was clicked"
}
# The white text field of the language box in a capture of the options window: Field_L and
# Field_R, in window pixels, along its row 17.
language_field() {  # SHOT
  local X Y
  read -r X Y <<< "$(place "$Options")"
  read -r Field_L Field_R <<< "$(convert "$Shots/$1.png" -crop "$(width "$Options")x1+$X+$((Y + 17))" +repage \
    -depth 8 txt:- | awk -F'[,:]' 'NR > 1 && /#FFFFFF/ { if (L == "") L = $1; R = $1 } END { print L, R }')"
  [ -n "$Field_L" ] && [ $((Field_R - Field_L)) -gt 100 ]
}
# The list closed and the box shows the text of row ROW as the open list showed it: the dark
# pixels of the two alike, the box's text read where its field begins now (the window may have
# grown or shrunk with the new language's captions).
row_chosen() {  # ROW
  settled "options-row-$1" && holds "$(change options-list "options-row-$1") > 0.01" &&
    language_field "options-row-$1" &&
    text_mask options-list "$List_L" $((42 + 19 * $1)) row-text &&
    text_mask "options-row-$1" "$Field_L" 16 box-text &&
    [ "$(identify -format '%wx%h' "$Shots/row-text.png")" = "$(identify -format '%wx%h' "$Shots/box-text.png")" ] &&
    holds "$(convert "$Shots/row-text.png" -format '%[fx:round((1 - mean) * w * h)]' info:) > 40" &&
    holds "$(compare -metric AE "$Shots/row-text.png" "$Shots/box-text.png" null: 2>&1 | sed 's/[^0-9].*//') < 8"
}
# The dark pixels of a line of text in the options window, cut to the text: from 140 x 17 pixels
# at (LEFT + 2, TOP).
text_mask() {  # SHOT LEFT TOP MASK
  local X Y
  read -r X Y <<< "$(place "$Options")"
  convert "$Shots/$1.png" -crop "140x17+$((X + $2 + 2))+$((Y + $3))" +repage -colorspace gray -threshold 50% \
    -trim +repage "$Shots/$4.png"
}
# Only the buttons' captions change: the window as before, its buttons not.
start_relabelled() {
  shot start && holds "$(compare -metric AE -fuzz 10% "$Shots/start-before-language.png" "$Shots/start.png" \
    null: 2>&1 | sed 's/[^0-9].*//') > 200"
}
# The end-screen menu in German: its rows in the web pages' colour (the records sent, viewed, the
# full game's download) reach across more than 55 % of the screen; in English less than half.
menu_in_language() {
  local W
  W=$(convert "$Shots/$1.png" -fx '(abs(r - 0.51) < 0.08 && abs(g - 0.71) < 0.08 && abs(b - 0.71) < 0.08)' \
    -trim -format '%w' info:)
  holds "$W > 0.55 * $(convert "$Shots/$1.png" -format '%w' info:)"
}

# A two-minute round from the in-level menu: the course runs, with no time-out screen after 100
# seconds, and the time-out screen (its title in blue over the darkened course) comes once the two
# minutes have run; Escape then records the round in the player file and opens the menu again.
timeout_shown() {
  overlay_shown "$1" && holds "$(convert "$Shots/$1.png" -gravity Center -crop 60%x30%+0-40 +repage \
    -fx '(abs(r - 0.31) < 0.08 && abs(g - 0.65) < 0.08 && abs(b - 0.86) < 0.08)' \
    -format '%[fx:round(mean * w * h)]' info:) > 40"
}
play_timed_round() {
  local Start Saved
  press_until Escape "in-level menu for a round" 90 overlay_shown round-menu
  wait_for "still menu" 90 settled round-menu
  # CONTINUE, free round, two-minute round.
  step wheel-down "free round row" round-row-1
  step wheel-down "two-minute round row" round-row-2
  press Return
  Start=$SECONDS
  # The round starts with the help screen before the key hint is passed; a key closes it.
  press_until a:4 "two-minute round running" 60 level_shown round-running
  Saved=$(cksum < "$Game/VuxDat.ini")
  while [ $((SECONDS - Start)) -lt 100 ]; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended during the round"
    sleep 2
  done
  level_shown round-100 || fail "the round did not run for 100 seconds"
  note "round running after 100 seconds"
  # A loaded machine runs the game's clock slower than the wall's (slow frames catch up only so
  # far): the time-out may come well after two minutes.
  wait_for "time-out screen" 240 timeout_shown time-out
  holds "$((SECONDS - Start)) >= 115" || fail "the time-out screen came $((SECONDS - Start)) seconds into a two-minute round"
  wait_for "still time-out screen" 30 settled time-out
  step Escape "end-screen menu after the round" round-over
  record_saved() { [ "$(cksum < "$Game/VuxDat.ini")" != "$Saved" ]; }
  wait_for "round recorded in the player file" 30 record_saved
}

# The main menu's gates each open their page as the figure rolls into their hollow: settings,
# web pages, the choice of levels; Escape closes each. In German the settings page's title is
# wider than the web pages', in English narrower.
levels_page_open() {
  shot "$1" && holds "$(mean "$1") < 0.6 * $Level_Mean" && holds "$(convert "$Shots/$1.png" -fx \
    '(abs(r - 0.31) < 0.08 && abs(g - 0.86) < 0.08 && abs(b - 0.65) < 0.08)' \
    -format '%[fx:round(mean * w * h)]' info:) > 20"
}
# roll KEY SECONDS: one push of the figure, the key held by one xdotool (a second xdotool started
# under load would hold it longer than the push asks).
roll() { xdotool keydown "$1" sleep "$2" keyup "$1"; }
# Waits up to eight seconds for the figure to come to rest.
at_rest() {
  local Until=$((SECONDS + 8))
  until settled rolling || [ "$SECONDS" -ge "$Until" ]; do sleep 0.3; done
}
# roll_to_page KEY WHAT CONDITION SHOT: a push (Right or Left) takes the figure up out of its
# hollow and over the floor into the next hollow, whose page opens as it arrives (some 1.4 s of
# the key at the game's full speed, over 2 s on the X server's slower clock; a hollow keeps a
# figure that rolls in, so a longer push does no harm). A figure that came to rest again with no
# page has rolled back into the hollow it left, and the next push is longer. The push that
# crossed is where the next one starts.
# The pushes are counted, not timed: a loaded machine takes longer over each, and its slower game
# clock needs longer ones.
Push=2.5
longer() { awk -v H="$1" 'BEGIN { print (H < 4 ? H + 0.25 : H) }'; }
roll_to_page() {
  local Key=$1 What=$2 Hold=$Push Pushes=0 Wait
  shift 2
  until "$@"; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while waiting for the $What"
    [ "$Pushes" -lt 20 ] || fail "no $What after $Pushes pushes, the last held $Hold s"
    roll "$Key" "$Hold"
    Pushes=$((Pushes + 1))
    at_rest
    Wait=$((SECONDS + 5))
    until "$@" || [ "$SECONDS" -ge "$Wait" ]; do sleep 0.3; done
    "$@" && Push=$Hold && break
    Hold=$(longer "$Hold")
  done
  note "$What ($Pushes pushes, the last held $Hold s)"
}
close_page() { step Escape "$1 closed" "$2"; }
visit_menu_pages() {
  roll_to_page Right "settings page" page_open settings-page
  close_page "settings page" settings-closed
  roll_to_page Right "web-pages page" page_open web-page
  # Its first web page, one row down from "BACK" (three rows 19 pixels apart from row 130).
  wait_for "still web-pages page" 30 settled web-page
  step Down "first web page's row" web-row
  read -r Old New <<< "$(moved_row web-page web-row 130 3)"
  [ "$Old $New" = "0 1" ] || fail "Down moved the web-pages page from row $Old to row $New, not from 0 to 1"
  web_row_without_browser "web page"
  # The game has the keys again: the second web page, one row down, shows its message above the
  # game as the first did; then one press of Escape closes the page.
  step Down "second web page's row" web-row-2
  read -r Old New <<< "$(moved_row back web-row-2 130 3)"
  [ "$Old $New" = "1 2" ] || fail "Down moved the web-pages page from row $Old to row $New, not from 1 to 2"
  web_row_without_browser "second web page"
  press Escape
  wait_for "web-pages page closed by one Escape" 60 page_closed web-closed
  roll_to_page Right "level-choice page" levels_page_open levels-page
  close_page "level-choice page" levels-closed
  holds "$(titles settings-page) > $(titles web-page)" || fail "the settings page's title is not in $Language"
}
# Back to the exit gate, one hollow at a time as on the way out: each gate's page opens as the
# figure arrives and is closed, until the page is the exit page. Each hollow gets its own time, so
# a slow game only makes the way longer. The level choice's page may open again where the way
# starts, should the first push fall short.
any_page_open() { page_open "$1" || levels_page_open "$1"; }
roll_to_exit() {
  local Gates=0
  until exit_page_open exit-page; do
    [ "$Gates" -lt 8 ] || fail "no exit page after $Gates gates on the way"
    roll_to_page Left "page of the next gate to the left" any_page_open on-the-way
    exit_page_open exit-page && break
    close_page "page on the way" on-the-way-closed
    Gates=$((Gates + 1))
  done
  note "exit page"
}

# --- A web row with no browser -------------------------------------------------------------------
# web_row_without_browser WHAT: Enter on a menu's web row. The game minimises itself for the page
# and hands its address to xdg-open, which fails here; the game then shows its message "No web
# browser opened this page:" (text 950) with the address on a line of its own and the words
# asking the player to open it (text 951) below. OK closes the message, and the game must be back:
# its window shown, not minimised, with the keyboard's focus. The caller then sees a key reach it.
# Game_Window is the game's window throughout (a minimised window is not found by its looks).
web_row_without_browser() {
  local Given Lines
  Given=$(addresses_given)
  press Return
  wait_for "address of the $1 given to xdg-open" 60 more_addresses_given "$Given"
  Address=$(tail -n 1 "$Opened")
  case "$Address" in
    http://?* | https://?*) ;;
    *) fail "xdg-open was given \"$Address\", not a web address" ;;
  esac
  wait_for "message window" 60 find_window message
  Message=$Win
  wait_for "still message" 30 settled no-browser
  # Every showing stands above the game in the window manager's stacking, so that the game,
  # brought back while the message is open, comes up under it rather than over it.
  above_game "$Message" || fail "the message of the $1 stands below the game window: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  # The game stays out of the way while the message is read, as it got out of the way of the page.
  window_shown "$Game_Window" && fail "the game window is not minimised under the no-browser message"
  # Its text: the lines of text 950, the address and text 951, at least one line each.
  Lines=$(message_lines no-browser)
  holds "$Lines >= 3" || fail "the no-browser message has $Lines lines of text, not at least three"
  click_until "$Message" 180 $(($(height "$Message") - 30)) "message closed by OK" 60 window_gone "$Message"
  wait_for "game window shown again" 60 window_shown "$Game_Window"
  Win=$Game_Window
  wait_for "game window with the keyboard's focus again" 30 has_focus
  # A window shown again is black until the game draws into it; the caller's key is given to the
  # picture drawn again.
  wait_for "game drawn again" 60 drawn_again back
  note "no browser for $Address: the message, OK, the game back"
}
drawn_again() { settled "$1" && holds "$(colours "$1") > 500"; }
# The window manager stacks WINDOW above the game window (its list runs from the bottom up).
above_game() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, */\n/g' |
    awk -v W="$(printf '0x%x' "$1")" -v G="$(printf '0x%x' "$Game_Window")" \
      '$1 == W { w = NR } $1 == G { g = NR } END { exit !(g > 0 && w > g) }'
}
addresses_given() { cat "$Opened" 2>/dev/null | wc -l; }
more_addresses_given() { [ "$(addresses_given)" -gt "$1" ]; }
# The lines of text of the message window's label (from 12 pixels in, as wide as the window less
# 24, down to 50 pixels above the bottom, where its button stands), 15 pixels apart: the rows
# from its first dark pixel to its last, by 15 (one line is 13 rows high; the lower and upper
# strokes of neighbouring lines may touch).
message_lines() {  # SHOT
  local X Y H
  read -r X Y <<< "$(place "$Message")"
  H=$(($(height "$Message") - 62))
  convert "$Shots/$1.png" -crop "336x$H+$((X + 12))+$((Y + 12))" +repage -colorspace gray -threshold 50% \
    -scale "1x$H!" -depth 8 txt:- |
    awk 'NR > 1 && !/gray\(255\)/ { if (First == "") First = NR; Last = NR }
         END { print First == "" ? 0 : int((Last - First + 1) / 15 + 0.5) }'
}

# --- The start window, Play, the logo level ----------------------------------------------------
# A start window that has not come after 90 seconds is reported, and the program is started once
# more: the rest of the run must still see the game work.
Until=$((SECONDS + 90))
until find_window start; do
  if [ "$SECONDS" -ge "$Until" ]; then
    [ -z "${Started_Again:-}" ] || fail "no start window within the time allowed, twice"
    echo "WARNING ($Name): no start window after 90 seconds; starting the program again"
    diagnose
    echo "--- the program's output:"
    tail -n 10 "$Work/game.log"
    stop_program -KILL
    wait "$Pid" 2>/dev/null
    Started_Again=1
    start_program
    Until=$((SECONDS + 90))
  fi
  if ! kill -0 "$Pid" 2>/dev/null; then
    wait "$Pid"
    Rc=$? Running=
    [ "$Rc" -ne 0 ] || fail "the program ended with 0 before its start window: did it hand over to a copy running on $DISPLAY?"
    fail "the program ended with $Rc while waiting for its start window"
  fi
  sleep 0.3
done
Start_Window=$Win
start_drawn() { shot start && holds "$(colours start) > 1"; }
wait_for "start window that is not one colour" 60 start_drawn
choose_language every
xdotool windowfocus "$Start_Window" 2>/dev/null
# The start window in the language, as the next start must show it.
wait_for "still start window" 30 settled start-in-language
press Return
wait_for "game window" 90 find_window game
Game_Window=$Win
wait_for "game window with the keyboard's focus" 30 has_focus
wait_for "logo level" 90 level_shown logo
holds "$(change start logo) > 0.05" || fail "the logo level looks like the start window"
Level_Mean=$(mean logo)

# --- Into a level with a player ----------------------------------------------------------------
Player=tester
player_saved() { [ -f "$Files/VuxDat.ini" ] && tr -d '\0' < "$Files/VuxDat.ini" | grep -q "$Player"; }
# The name is typed and entered until the player file holds it: letters and Enter that reach
# the game before its name entry is open change nothing there.
type_name() {
  local End=$((SECONDS + 150))
  until player_saved; do
    kill -0 "$Pid" 2>/dev/null || fail "the program ended while a player was being named"
    [ "$SECONDS" -lt "$End" ] || fail "no player file naming $Player within the time allowed"
    xdotool type --delay 150 "$Player"
    press Return
    local Wait=$((SECONDS + 20))
    until player_saved || [ "$SECONDS" -ge "$Wait" ]; do sleep 0.3; done
  done
}

# Escape until the level runs: each press is seen to change the still overlay first.
to_level() {
  local Tries
  for Tries in 1 2 3 4; do
    level_shown "$1" && return 0
    wait_for "still screen" 90 settled still
    step Escape "$2" after-escape
  done
  level_shown "$1" || fail "no running level after closing $2"
}

if [ "$Name" = vuxter-zendrils ]; then
  # The course starts with the end-screen menu open (no players yet); Escape there opens the
  # name entry; the new player's restart shows the help screen over the menu.
  press_until space "menu at the start of the course" 60 overlay_shown menu
  wait_for "still menu" 90 settled menu
  menu_in_language menu || fail "the menu is not in $Language"
  step Escape "name entry" name-entry
  type_name
  to_level play0 "the help screen and the menu"
else
  # Enter skips the logo level (in the main-menu level it only makes the figure jump, and an
  # empty name entry ignores it); the figure lands on the players gate, whose name entry opens;
  # the new player goes to the first tutorial, which opens with its help screen.
  press_until Return "name entry of the main-menu level" 120 page_open name-entry
  type_name
  wait_for "tutorial help screen" 60 overlay_shown help
  wait_for "still help screen" 90 settled help
  to_level play0 "the help screen"
fi

# --- Roll right; the in-game display is drawn ----------------------------------------------------
# The collected counter at the top centre is drawn in blue over the level, or in red while the
# player has fewer jewels than the level asks for.
hud_counter() {
  convert "$Shots/$1.png" -gravity North -crop 40%x10%+0+0 +repage \
    -fx '(b > g + 0.2 && b > r + 0.2) || (r > g + 0.2 && r > b + 0.2)' \
    -format '%[fx:round(mean * w * h)]' info:
}
# A short roll: the figure must stay in view of where it started, the course's pond and acid pit
# lie not far ahead.
# A slow game shows the roll late: its view is awaited, and the push given once more when it has
# not moved at all.
rolled_on() { level_shown rolled && holds "$(change play0 rolled) > 0.03"; }
for Tries in 1 2; do
  xdotool keydown Right sleep 1 keyup Right
  Wait=$((SECONDS + 30))
  until rolled_on || [ "$SECONDS" -ge "$Wait" ]; do sleep 0.3; done
  rolled_on && break
done
level_shown rolled || fail "no level after rolling right"
rolled_on || fail "the view did not move while rolling right"
note "rolled right"
holds "$(change start rolled) > 0.05" || fail "the level looks like the start window"
Level_Mean=$(mean rolled)

# --- Escape opens the in-level menu, Escape closes it ----------------------------------------------
# The full edition's pause menu draws its rows in a yellow-green that neither its levels nor the
# help screen of a tutorial hold (a figure that rolled on into the next tutorial meets its help
# screen first: Escape closes that, and the next one opens the menu).
pause_menu_shown() {
  overlay_shown "$1" && holds "$(convert "$Shots/$1.png" -crop 200x110+220+195 +repage \
    -fx '(abs(r - 0.655) < 0.1 && abs(g - 0.863) < 0.1 && abs(b - 0.314) < 0.12)' \
    -format '%[fx:round(mean * w * h)]' info:) > 200"
}
Menu_Shown=overlay_shown
[ "$Name" = vuxter-quandels ] && Menu_Shown=pause_menu_shown
press_until Escape "in-level menu" 90 "$Menu_Shown" menu-open
wait_for "still in-level menu" 90 settled menu-open
press_until Escape "level after closing the menu" 90 level_shown menu-closed
holds "$(hud_counter menu-closed) > 20" || fail "the in-game display (the collected counter) is not drawn"

# --- A two-minute round to its time-out screen ------------------------------------------------------
[ "$Name" = vuxter-zendrils ] && play_timed_round

# --- Quit from inside the game -------------------------------------------------------------------
ended() { ! kill -0 "$Pid" 2>/dev/null; }
if [ "$Name" = vuxter-zendrils ]; then
  # The menu after the round: its rows one press each, its web row with no browser, then "EXIT
  # VUXTER", which shows the end picture; the next key ends the game.
  press_until Escape "in-level menu" 90 overlay_shown quit-menu
  wait_for "still menu" 90 settled quit-menu
  # Eleven rows from "PLAY FREE ROUND" (no "CONTINUE": the level has not run since the round
  # ended); four down stay clear of the rows that leave the game.
  check_menu_rows quit-menu 147 11 4
  # "VIEW RECORDS ON VUXTER WEBPAGE" lies three rows up from the first (the rows wrap).
  for Tries in 1 2 3; do
    step wheel-up "row $Tries up from the first" web-row
  done
  read -r Old New <<< "$(moved_row "$Rows_Shot" web-row 147 11)"
  [ "$Old $New" = "0 8" ] || fail "three rows up moved the menu from row $Old to row $New, not from 0 to the records' row 8"
  web_row_without_browser "records page"
  # The game has the keys again: one press of Down takes the menu on to the next web row,
  # "DOWNLOAD FULL VUXTER", whose message must show above the game as the first did; one more
  # takes it on to "EXIT VUXTER", which shows the end picture; the next key ends the game.
  move_rows back 147 11 8 Down 1
  web_row_without_browser "download page"
  move_rows back 147 11 9 Down 1
  shot before
  press Return
  wait_for "end picture" 90 end_shown end-picture
else
  # The pause menu's last row leaves the level for the game-menu level; Escape there goes to the
  # main-menu level, where the players page opens as the figure lands on its gate (Escape closes
  # it); the figure rolls left to the exit gate, whose page asks whether to leave: "YES" shows
  # the end picture, and the next key ends the game.
  press_until Escape "pause menu" 90 pause_menu_shown quit-menu
  wait_for "still pause menu" 90 settled quit-menu
  # The tutorial's five rows from "CONTINUE".
  check_menu_rows quit-menu 203 5 3
  step wheel-up "exit row" exit-row
  shot tutorial
  press Return
  wait_for "way out of the tutorial" 60 left_level leaving
  # Escape in the game-menu level takes the game on to the main-menu level. No key is seen while
  # a transition runs, so it is given every few seconds until the main-menu level shows (where
  # it is ignored until the players page opens as the figure lands on its gate). Escape then
  # closes that page.
  press_until Escape:4 "main-menu level" 120 main_menu_shown main-menu
  close_players_page
  visit_menu_pages
  roll_to_exit
  # The figure rolls on a little after the last tap; the page must stay (another gate would
  # open another page).
  sleep 1.5
  exit_page_open exit-page || fail "the exit page closed again"
  # Two rows that wrap: each wheel notch, seen to change the page before the next, moves the
  # highlight to the other one.
  for Tries in 1 2 3; do
    yes_chosen exit-page && break
    step wheel-up "other row of the exit page" exit-page
  done
  yes_chosen exit-page || fail "no \"YES\" row chosen on the exit page"
  shot before
  press Return
  wait_for "end picture" 90 end_shown end-picture
fi
if ! ended; then
  holds "$(colours end-picture) > 1" || fail "the end picture is one colour"
  press space
fi
wait_for "the program's end" 90 ended
wait "$Pid"
Rc=$? Running=
[ "$Rc" -eq 0 ] || fail "the program ended with $Rc"

# --- What it leaves behind ------------------------------------------------------------------------
[ -e "$Game/Vuxter_Error.txt" ] && { cat "$Game/Vuxter_Error.txt"; fail "the program wrote an error log"; }
# The display and end-picture keys present.
settings_read_back "$Game/VuxterSettings.ini" "Resolution X" "Resolution Y" Master_Volume end_scr

# --- Saves that last ------------------------------------------------------------------------------
# The start window in the language chosen: as its capture before Play, unlike the English one.
start_in_language() {
  shot "$1" && holds "$(compare -metric AE -fuzz 10% "$Shots/start-in-language.png" "$Shots/$1.png" \
    null: 2>&1 | sed 's/[^0-9].*//') < 60" &&
    holds "$(compare -metric AE -fuzz 10% "$Shots/start-before-language.png" "$Shots/$1.png" \
      null: 2>&1 | sed 's/[^0-9].*//') > 200"
}
# start_again WHAT: the program started once more, its start window in the language chosen, and
# left through the start window's Exit button.
start_again() {
  xdotool mousemove 0 0  # away from the start window's buttons
  start_program
  wait_for "start window $1" 90 find_window start
  Start_Window=$Win
  wait_for "start window $1 in $Language" 60 start_in_language "again-$1"
  exit_from_start_window "$1"
}
# The Exit button is clicked again every 20 seconds until the program ends: a loaded machine can
# lose a click.
exit_from_start_window() {
  local End=$((SECONDS + 90)) Next=0 Clicks=0
  until ended; do
    [ "$SECONDS" -lt "$End" ] || fail "no end of the program $1 within the time allowed"
    if [ "$SECONDS" -ge "$Next" ]; then
      xdotool mousemove --window "$Start_Window" 191 316 click 1 2>/dev/null  # Exit
      Next=$((SECONDS + 20)) Clicks=$((Clicks + 1))
    fi
    sleep 0.3
  done
  note "the program's end $1 (clicked $Clicks times)"
  wait "$Pid"
  Rc=$? Running=
  [ "$Rc" -eq 0 ] || fail "the program ended $1 with $Rc"
  xdotool mousemove 0 0
}
# A start of its own after the program has quit: the language is back, and the player file
# still holds the player and the records (the round's in the time-attack edition) byte for byte.
Players_Sum=$(cksum < "$Files/VuxDat.ini")
start_again "after a new start"
language_saved || fail "the settings no longer name $Language after a new start"
player_saved || fail "the player file no longer names $Player after a new start"
[ "$(cksum < "$Files/VuxDat.ini")" = "$Players_Sum" ] || fail "a new start changed the player file"

# --- A player who cannot write the program folder ---------------------------------------------------
# An installed game's folder belongs to root: a player's files land in the player's data folder
# (~/.local/share/PROGRAM) and the program folder stays as it was. As root the program runs as an
# unprivileged user (made when missing); otherwise the program folder is made read-only. One
# edition is enough: both take the same path.
# The installed copy and the player's home lie in a fresh folder under /tmp that every user can
# enter: the work folder may sit where that player cannot (a checkout in a home folder of mode
# 700), and neither the game's data nor the X server's cookie would be found there.
if [ "$Name" = vuxter-quandels ]; then
  Outside=$(mktemp -d /tmp/vuxter-e2e.XXXXXX) || fail "no folder for the installed copy under /tmp"
  Installed=$Outside/installed Home=$Outside/home
  chmod 0755 "$Outside" && mkdir -m 0755 "$Installed" && mkdir -m 0700 "$Home" ||
    fail "no folders for the installed copy"
  ln -f "$Game/$Name" "$Game/Vuxter.msf" "$Installed/" 2>/dev/null ||
    cp -p "$Game/$Name" "$Game/Vuxter.msf" "$Installed/" || fail "no installed copy"
  if [ "$(id -u)" -eq 0 ]; then
    Player_User=vuxter-player
    id -u "$Player_User" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$Player_User" 2>/dev/null ||
      id -u "$Player_User" >/dev/null 2>&1 || fail "no user $Player_User"
    chown "$Player_User:" "$Home"
    # The X server lets in whoever holds its cookie.
    if [ -n "${XAUTHORITY:-}" ]; then
      cp "$XAUTHORITY" "$Home/.Xauthority" && chown "$Player_User:" "$Home/.Xauthority"
    fi
    As_User=(env -u XDG_DATA_HOME HOME="$Home" XAUTHORITY="$Home/.Xauthority" USER="$Player_User"
             setpriv --reuid="$(id -u "$Player_User")" --regid="$(id -g "$Player_User")" --clear-groups)
    (cd "$Installed" && "${As_User[@]}" test -r Vuxter.msf -a -x "$Name" -a ! -w .) ||
      fail "$Player_User cannot reach the installed copy in $Installed (a folder on its way closed to others?)"
  else
    chmod 0555 "$Installed"
    As_User=(env -u XDG_DATA_HOME HOME="$Home")
  fi
  Game=$Installed Files=$Home/.local/share/$Name
  # What the folder holds, without the files' link counts: the build's files are linked into
  # every run's folders, and a run beside this one changes their count.
  folder() { find "$Installed" -mindepth 1 -printf '%P %y %s %T@ %m %u\n' | sort; }
  Folder_Before=$(folder)
  start_program
  wait_for "start window of a player who cannot write the program folder" 90 find_window start
  Start_Window=$Win
  wait_for "start window that is not one colour" 60 start_drawn
  choose_language
  exit_from_start_window "as that player"
  [ "$(folder)" = "$Folder_Before" ] || fail "the program folder changed: $(ls -lA "$Installed")"
  [ -e "$Files/Vuxter_Error.txt" ] && { cat "$Files/Vuxter_Error.txt"; fail "the program wrote an error log"; }
  [ -z "${Player_User:-}" ] || [ "$(stat -c %U "$Files/VuxterSettings.ini")" = "$Player_User" ] ||
    fail "the settings file does not belong to $Player_User"
  note "settings in the player's data folder $Files"
  start_again "of that player"
  chmod 0755 "$Installed"
fi

echo "played ($Name): every language row chosen by its click, start window, logo skipped, player named, rolled right, menu opened and closed, one row per press, two web rows with no browser, each message above the game and the game back, quit from the game's own menu, language and player back after a new start"
[ "$Name" = vuxter-quandels ] && echo "played ($Name): a player who cannot write the program folder keeps the settings in the data folder"
exit 0
