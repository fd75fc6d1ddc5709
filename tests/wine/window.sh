#!/usr/bin/env bash
# The Windows program unzipped into a folder with a Japanese name and started under wine:
# its window is titled Quorvane, has a 400x312 client area, a caption with the system menu
# and the minimise button but no maximise button and no sizing frame, the program's own
# icon, and is centred on the screen; the title page shows; the close request ends
# the program with status 0 and leaves no file behind. Started from another folder, it
# finds the dat/ beside it.
source "$(dirname "$0")/lib.sh" "$@"

start_on_title_page
IFS=$'\t' read -r _ _ _ cw ch ol ot ow oh style class title < <(windows list | awk -F'\t' -v id="$game_win" '$1 == id')
[ "$cw"x"$ch" = 400x312 ] || fail "client area ${cw}x$ch, not 400x312"
[ "$style" = caption,sysmenu,minimize ] || fail "window style $style"
# The icon wine hands the X server is the game's own, pixel for pixel (ARGB numbers), as
# the build machine's picture tool drew it in the host build.
xwin=$(xdotool search --name '^Quorvane$' | head -n1)
xprop -id "$xwin" -notype 32c _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | tr ',' '\n' >"$scratch/icon.txt"
sed -n '/kIconRGBA/,$p' "$qv_host/generated/IconData.h" | tail -n +2 | tr -d ' \n{};' |
  tr ',' '\n' | grep -v '^$' |
  awk '{ v[NR % 4] = $1 } NR % 4 == 0 { printf "%.0f\n", v[0] * 16777216 + v[1] * 65536 + v[2] * 256 + v[3] }' |
  { echo 32; echo 32; cat; } | cmp -s - "$scratch/icon.txt" || fail "the window's icon is not the game's"
# Centred on the 1024x768 screen, outer frame and all (the game rounds down).
[ "$ol" -eq $(((1024 - ow) / 2)) ] && [ "$ot" -eq $(((768 - oh) / 2)) ] ||
  fail "outer frame ${ow}x$oh at $ol,$ot is not centred"

close_game
[ -z "$(ls "$folder" | grep -v -x -e dat -e quorvane.exe -e ipagp.ttf -e IPA_Font_License.txt -e README.txt)" ] ||
  fail "stray files: $(ls "$folder")"

# Started from a folder without dat/ (a shortcut's own start folder), the program plays the
# dat/ beside it.
mkdir -p "$scratch/elsewhere"
(cd "$scratch/elsewhere" && exec wine "$folder/quorvane.exe") >"$scratch/game-elsewhere.log" 2>&1 &
game_pid=$!
wait_game_window
wait_until 30 "title page from the dat/ beside the program" shows title_page
close_game
echo "ok: window Quorvane, client 400x312, $style, icon, centred, title page, closed with status 0," \
  "dat/ beside the program"
