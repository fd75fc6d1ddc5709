#!/usr/bin/env bash
# On a 1920x1080 screen the window opens at 2x (800x624, centred), every game pixel a 2x2
# block; a click at 2x presses START. F11 covers the screen and shows the frame at 3x,
# centred on black; Alt+Return leaves fullscreen. A window resized by hand shows the
# largest whole scale that fits, centred on black. Ctrl+- and Ctrl+= (keypad - too) step
# the scale within what fits. Scale and fullscreen are remembered for the next start; a
# broken settings file is ignored with one line of output and rewritten at the next change.
source "$(dirname "$0")/lib.sh" "$@"

still_story "$scratch/story.txt"
start_xvfb 1920x1080
make_dat "$scratch/play" "$scratch/story.txt"
settings=$XDG_CONFIG_HOME/quorvane/settings.ini

geometry_is() { [ "$(window_geometry "$game_win")" = "$1" ]; }

# all_black FILE X Y W H
all_black() {
  pixels "$@" | awk '$3 + $4 + $5 != 0 { bad = 1 } END { exit bad || NR == 0 }'
}

# The 3x frame (1200x936) centred on the 1920x1080 screen, black round it.
fullscreen_3x() {
  all_black "$1" 0 0 360 1080 && all_black "$1" 1560 0 360 1080 &&
    all_black "$1" 360 0 1200 72 && all_black "$1" 360 1008 1200 72 &&
    convert "$1" -crop 1200x936+360+72 +repage "${1%.png}-frame.png" &&
    scaled_page "${1%.png}-frame.png" 3 game_page
}

start_game "$scratch/play"
wait_game_window
geometry_is "560 228 800 624" || fail "window at $(window_geometry "$game_win"), not 800x624 at 560,228"
wait_until 20 "title page at 2x in whole 2x2 blocks" shows scaled_page 2 title_page
click $((358 * 2)) $((276 * 2))
wait_until 20 "game page after a click on START at 2x" shows scaled_page 2 game_page

key F11
wait_until 10 "fullscreen" geometry_is "0 0 1920 1080"
wait_until 10 "the frame at 3x centred on black" shows fullscreen_3x
key alt+Return
wait_until 10 "the 2x window after Alt+Return" geometry_is "560 228 800 624"

key ctrl+minus
wait_until 10 "1x after Ctrl+-" geometry_is "760 384 400 312"
key ctrl+minus
sleep 0.5
geometry_is "760 384 400 312" || fail "Ctrl+- went below 1x"
key ctrl+equal ctrl+equal
wait_until 10 "3x after Ctrl+= twice" eval 'geometry_is "$(window_geometry "$game_win" | awk "{ print \$1, \$2 }") 1200 936"'
key ctrl+equal
sleep 0.5
read -r _ _ w h < <(window_geometry "$game_win")
[ "$w x $h" = "1200 x 936" ] || fail "Ctrl+= went past what fits: $w x $h"
key KP_Subtract
wait_until 10 "2x after keypad -" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3-)" = "800 624" ]'
wait_until 10 "the game page still at 2x after the window's keys" shows scaled_page 2 game_page

# Resized by hand to 1000x700: the frame at 2x, centred on black (100 left, 38 above).
xdotool windowsize "$game_win" 1000 700
wait_until 10 "the window resized" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3-)" = "1000 700" ]'
resized_2x() {
  all_black "$1" 0 0 100 700 && all_black "$1" 900 0 100 700 && all_black "$1" 100 0 800 38 &&
    convert "$1" -crop 800x624+100+38 +repage "${1%.png}-frame.png" &&
    scaled_page "${1%.png}-frame.png" 2 game_page
}
wait_until 10 "the frame at 2x centred on black in the resized window" shows resized_2x
key F11
wait_until 10 "fullscreen again" geometry_is "0 0 1920 1080"
wait_until 10 "fullscreen in the settings file" grep -qx 'fullscreen=1' "$settings"
close_game

# The next start is fullscreen, and leaving it gives the remembered 2x window.
start_game "$scratch/play"
wait_game_window
wait_until 10 "fullscreen at the start" geometry_is "0 0 1920 1080"
key F11
wait_until 10 "the remembered 2x window" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3-)" = "800 624" ]'
key ctrl+minus
wait_until 10 "1x" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3-)" = "400 312" ]'
close_game
start_game "$scratch/play"
wait_game_window
wait_until 10 "the remembered 1x window, centred" geometry_is "760 384 400 312"
close_game

# A broken file: ignored with one line naming it, the screen's own scale, and a whole
# file again after the next change.
printf 'scale=lots\n\x01\x02\n' >"$settings"
start_game "$scratch/play"
wait_game_window
geometry_is "560 228 800 624" || fail "a broken settings file was not ignored: $(window_geometry "$game_win")"
log=$(ls "$scratch"/game-*.log | sort -V | tail -n1)
[ "$(grep -c 'settings.ini' "$log")" = 1 ] || fail "not one line about the broken file: $(cat "$log")"
key m
wait_until 10 "the settings file rewritten" grep -qx 'muted=1' "$settings"
grep -qx 'scale=2' "$settings" || fail "rewritten file lacks the scale: $(cat "$settings")"
close_game
echo "ok: 2x start in whole blocks, click at 2x, fullscreen 3x on black, scale keys, settings remembered, broken file ignored"
