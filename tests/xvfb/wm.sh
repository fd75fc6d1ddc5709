#!/usr/bin/env bash
# Under a real window manager (openbox): the message box is a modal dialog owned by the
# game window, which the manager neither resizes nor maximises, centred on the game's
# client area and kept above it when the game window is clicked; it is answered as without
# a manager. F11 fills the screen and comes back; a window the manager makes larger shows
# the picture at the largest whole scale, centred on black.
source "$(dirname "$0")/lib.sh" "$@"
need_tools xprop

silent_story "$scratch/story.txt"
start_xvfb
start_window_manager
make_dat "$scratch/play" "$scratch/story.txt"
start_game "$scratch/play"
wait_game_window
wait_until 20 "title page" shows title_page

click 358 276
wait_until 20 "message box 沈黙" has_window 沈黙
box=$(window_titled 沈黙)
prop() { xprop -id "$box" "$1"; }
prop _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$' ||
  fail "the box is not a dialog: $(prop _NET_WM_WINDOW_TYPE)"
[ "$(prop WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')" = "$game_win" ] ||
  fail "the box is not transient for the game window $game_win: $(prop WM_TRANSIENT_FOR)"
prop _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal: $(prop _NET_WM_STATE)"
# What the manager lets the player do to the box, once it manages it.
wait_until 10 "openbox managing the box" eval 'prop _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE'
if prop _NET_WM_ALLOWED_ACTIONS | grep -q -e _NET_WM_ACTION_RESIZE -e _NET_WM_ACTION_MAXIMIZE; then
  fail "openbox lets the box be resized or maximised: $(prop _NET_WM_ALLOWED_ACTIONS)"
fi

# Centred on the game window's client area, the manager's frame notwithstanding.
read -r gx gy gw gh < <(window_geometry "$game_win")
read -r bx by bw bh < <(window_geometry "$box")
dx=$(((gx + gw / 2) - (bx + bw / 2)))
dy=$(((gy + gh / 2) - (by + bh / 2)))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
  fail "box at $bx,$by ${bw}x$bh is not centred on the window at $gx,$gy ${gw}x$gh"

# A click on the game window leaves the box open and above it.
xdotool mousemove --window "$game_win" 20 20 click 1
sleep 0.5
has_window 沈黙 || fail "a click on the game window took the box away"
above() { xprop -root _NET_CLIENT_LIST_STACKING | tr ',' '\n' | sed -n 's/.*\(0x[0-9a-f]*\).*/\1/p' |
  awk -v g="$game_win" -v b="$box" '$1 == g { gi = NR } $1 == b { bi = NR } END { exit !(bi > gi && gi) }'; }
above || fail "the box is not above the game window: $(xprop -root _NET_CLIENT_LIST_STACKING)"

xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
wait_until 10 "box 沈黙 answered" eval '! has_window 沈黙'
wait_until 20 "message box 敗北" has_window 敗北
"$qv_xwindows" close "$(window_titled 敗北)"
wait_until 20 "title page after the loss" shows title_page

# F11: the whole screen through the manager, and back to the window as it was.
key F11
wait_until 10 "fullscreen" eval '[ "$(window_geometry "$game_win")" = "0 0 1024 768" ]'
key F11
wait_until 10 "the window again" eval '[ "$(window_geometry "$game_win")" = "$gx $gy $gw $gh" ]'

# Made 900x700 by the manager: the picture at 2x (800x624), centred on black.
xdotool windowsize "$game_win" 900 700
wait_until 10 "a 900x700 window" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3,4)" = "900 700" ]'
doubled() {
  convert "$1" -crop 800x624+50+38 +repage "$1-inner.png" &&
    scaled_page "$1-inner.png" 2 title_page &&
    pixels "$1" 0 0 900 38 | awk '$3 + $4 + $5 > 0 { bad = 1 } END { exit bad }'
}
wait_until 10 "the title page at 2x centred on black" shows doubled

close_game
echo "ok: under openbox the box is a fixed, modal dialog of the game window, centred on it; F11 and resizing work"
