#!/usr/bin/env bash
# Under the C locale (LANG=C, as a bare login or a service has it) the loss box shows its Japanese
# text, centred on the game window; a click on OK, the close button, Space and Escape
# each answer a box; SIGTERM while the box is open ends the game within
# 3 s with status 0, and no second box follows; SIGINT on the title page does the same.
source "$(dirname "$0")/lib.sh" "$@"

silent_story "$scratch/story.txt"
export LANG=C LC_ALL=C
unset LANGUAGE
start_on_title_page "$scratch/play" "$scratch/story.txt"
click 358 276
wait_until 20 "message box 沈黙" has_window 沈黙
box=$(window_titled 沈黙)

# Centred on the game window's client area.
read -r gx gy gw gh < <(window_geometry "$game_win")
read -r bx by bw bh < <(window_geometry "$box")
dx=$(((gx + gw / 2) - (bx + bw / 2)))
dy=$(((gy + gh / 2) - (by + bh / 2)))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "box at $bx,$by ${bw}x$bh is not centred on the window at $gx,$gy ${gw}x$gh"

# Text: dark pixels above the OK button, spread over more than a few columns.
shot_box=$scratch/box.png
import -window "$box" "$shot_box" 2>/dev/null
pixels "$shot_box" 0 0 "$bw" $((bh - 40)) |
  awk '$3 + $4 + $5 < 200 { ink++; col[$1] = 1 } END { for (c in col) n++; exit !(ink > 60 && n > 40) }' ||
  fail "the box shows no text under LANG=C"

# Each way of answering: a click on OK, the close button, Space, Escape.
answer_box() {
  local title=$1 how=$2 id
  id=$(window_titled "$title")
  case $how in
    click)
      read -r _ _ w h < <(window_geometry "$id")
      xdotool mousemove --window "$id" $((w / 2)) $((h - 24)) click 1 ;;
    close) "$qv_xwindows" close "$id" ;;
    *) xdotool key --window "$id" "$how" ;;
  esac
  wait_until 10 "box $title answered by $how" eval '! has_window "$title"'
}
answer_box 沈黙 click
wait_until 20 "message box 敗北" has_window 敗北
answer_box 敗北 close
wait_until 20 "title page after the loss" shows title_page
click 358 276
wait_until 20 "message box 沈黙 again" has_window 沈黙
answer_box 沈黙 space
wait_until 20 "message box 敗北 again" has_window 敗北
answer_box 敗北 Escape
wait_until 20 "title page after the second loss" shows title_page
click 358 276
wait_until 20 "message box 沈黙 a third time" has_window 沈黙

# SIGTERM with the box open: the game ends cleanly and shows no further box, which is
# looked for until the game has gone (afterwards no window of it can exist).
t0=$(now_ms)
kill -TERM "$game_pid"
while is_running "$game_pid"; do
  ! has_window 敗北 || fail "a second box appeared after SIGTERM"
  [ $(($(now_ms) - t0)) -lt 3000 ] || fail "the game did not end within 3 s of SIGTERM"
  sleep 0.05
done
wait_exit 1
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after SIGTERM"
echo "ended $(($(now_ms) - t0)) ms after SIGTERM"

# SIGINT (Ctrl+C in the terminal that started it) on the title page ends it cleanly too.
start_game "$scratch/play"
wait_game_window
wait_until 20 "title page" shows title_page
kill -INT "$game_pid"
wait_exit 3
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after SIGINT"
echo "ok: box text readable under LANG=C, box centred, SIGTERM in a box and SIGINT end the game"
