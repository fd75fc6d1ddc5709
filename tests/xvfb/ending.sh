#!/usr/bin/env bash
# The end of a won story in the real window: once the epilogue is typed, its last page
# stays on the screen, unchanged, until the player presses a key (first run) or clicks
# (second run); then the program ends by itself with status 0.
source "$(dirname "$0")/lib.sh" "$@"

cat >"$scratch/story.txt" <<'STORY'
#PDown 0
勝負あり。
#Win
これがさいごのページです。

STORY

# text_box FILE: a digest of the text box's pixels.
text_box() { pixels "$1" 8 244 300 60 | md5sum | cut -d' ' -f1; }

# last_page_up: the text box holds typed text and has not changed for a second.
last_page_up() {
  shot && pixels "$shot" 8 244 300 60 | awk '$3 >= 200 { n++ } END { exit n < 20 }' || return 1
  local before
  before=$(text_box "$shot")
  sleep 1
  shot && [ "$(text_box "$shot")" = "$before" ]
}

# play_to_the_end INPUT...: a fresh game won and told to its end; the page must stay for
# three seconds; then INPUT is run and the game must end by itself with status 0.
play_to_the_end() {
  click 358 276
  wait_until 20 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
  wait_until 30 "the last page" last_page_up
  local page
  page=$(text_box "$shot")
  sleep 3
  is_running "$game_pid" || fail "the game ended while its last page was up"
  shot
  [ "$(text_box "$shot")" = "$page" ] || fail "the last page changed while it waited"
  "$@"
  wait_exit 10
  [ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after the last page"
}

start_on_title_page "$scratch/play" "$scratch/story.txt"
play_to_the_end xdotool windowfocus --sync "$game_win" key Return

start_game "$scratch/play"
wait_game_window
wait_until 20 "title page" shows title_page
play_to_the_end click 20 20
echo "ok: the last page waited for a key, then for a click, and the game ended with status 0"
