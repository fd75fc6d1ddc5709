# Shared by the tests of the real Windows program under wine on a private X server.
# Sourced as:  source lib.sh SOURCE_DIR WINDOWS_BUILD_DIR HOST_BUILD_DIR
# Gives: a scratch folder, an Xvfb of its own, the zip unpacked there (in a folder with a
# Japanese name), the game started in it under wine, its windows and message boxes seen
# through qv_winwindows, real clicks through the X server, screenshots read pixel by
# pixel, and bounded waits. On any exit the game, its wine server and the X server are
# stopped and the scratch folder removed; on a failure the screenshots and the game's
# output are kept in WINDOWS_BUILD_DIR/tests/wine/.
set -euo pipefail

qv_src=${1:?source folder}
qv_bin=${2:?Windows build folder}
qv_host=${3:?Linux build folder (its story tool encodes the test stories)}
qv_zip=$qv_src/dist/quorvane-windows-x86_64.zip
qv_story=$qv_host/quorvane-story
qv_windows=$qv_bin/tests/qv_winwindows.exe
test_name=$(basename "$0" .sh)

for f in "$qv_zip" "$qv_windows"; do
  [ -f "$f" ] || { echo "FAIL: $f is not built (make windows)" >&2; exit 1; }
done
[ -x "$qv_story" ] || { echo "FAIL: $qv_story is not built (make build)" >&2; exit 1; }
for tool in Xvfb xdotool xprop import convert iconv unzip wine; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine-$test_name.XXXXXX")
source "$qv_src/tests/wine/display.sh"
game_pid=
game_win=
shot_count=0

cleanup() {
  local status=$?
  trap - EXIT
  [ -n "$game_pid" ] && stop_child "$game_pid"
  stop_display
  if [ "$status" -ne 0 ]; then
    local keep=$qv_bin/tests/wine/failed-$test_name
    rm -rf "$keep"
    mkdir -p "$keep"
    cp "$scratch"/*.png "$scratch"/*.log "$keep"/ 2>/dev/null || true
    echo "screenshots and logs kept in $keep" >&2
    for log in "$scratch"/game*.log; do
      [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; grep -v '^ALSA lib' "$log" | tail -20 >&2; }
    done
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

is_running() { kill -0 "$1" 2>/dev/null && [ "$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != Z ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails naming WHAT when the time is up or the game has ended meanwhile.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    "$@" && return 0
    if [ -n "$game_pid" ] && ! is_running "$game_pid"; then
      "$@" && return 0
      fail "the game ended while waiting for $what"
    fi
    [ "$(now_ms)" -lt "$deadline" ] || fail "no $what within $seconds s"
    sleep 0.1
  done
}

# unpack [STORY_UTF8_FILE]: the zip unpacked into a folder with a Japanese name; its
# story.txt encoded afresh from the given UTF-8 script. Sets $folder, the game's folder.
unpack() {
  local story=${1:-}
  mkdir -p "$scratch/遊び場"
  unzip -q "$qv_zip" -d "$scratch/遊び場"
  folder=$scratch/遊び場/quorvane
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
  cat >"$scratch/story.txt" <<'STORY'
#PDown 50
だまっていると負けてしまう。
STORY
  start_on_title_page "$scratch/story.txt"
  click 358 276
}

# answer TITLE: the box with that title is there; its OK button is pressed and it goes.
answer() {
  local box
  box=$(window_titled "$1")
  [ -n "$box" ] || fail "no box $1"
  windows ok "$box"
  wait_until 20 "box $1 closed" eval '! has_window "$1"'
}

wait_exit() {
  wait_until "$1" "end of the game" eval '! is_running "$game_pid"'
  exit_status=0
  wait "$game_pid" || exit_status=$?
  game_pid=
}

# The last page of a won story waits for the player: once the epilogue has been typed
# the game must still be running, and a click ends it.
end_last_page() {
  sleep 8
  is_running "$game_pid" || fail "the game ended without waiting on its last page"
  click 20 20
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

# pixels FILE X Y W H: one line "x y r g b" per pixel of the rectangle.
pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4 \5/p'
}

# all_page_colour FILE X Y W H: every pixel of the rectangle is the page grey (68,68,68).
all_page_colour() {
  pixels "$@" | awk '$3 != 68 || $4 != 68 || $5 != 68 { bad = 1 } END { exit bad || NR == 0 }'
}

# title_page FILE: the START button with its lettering at its place, and the page grey
# where the game page has its gauge and its scene.
title_page() {
  pixels "$1" 326 256 64 41 |
    awk '$3 == 212 && $4 == 208 && $5 == 200 { face++ } $3 + $4 + $5 == 0 { ink++ }
         END { exit !(face > 1000 && ink > 20) }' &&
    all_page_colour "$1" 334 18 48 200 && all_page_colour "$1" 0 0 400 50
}

# game_page FILE: the scene painted in many colours and the gauge's grey ramp.
game_page() {
  pixels "$1" 0 0 316 236 | awk '!seen[$3 " " $4 " " $5]++ { n++ } END { exit n < 100 }' &&
    pixels "$1" 334 38 48 1 |
    awk '$3 != $4 || $4 != $5 { bad = 1 } !seen[$3]++ { n++ } END { exit bad || n < 10 }'
}

# shows CHECK [ARGS...]: takes a screenshot and applies CHECK to it (for wait_until).
shows() {
  local check=$1
  shift
  shot && "$check" "$shot" "$@"
}

# message_box: the handle of the message box on the screen, whatever its title.
message_box() { windows list | awk -F'\t' '$11 == "#32770" { print $1; exit }'; }
has_message_box() { [ -n "$(message_box)" ]; }
