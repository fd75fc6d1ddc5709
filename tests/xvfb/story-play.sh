#!/usr/bin/env bash
# The authors' loop on the real window: `quorvane-story play --at FILE@LABEL SRC`, run from
# a game folder, opens the game on its game page at a label of a chained script with a
# Japanese name. A save that cannot be encoded is reported as file:line and the game goes
# on; the next good save (a drain that loses at once) reaches the running game within
# seconds, in the same window at the same place, size and scale. Closing the game ends play
# with status 0; ./dat/ is never written and the scratch copy goes. Ctrl+C (SIGINT to the
# terminal's process group) ends the game and play together.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
make_dat "$scratch/play"
cp -r "$scratch/play/dat" "$scratch/dat-before"
src=$scratch/src
mkdir -p "$src" "$scratch/tmp"
export TMPDIR=$scratch/tmp
printf '%s\n' '#PDown 0' 'はじめ' '#FileGoto 第二幕.txt @場面' >"$src/story.txt"
scene() { printf '%s\n' 'まえ' '@場面' "$@" '#Stop' >"$src/第二幕.txt"; }
scene '#PDown 0' 'カメさん、ここから走ろう。'

# start_play ARGS...: play started from the game folder in a process group of its own, as
# a terminal starts a command; its output in play.log.
start_play() {
  set -m
  (cd "$scratch/play" && exec env --default-signal=INT "$qv_story" play "$@") >>"$scratch/play.log" 2>&1 &
  game_pid=$!
  set +m
  game_win=
}

start_play --at 第二幕.txt@場面 ../src
wait_game_window
wait_until 20 "the game page at the label, without START" shows game_page
key ctrl+equal
wait_until 10 "the window at 2x" eval '[ "$(window_geometry "$game_win" | cut -d" " -f3-)" = "800 624" ]'
geometry=$(window_geometry "$game_win")

scene '#PDown 50' 'すし🍣'
wait_until 10 "the unencodable save reported" grep -q "src/第二幕.txt:4: .*U+1F363" "$scratch/play.log"
grep -q "play: 第二幕.txt saved" "$scratch/play.log" && grep -q "keeps the story it had" "$scratch/play.log" || fail "no word that the game keeps its story: $(cat "$scratch/play.log")"
sleep 1
shows scaled_page 2 game_page || fail "the game page is gone after a broken save"
has_window 沈黙 && fail "a broken save reached the game"

scene '#PDown 50' 'だまっていると負けてしまう。'
wait_until 10 "the good save reloaded: lost to a drain of 50" has_window 沈黙
[ "$(window_geometry "$game_win")" = "$geometry" ] || fail "the window moved or changed size: $(window_geometry "$game_win"), not $geometry"
xdotool key --window "$(window_titled 沈黙)" Return
wait_until 20 "message box 敗北" has_window 敗北
xdotool key --window "$(window_titled 敗北)" Return
wait_until 20 "the title page after the loss" shows scaled_page 2 title_page

close_game
diff -r "$scratch/dat-before" "$scratch/play/dat" || fail "play wrote into ./dat/"
[ ! -e "$scratch/play/flag.txt" ] || fail "play left flag.txt in the game folder"
[ -z "$(ls "$scratch/tmp")" ] || fail "the scratch copy was left: $(ls "$scratch/tmp")"

start_play ../src
wait_game_window
wait_until 20 "the title page without --at" shows scaled_page 2 title_page
kill -INT -- "-$game_pid"
wait_exit 10
[ "$exit_status" -eq 130 ] || fail "play ended with $exit_status after Ctrl+C, not 130"
wait_until 10 "the game window gone with play" eval '! has_window Quorvane'
[ -z "$(ls "$scratch/tmp")" ] || fail "the scratch copy was left after Ctrl+C: $(ls "$scratch/tmp")"
echo "ok: started at a label, broken save reported and kept out, good save reloaded in place, closed with 0, Ctrl+C ends both"
