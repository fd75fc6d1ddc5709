#!/usr/bin/env bash
# Wine names English as the user's language: the zip's game, with its dat/en/, plays the
# English story and titles and words its loss boxes in English; the same zip without
# dat/en/ (as the other tests unpack it) is the Japanese game.
source "$(dirname "$0")/lib.sh" "$@"

# box_reads TITLE TEXT: the box with that title comes up reading TEXT, and is answered.
box_reads() {
  wait_until 30 "message box $1" has_window "$1"
  local text
  text=$(windows text "$(window_titled "$1")")
  [ "$text" = "$2" ] || fail "the box $1 reads: $text"
  answer "$1"
}

start_display
unpack
unzip -q -o "$qv_zip" 'quorvane/dat/en/*' -d "$scratch/遊び場"
printf '#PDown 50\nSay nothing, and you lose.\n' >"$scratch/story-en.txt"
"$qv_story" encode "$scratch/story-en.txt" "$folder/dat/en/story.txt" || fail "cannot encode"
start_game
wait_game_window
wait_until 30 "title page" shows title_page
click 358 276
box_reads Silence "Lost for words..."
box_reads Defeat "Game over"
wait_until 30 "title page after the loss" shows title_page
close_game
echo "ok: under wine's English the loss boxes are Silence and Defeat, in English"
