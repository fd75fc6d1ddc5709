#!/usr/bin/env bash
# START and a story played to its win: the game page shows, FIRE!! disappears, flag.txt
# holds exactly the note in Shift-JIS, and a click on the story's last page ends the
# program with status 0. The next start offers the spectator mode.
source "$(dirname "$0")/lib.sh" "$@"

won_story "$scratch/story.txt"
start_on_title_page "$scratch/story.txt"
all_page_colour "$shot" 176 256 113 41 || fail "spectator button shown before any win"
click 358 276
wait_until 30 "game page" shows game_page
won_to_the_end 60 "at the end of the story"

note=$scratch/note.txt
flag_note "$note"
[ -f "$folder/flag.txt" ] || fail "no flag.txt after the win"
cmp "$note" "$folder/flag.txt" || fail "flag.txt is not the note: $(od -An -tx1 "$folder/flag.txt")"

# The next start in the same folder offers the spectator mode (the note is read back).
start_game
wait_game_window
wait_until 30 "spectator button on the next start" shows spectator_offered
close_game
echo "ok: game page, won, flag.txt is the note, story ended with status 0, spectator mode unlocked"
