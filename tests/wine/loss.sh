#!/usr/bin/env bash
# START, then a game lost to silence: the box 沈黙 with its text, then the box 敗北 with
# ゲームオーバー; once both are answered the title page is back, and the game goes on
# until its window is closed.
source "$(dirname "$0")/lib.sh" "$@"

play_to_silence

# box_reads TITLE TEXT: the box with that title comes up reading TEXT, and is answered.
box_reads() {
  local text
  wait_until 30 "message box $1" has_window "$1"
  text=$(windows text "$(window_titled "$1")")
  [ "$text" = "$2" ] || fail "the box $1 reads: $text"
  answer "$1"
}
box_reads 沈黙 "返す言葉を失った・・・"
box_reads 敗北 ゲームオーバー
wait_until 30 "title page after the loss" shows title_page

close_game
echo "ok: START, loss boxes 沈黙 and 敗北, title page back, closed with status 0"
