#!/usr/bin/env bash
# Faults as on Linux: a missing picture gives a box that names it and, once answered, the
# program ends with a failure status; a flag.txt that cannot be written gives its box,
# and the win stands: FIRE!! is gone, the story is told to its end and a click on its
# last page ends the program with status 0.
source "$(dirname "$0")/lib.sh" "$@"

# box_says SECONDS TEXT WHAT: a message box comes up for WHAT with TEXT in it, and is
# answered.
box_says() {
  local text
  wait_until "$1" "a box for $3" has_message_box
  text=$(windows text "$(message_box)")
  case $text in *"$2"*) ;; *) fail "the box for $3 does not say $2: $text" ;; esac
  windows ok "$(message_box)"
}

start_display
unpack
rm "$folder/dat/kestrun.bmp"
start_game
box_says 60 'dat\kestrun.bmp' "the missing picture"
wait_exit 30
[ "$exit_status" -ne 0 ] || fail "the program ended with status 0 after a missing picture"

won_story "$scratch/story.txt"
rm -rf "$scratch/遊び場"
unpack "$scratch/story.txt"
mkdir "$folder/flag.txt"  # a folder where the note should go: it cannot be written
start_game
wait_game_window
wait_until 30 "title page" shows title_page
click 358 276
box_says 30 'I/O エラー' flag.txt
won_to_the_end 60 "after the win"
[ -d "$folder/flag.txt" ] && [ -z "$(ls -A "$folder/flag.txt")" ] || fail "flag.txt was touched"
[ ! -e "$folder/flag.txt.tmp" ] || fail "the temporary note was left behind"
echo "ok: missing picture named and failure status; unwritable flag.txt boxed, the win stands"
