#!/usr/bin/env bash
# A story played to its win: FIRE!! disappears, flag.txt holds exactly the note in
# Shift-JIS, the story is told to its end and a click on its last page ends the program
# with status 0.
# The next start in the same folder offers the spectator mode.
source "$(dirname "$0")/lib.sh" "$@"

cat >"$scratch/story.txt" <<'STORY'
#PDown 0
勝負あり。
#Win
おめでとう、カメさん。きみの勝ちだ。また明日も走ろうぜ。
STORY
start_on_title_page "$scratch/play" "$scratch/story.txt"
all_page_colour "$shot" 176 256 113 41 || fail "spectator button shown before any win"

click 358 276
# The epilogue takes seconds to type: time enough to see the button gone.
wait_until 20 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
# The last page waits for the player: a click once the epilogue has been typed.
sleep 8
is_running "$game_pid" || fail "the game ended without waiting on its last page"
click 20 20
wait_exit 30
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status at the end of the story"

note=$scratch/note.txt
printf '%s' '観戦の印です。このファイルを残すと観戦モードが選べます。' | iconv -f UTF-8 -t CP932 >"$note"
[ "$(stat -c %s "$note")" -eq 56 ] || fail "the note is not 56 bytes in CP932"
[ -f "$scratch/play/flag.txt" ] || fail "no flag.txt after the win"
cmp "$note" "$scratch/play/flag.txt" || fail "flag.txt is not the note: $(od -An -tx1 "$scratch/play/flag.txt")"
[ -z "$(ls "$scratch/play" | grep -v -x -e dat -e flag.txt)" ] || fail "stray files: $(ls "$scratch/play")"

start_game "$scratch/play"
wait_game_window
spectator_offered() {
  title_page "$1" &&
    pixels "$1" 176 256 113 41 | awk '$3 == 212 && $4 == 208 && $5 == 200 { n++ } END { exit n < 2500 }'
}
wait_until 20 "spectator button on the next start" shows spectator_offered
close_game
echo "ok: won, flag.txt is the note, story ended with status 0, spectator mode unlocked"
