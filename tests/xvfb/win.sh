#!/usr/bin/env bash
# A story played to its win: FIRE!! disappears, flag.txt holds exactly the note in
# Shift-JIS, the story is told to its end and a click on its last page ends the program
# with status 0.
# The next start in the same folder offers the spectator mode.
source "$(dirname "$0")/lib.sh" "$@"

won_story "$scratch/story.txt"
start_on_title_page "$scratch/play" "$scratch/story.txt"
all_page_colour "$shot" 176 256 113 41 || fail "spectator button shown before any win"

click 358 276
won_to_the_end 30 "at the end of the story"

note=$scratch/note.txt
flag_note "$note"
[ "$(stat -c %s "$note")" -eq 56 ] || fail "the note is not 56 bytes in CP932"
[ -f "$scratch/play/flag.txt" ] || fail "no flag.txt after the win"
cmp "$note" "$scratch/play/flag.txt" || fail "flag.txt is not the note: $(od -An -tx1 "$scratch/play/flag.txt")"
[ -z "$(ls "$scratch/play" | grep -v -x -e dat -e flag.txt)" ] || fail "stray files: $(ls "$scratch/play")"

start_game "$scratch/play"
wait_game_window
wait_until 20 "spectator button on the next start" shows spectator_offered
close_game
echo "ok: won, flag.txt is the note, story ended with status 0, spectator mode unlocked"
