#!/usr/bin/env bash
# START, then a game lost to silence: the box 沈黙 with its text, then the box 敗北 with
# ゲームオーバー; once both are answered the title page is back, and the game goes on
# until its window is closed.
source "$(dirname "$0")/lib.sh" "$@"

play_to_silence

wait_until 30 "message box 沈黙" has_window 沈黙
[ "$(windows text "$(window_titled 沈黙)")" = "返す言葉を失った・・・" ] ||
  fail "the box 沈黙 reads: $(windows text "$(window_titled 沈黙)")"
answer 沈黙
wait_until 30 "message box 敗北" has_window 敗北
[ "$(windows text "$(window_titled 敗北)")" = "ゲームオーバー" ] ||
  fail "the box 敗北 reads: $(windows text "$(window_titled 敗北)")"
answer 敗北
wait_until 30 "title page after the loss" shows title_page

close_game
echo "ok: START, loss boxes 沈黙 and 敗北, title page back, closed with status 0"
