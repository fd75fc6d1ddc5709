#!/usr/bin/env bash
# START and a story played to its win: the game page shows, FIRE!! disappears, flag.txt
# holds exactly the note in Shift-JIS, and a click on the story's last page ends the
# program with status 0. The next start offers the spectator mode.
source "$(dirname "$0")/lib.sh" "$@"

cat >"$scratch/story.txt" <<'STORY'
#PDown 0
勝負あり。
#Win
おめでとう、カメさん。きみの勝ちだ。また明日も走ろうぜ。
STORY
start_on_title_page "$scratch/story.txt"
all_page_colour "$shot" 176 256 113 41 || fail "spectator button shown before any win"
click 358 276
wait_until 30 "game page" shows game_page
wait_until 30 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
end_last_page
wait_exit 60
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status at the end of the story"

note=$scratch/note.txt
printf '%s' '観戦の印です。このファイルを残すと観戦モードが選べます。' | iconv -f UTF-8 -t CP932 >"$note"
[ -f "$folder/flag.txt" ] || fail "no flag.txt after the win"
cmp "$note" "$folder/flag.txt" || fail "flag.txt is not the note: $(od -An -tx1 "$folder/flag.txt")"

# The next start in the same folder offers the spectator mode (the note is read back).
start_game
wait_game_window
spectator_offered() {
  title_page "$1" &&
    pixels "$1" 176 256 113 41 | awk '$3 == 212 && $4 == 208 && $5 == 200 { n++ } END { exit n < 2500 }'
}
wait_until 30 "spectator button on the next start" shows spectator_offered
close_game
echo "ok: game page, won, flag.txt is the note, story ended with status 0, spectator mode unlocked"
