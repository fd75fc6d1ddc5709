#!/usr/bin/env bash
# The real game opens its window on an X server: captioned Quorvane, a 400x312 client
# area centred on the 1024x768 screen, the title page in the page grey with its START
# button; the window's close request ends the program with status 0. Started from another
# folder, the game finds the dat/ beside the program.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
make_dat "$scratch/play"
start_game "$scratch/play"
wait_game_window

read -r x y width height < <(window_geometry "$game_win")
[ "$width x $height" = "400 x 312" ] || fail "client area is $width x $height, not 400 x 312"
[ "$x,$y" = "312,228" ] || fail "window at $x,$y, not centred at 312,228"

# Page grey in the corners, between the title text and the button, and below the text;
# the button face where START stands.
page_and_button() {
  all_page_colour "$1" 0 0 30 30 && all_page_colour "$1" 370 0 30 30 &&
    all_page_colour "$1" 0 282 30 30 && all_page_colour "$1" 40 160 240 60 &&
    pixels "$1" 326 256 64 41 | awk '$3 == 212 && $4 == 208 && $5 == 200 { n++ } END { exit n < 1000 }'
}
wait_until 20 "title page in the page grey (68,68,68)" shows page_and_button

close_game

# Started from a folder without dat/ (a menu, a file manager), the game plays the dat/
# beside the program.
mkdir -p "$scratch/beside" "$scratch/elsewhere"
cp "$qv_game" "$scratch/beside/quorvane"
make_dat "$scratch/beside"
(cd "$scratch/elsewhere" && exec "$scratch/beside/quorvane") >"$scratch/game-beside.log" 2>&1 &
game_pid=$!
wait_game_window
wait_until 20 "title page from the dat/ beside the program" shows page_and_button
close_game
echo "ok: window, client area, page colour, clean close, dat/ beside the program"
