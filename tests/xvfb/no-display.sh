#!/usr/bin/env bash
# Without any display the game refuses to start, says why and fails, rather than hang or
# open a window nobody sees.
source "$(dirname "$0")/lib.sh" "$@"

make_dat "$scratch/play"
status=0
(cd "$scratch/play" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout -s KILL 30 "$qv_game") >"$scratch/game.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the game started without a display"
[ "$status" -ne 137 ] || fail "the game hung without a display"
grep -qi "display" "$scratch/game.log" || fail "no message about the display: $(cat "$scratch/game.log")"
echo "ok: refused with status $status: $(head -n1 "$scratch/game.log")"
