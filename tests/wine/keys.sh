#!/usr/bin/env bash
# Held keys under wine: the system repeats a held M or F11 for as long as it is down, and
# the program toggles mute or fullscreen once per press all the same.
source "$(dirname "$0")/lib.sh" "$@"

start_on_title_page
xwin=$(xdotool search --name '^Quorvane$' | head -n1)
[ -n "$xwin" ] || fail "no X window for the game"
settings=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -name AppData)/Roaming/quorvane/settings.ini
held_key "$xwin" m 2 "$settings" muted
held_key "$xwin" F11 2 "$settings" fullscreen
close_game
echo "ok: a held M and a held F11 each toggled once"
