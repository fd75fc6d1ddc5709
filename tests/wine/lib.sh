# Shared by the tests of the real Windows program under wine on a private X server.
# Sourced as:  source lib.sh SOURCE_DIR WINDOWS_BUILD_DIR HOST_TOOLS_DIR
# Gives: a scratch folder, an Xvfb of its own, the zip unpacked there (in a folder with a
# Japanese name), the game started in it under wine, its windows and message boxes seen
# through qv_winwindows, real clicks through the X server, screenshots, and what
# tests/common/window-tests.sh gives (bounded waits, pixel checks, the test stories).
# On any exit the game, its wine server and the X server are stopped and the scratch
# folder removed; on a failure the screenshots and the game's output are kept in
# WINDOWS_BUILD_DIR/tests/wine/.
set -euo pipefail

qv_src=${1:?source folder}
qv_bin=${2:?Windows build folder}
qv_host=${3:?the host tools folder of the Windows build (its story tool encodes the test stories)}
qv_zip=$qv_src/dist/quorvane-windows-x86_64.zip
qv_story=$qv_host/quorvane-story
qv_windows=$qv_bin/tests/wine/qv_winwindows.exe
test_name=$(basename "$0" .sh)
source "$qv_src/tests/common/window-tests.sh"

for f in "$qv_zip" "$qv_windows"; do
  [ -f "$f" ] || fail "$f is not built (make windows)"
done
[ -x "$qv_story" ] || fail "$qv_story is not built (make check-windows)"
need_tools Xvfb xdotool xprop import convert iconv unzip wine

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine-$test_name.XXXXXX")
source "$qv_src/tests/wine/display.sh"
game_pid=
game_win=
shot_count=0

clean_up_at_exit "$qv_bin/tests/wine/failed-$test_name"

# unpack [STORY_UTF8_FILE]: the zip unpacked into a folder with a Japanese name, the
# Japanese game alone; its story.txt encoded afresh from the given UTF-8 script. Sets $folder, the game's folder.
unpack() {
  local story=${1:-}
  mkdir -p "$scratch/遊び場"
  unzip -q "$qv_zip" -d "$scratch/遊び場"
  folder=$scratch/遊び場/quorvane
  # wine names English as the user's language: without dat/en/ the game is the Japanese
  # one these tests look at, on any host.
  rm -rf "$folder/dat/en"
  if [ -n "$story" ]; then
    "$qv_story" encode "$story" "$folder/dat/story.txt" || fail "cannot encode $story"
  fi
}

# start_game: the game started in $folder, as a double click starts it; its output in
# game-N.log.
start_game() {
  local n=1
  while [ -e "$scratch/game-$n.log" ]; do n=$((n + 1)); done
  (cd "$folder" && exec wine quorvane.exe) >"$scratch/game-$n.log" 2>&1 &
  game_pid=$!
  game_win=
}

windows() { wine "$qv_windows" "$@"; }

# window_titled TITLE: the handle of the visible top-level window with exactly that title.
window_titled() { windows list | awk -F'\t' -v t="$1" '$12 == t { print $1; exit }'; }
has_window() { [ -n "$(window_titled "$1")" ]; }
# window_field HANDLE N: field N of the window's line in the list.
window_field() { windows list | awk -F'\t' -v id="$1" -v n="$2" '$1 == id { print $n }'; }
# listed HANDLE: the window is still on the screen.
listed() { [ -n "$(window_field "$1" 1)" ]; }

wait_game_window() {
  wait_until 60 "game window" has_window Quorvane
  game_win=$(window_titled Quorvane)
}

# start_on_title_page [STORY_UTF8_FILE]: an X server, the zip unpacked (with that story),
# the game started, its window found and its title page shown.
start_on_title_page() {
  start_display
  unpack "$@"
  start_game
  wait_game_window
  wait_until 30 "title page" shows title_page
}

# play_to_silence: the game started on a story that drains 100 to 0 in a few tenths of a
# second, and START pressed; the box 沈黙 is on its way.
play_to_silence() {
  silent_story "$scratch/story.txt"
  start_on_title_page "$scratch/story.txt"
  click 358 276
}

# answer TITLE: the box with that title is there; its OK button is pressed and it goes.
# (The check names the title by a variable: inside wait_until, "$1" would be its own
# argument, and the wait would end at once with the box still there.)
answer() {
  local box title=$1
  box=$(window_titled "$title")
  [ -n "$box" ] || fail "no box $title"
  windows ok "$box"
  wait_until 20 "box $title closed" eval '! has_window "$title"'
}

# close_game: the window's close request; the game must end by itself with status 0.
close_game() {
  windows close "$game_win" || fail "cannot send the close request"
  wait_exit 30
  [ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after its window was closed"
}

# click X Y: a real click of the left button at that point of the game's client area.
click() {
  local left top
  left=$(window_field "$game_win" 2) top=$(window_field "$game_win" 3)
  xdotool mousemove $((left + $1)) $((top + $2)) click 1
}

# shot: a screenshot of the game's client area; its file name in $shot.
shot() {
  local geometry
  shot_count=$((shot_count + 1))
  shot=$scratch/shot-$shot_count.png
  geometry=$(windows list | awk -F'\t' -v id="$game_win" '$1 == id { print $4 "x" $5 "+" $2 "+" $3 }')
  [ -n "$geometry" ] || return 1
  import -window root -crop "$geometry" +repage "$shot" 2>/dev/null
}

# title_page FILE: the START button with its lettering at its place, and the page grey
# where the game page has its gauge and its scene.
title_page() {
  start_button "$1" && all_page_colour "$1" 334 18 48 200 && all_page_colour "$1" 0 0 400 50
}

# game_page FILE: the scene painted in many colours and the gauge's grey ramp.
game_page() {
  pixels "$1" 0 0 316 236 | awk '!seen[$3 " " $4 " " $5]++ { n++ } END { exit n < 100 }' &&
    pixels "$1" 334 38 48 1 |
    awk '$3 != $4 || $4 != $5 { bad = 1 } !seen[$3]++ { n++ } END { exit bad || n < 10 }'
}

# message_box: the handle of the message box on the screen, whatever its title.
message_box() { windows list | awk -F'\t' '$11 == "#32770" { print $1; exit }'; }
has_message_box() { [ -n "$(message_box)" ]; }
