#!/usr/bin/env bash
# A game lost to silence: the box captioned 沈黙 appears, then, once answered, the box
# 敗北; a click on the game window while that box is open is thrown away; once it is
# answered the title page is back and the game closes with status 0.
source "$(dirname "$0")/lib.sh" "$@"

silent_story "$scratch/story.txt"
start_on_title_page "$scratch/play" "$scratch/story.txt"
click 358 276

answer() {
  local title=$1 box
  box=$(window_titled "$title")
  xdotool key --window "$box" Return
  wait_until 20 "box $title closed by Return" eval '! has_window "$title"'
}

wait_until 20 "message box 沈黙" has_window 沈黙
answer 沈黙
wait_until 20 "message box 敗北" has_window 敗北

# A point of the START button that the box does not cover, in screen coordinates.
read -r gx gy _ _ < <(window_geometry "$game_win")
read -r bx by bw bh < <(window_geometry "$(window_titled 敗北)")
target=
for p in "358 276" "330 260" "385 260" "330 293" "385 293"; do
  set -- $p
  sx=$((gx + $1)) sy=$((gy + $2))
  if [ "$sx" -lt "$bx" ] || [ "$sx" -ge $((bx + bw)) ] || [ "$sy" -lt "$by" ] || [ "$sy" -ge $((by + bh)) ]; then
    target=$p
    break
  fi
done
[ -n "$target" ] || fail "the box covers the whole START button"
click $target

answer 敗北
wait_until 20 "title page after the loss" shows title_page
# The click made while the box was open must not start a game once it has closed.
sleep 1
shot
title_page "$shot" || fail "a click made while the box was open started a game"
has_window 沈黙 && fail "a second game was lost: the click made during the box was played"

close_game
echo "ok: loss boxes 沈黙 and 敗北, title page back, click during the box ignored, closed with status 0"
