#!/usr/bin/env bash
# Faults as on Linux: a missing picture gives a box that names it and, once answered, the
# program ends with a failure status; a flag.txt that cannot be written gives its box,
# and the win stands: FIRE!! is gone, the story is told to its end and a click on its
# last page ends the program with status 0.
source "$(dirname "$0")/lib.sh" "$@"

start_display
unpack
rm "$folder/dat/kestrun.bmp"
start_game
wait_until 60 "a box for the missing picture" has_message_box
text=$(windows text "$(message_box)")
case $text in *'dat\kestrun.bmp'*) ;; *) fail "the box does not name dat\\kestrun.bmp: $text" ;; esac
windows ok "$(message_box)"
wait_exit 30
[ "$exit_status" -ne 0 ] || fail "the program ended with status 0 after a missing picture"

cat >"$scratch/story.txt" <<'STORY'
#PDown 0
勝負あり。
#Win
おめでとう、カメさん。きみの勝ちだ。また明日も走ろうぜ。
STORY
rm -rf "$scratch/遊び場"
unpack "$scratch/story.txt"
mkdir "$folder/flag.txt"  # a folder where the note should go: it cannot be written
start_game
wait_game_window
wait_until 30 "title page" shows title_page
click 358 276
wait_until 30 "a box for flag.txt" has_message_box
text=$(windows text "$(message_box)")
case $text in *'I/O エラー'*) ;; *) fail "the box for flag.txt reads: $text" ;; esac
windows ok "$(message_box)"
wait_until 30 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
end_last_page
wait_exit 60
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after the win"
[ -d "$folder/flag.txt" ] && [ -z "$(ls -A "$folder/flag.txt")" ] || fail "flag.txt was touched"
[ ! -e "$folder/flag.txt.tmp" ] || fail "the temporary note was left behind"
echo "ok: missing picture named and failure status; unwritable flag.txt boxed, the win stands"
