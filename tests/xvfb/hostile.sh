#!/usr/bin/env bash
# Files a careless or hostile user leaves in the game's way, through the real program:
# a FIFO as the title (the window still comes, with its title page, and closes), an
# endless title (a link to /dev/zero: the same), and a "#FileGoto" with a name of 100 KB,
# whose box stays on the 768-pixel screen with its OK button, which a click answers;
# the program then ends as a failure.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
for how in fifo zero; do
  make_dat "$scratch/$how"
  rm "$scratch/$how/dat/title.txt"
  case $how in
    fifo) mkfifo "$scratch/$how/dat/title.txt" ;;
    zero) ln -s /dev/zero "$scratch/$how/dat/title.txt" ;;
  esac
  start_game "$scratch/$how"
  wait_game_window
  wait_until 20 "title page with a $how as its title" shows title_page
  close_game
done

# One word of 100 KB: nothing to wrap at, far more than a screen.
{
  printf '#PDown 0\n#FileGoto '
  head -c 100000 /dev/zero | tr '\0' n
  printf ' @a\nnever\n'
} >"$scratch/story.txt"
make_dat "$scratch/long" "$scratch/story.txt"
start_game "$scratch/long"
wait_game_window
wait_until 20 "title page" shows title_page
click 358 276
wait_until 20 "message box MyScript" has_window MyScript
box=$(window_titled MyScript)
read -r bx by bw bh < <(window_geometry "$box")
[ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le 1024 ] && [ $((by + bh)) -le 768 ] ||
  fail "the box at $bx,$by ${bw}x$bh does not fit the 1024x768 screen"
xdotool mousemove --window "$box" $((bw / 2)) $((bh - 24)) click 1
wait_until 10 "box answered by a click on OK" eval '! has_window MyScript'
wait_exit 10
[ "$exit_status" -eq 1 ] || fail "the game ended with status $exit_status, not 1, after the box"
echo "ok: a FIFO and an endless title leave the game usable; a 100 KB name's box fits the screen"
