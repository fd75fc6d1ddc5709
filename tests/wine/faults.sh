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
ls "$folder" | grep -q '^flag\.txt\.' && fail "the temporary note was left behind"

# A "#FileGoto" name of 100 KB: the system's box gets the text cut short, its start and its
# end kept, so that it fits the screen; once answered, the program ends as a failure.
{
  printf '#PDown 0\n#FileGoto '
  head -c 100000 /dev/zero | tr '\0' n
  printf ' @a\nnever\n'
} >"$scratch/long.txt"
rm -rf "$scratch/遊び場"
unpack "$scratch/long.txt"
start_game
wait_game_window
wait_until 30 "title page" shows title_page
click 358 276
wait_until 30 "a box for the long name" has_message_box
text=$(windows text "$(message_box)")
[ "${#text}" -lt 5000 ] || fail "the box for the long name holds ${#text} characters"
flat=${text//[$'\r\n']/}
case $flat in *』が見つかりません。終了します。) ;; *) fail "the box for the long name lost its end: ${text: -80}" ;; esac
windows ok "$(message_box)"
wait_exit 30
[ "$exit_status" -eq 1 ] || fail "the program ended with status $exit_status after the long name's box"
echo "ok: missing picture named and failure status; unwritable flag.txt boxed, the win stands;"
echo "    a 100 KB name's box cut to fit"
