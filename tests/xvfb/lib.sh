# Shared by the window tests, which drive the real build/quorvane on a private X server.
# Sourced by each test as:  source lib.sh SOURCE_DIR BINARY_DIR
# Gives: a scratch folder, an Xvfb of its own, the game started in a folder holding a
# dat/, windows found by title, screenshots, and what tests/common/window-tests.sh gives
# (bounded waits, pixel checks, the test stories).
# On any exit the game and the X server are stopped and the scratch folder removed; on a
# failure the screenshots and the game's output are kept in BINARY_DIR/tests/xvfb/.
set -euo pipefail

qv_src=${1:?source folder}
qv_bin=${2:?build folder}
qv_game=$qv_bin/quorvane
qv_story=$qv_bin/quorvane-story
qv_xwindows=$qv_bin/tests/xvfb/qv_xwindows
test_name=$(basename "$0" .sh)
source "$qv_src/tests/common/window-tests.sh"

for tool in "$qv_game" "$qv_story" "$qv_xwindows"; do
  [ -x "$tool" ] || fail "$tool is not built"
done
need_tools Xvfb xdotool import convert iconv

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-$test_name.XXXXXX")
xvfb_pid=
wm_pid=
game_pid=
game_win=
shot_count=0

# stop_display: the window manager and the X server, at the end of the test.
stop_display() {
  [ -n "$wm_pid" ] && stop_child "$wm_pid"
  wm_pid=
  [ -n "$xvfb_pid" ] && stop_child "$xvfb_pid"
  xvfb_pid=
}
clean_up_at_exit "$qv_bin/tests/xvfb/failed-$test_name"

source "$qv_src/scripts/xvfb.sh"

# start_xvfb [WIDTHxHEIGHT]: an X server of its own (1024x768 unless told), silent audio,
# and settings and unlock note kept in the scratch folder, never the developer's own.
start_xvfb() {
  xvfb_start "$scratch" "${1:-1024x768}" || fail "no X server"
  # The same silent audio path on every machine, and no music out of a developer's speakers.
  export SDL_AUDIODRIVER=dummy
  export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
}

# start_window_manager: openbox on the test's X server, with its default settings (not the
# developer's), ready once it names itself on the root window.
start_window_manager() {
  need_tools openbox xprop
  XDG_CONFIG_HOME=$scratch/config XDG_CONFIG_DIRS=/etc/xdg openbox --sm-disable \
    >"$scratch/openbox.log" 2>&1 &
  wm_pid=$!
  wait_until 20 "openbox running" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# make_dat FOLDER [STORY_UTF8_FILE]: FOLDER/dat is a copy of the shipped dat/, with its
# story.txt encoded afresh from the given UTF-8 script (and no other language).
make_dat() {
  local folder=$1 story=${2:-}
  mkdir -p "$folder"
  cp -r "$qv_src/dat" "$folder/dat"
  if [ -n "$story" ]; then
    # The test's story is the whole game, whatever language the developer's desktop names.
    rm -rf "$folder/dat/en"
    "$qv_story" encode "$story" "$folder/dat/story.txt" || fail "cannot encode $story"
  fi
}

# start_game FOLDER: the game, started in FOLDER, its output in game-N.log.
start_game() {
  local folder=$1 n=1
  while [ -e "$scratch/game-$n.log" ]; do n=$((n + 1)); done
  # A job started with & ignores SIGINT; the game gets it as from a terminal.
  (cd "$folder" && exec env --default-signal=INT "$qv_game") >"$scratch/game-$n.log" 2>&1 &
  game_pid=$!
  game_win=
}

# start_on_title_page FOLDER [STORY_UTF8_FILE]: an X server, the game started in FOLDER
# with a copy of the shipped data (and that story), its window found and its title page
# shown.
start_on_title_page() {
  start_xvfb
  make_dat "$@"
  start_game "$1"
  wait_game_window
  wait_until 20 "title page" shows title_page
}

# window_titled TITLE: the id of the mapped top-level window with exactly that title.
window_titled() {
  "$qv_xwindows" list | awk -F'\t' -v t="$1" '$6 == t { print $1; exit }'
}

has_window() { [ -n "$(window_titled "$1")" ]; }

# window_geometry ID: "X Y WIDTH HEIGHT".
window_geometry() {
  "$qv_xwindows" list | awk -F'\t' -v id="$1" '$1 == id { print $2, $3, $4, $5 }'
}

wait_game_window() {
  wait_until 30 "game window" has_window Quorvane
  game_win=$(window_titled Quorvane)
}

# close_game: the window's close request, as a window manager's close button sends it;
# the game must end by itself with status 0.
close_game() {
  "$qv_xwindows" close "$game_win" || fail "cannot send the close request"
  wait_exit 20
  [ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after its window was closed"
}

click() { xdotool mousemove --window "$game_win" "$1" "$2" click 1; }

# shot: a screenshot of the game window's client area; its file name in $shot.
shot() {
  shot_count=$((shot_count + 1))
  shot=$scratch/shot-$shot_count.png
  import -window "$game_win" "$shot" 2>/dev/null
}

# title_page FILE: the START button face at its place, and the page grey beside it and
# where the game page has its gauge and its scene (above and below the title text).
title_page() {
  start_button "$1" && all_page_colour "$1" 318 250 6 50 && all_page_colour "$1" 334 18 48 200 &&
    all_page_colour "$1" 0 0 400 50 && all_page_colour "$1" 0 140 400 100
}

# game_page FILE: the gauge drawn (grey ramp above the level, red ramp below), text typed
# into the box (white on the page grey) and the scene painted.
game_page() {
  pixels "$1" 334 38 48 1 |
    awk '$3 != $4 || $4 != $5 { bad = 1 } !seen[$3]++ { n++ }
         END { exit bad || n < 10 }' &&
    pixels "$1" 334 198 48 1 |
    awk '$3 != 255 || $4 != $5 { bad = 1 } !seen[$4]++ { n++ }
         END { exit bad || n < 10 }' &&
    pixels "$1" 8 244 300 60 |
    awk '$3 != $4 || $4 != $5 { bad = 1 } $3 >= 200 { white++ }
         END { exit bad || white < 20 }' &&
    pixels "$1" 0 0 316 236 | awk '!seen[$3 " " $4 " " $5]++ { n++ } END { exit n < 100 }'
}

# key KEYS...: keys as xdotool names them (ctrl+c, F11), typed into the game window.
key() {
  xdotool windowfocus --sync "$game_win" 2>/dev/null || xdotool windowfocus "$game_win"
  xdotool key "$@"
}

# unscaled FILE N: FILE cut down to one pixel of every N x N block, as $shot_small.
unscaled() {
  local w h
  read -r w h < <(identify -format '%w %h' "$1")
  shot_small=${1%.png}-1x.png
  convert "$1" -sample "$((w / $2))x$((h / $2))!" "$shot_small"
}

# whole_blocks FILE N: every N x N block of the picture is one colour.
whole_blocks() {
  local w h back=${1%.png}-back.png
  read -r w h < <(identify -format '%w %h' "$1")
  convert "$1" -sample "$((w / $2))x$((h / $2))!" -sample "${w}x${h}!" "$back"
  [ "$(compare -metric AE "$1" "$back" null: 2>&1)" = 0 ]
}

# scaled_page FILE N CHECK: FILE shows, at N times, a page that passes CHECK.
scaled_page() {
  whole_blocks "$1" "$2" && unscaled "$1" "$2" && "$3" "$shot_small"
}
