#!/usr/bin/env bash
# The whole game from the keyboard alone, the pointer never moved: Space starts the story,
# Space keeps the runner talking through a drain that would silence him in two seconds,
# the win writes its note, and Return on the last page ends the program with status 0.
# Then Tab, Tab and Space start the spectator mode that the win unlocked.
source "$(dirname "$0")/lib.sh" "$@"

# 100 drains to 0 in two seconds; the two lines take four to type, so only presses that
# count can reach the win. A press every 0.3 s or more adds 20 against at least 15
# drained, so the gauge climbs slowly and stays far from both ends.
cat >"$scratch/story.txt" <<'STORY'
#PDown 5
しゃべりつづけないと、すぐに負けてしまう。
まだまだ続くぞ、まだまだ続く。
#Win
おめでとう。キーボードだけで勝った。
STORY
start_on_title_page "$scratch/play" "$scratch/story.txt"
key space
started=$(now_ms)
wait_until 20 "game page after Space" shows game_page
presses=0
until [ -f "$scratch/play/flag.txt" ]; do
  is_running "$game_pid" || fail "the game ended after $presses presses, before the win"
  [ "$presses" -lt 100 ] || fail "no win after $presses presses"
  key space
  presses=$((presses + 1))
  sleep 0.3
done
# The gauge lasts two seconds without a press: a win after that, without the box that
# ends a silent game, was kept alive by the presses.
[ $(($(now_ms) - started)) -ge 2500 ] || fail "won $(($(now_ms) - started)) ms after START: too soon"
has_window 沈黙 && fail "the game was lost to silence"
wait_until 30 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
# The epilogue types on; Return on its last page ends the program.
sleep 5
is_running "$game_pid" || fail "the game ended without waiting on its last page"
key Return
wait_exit 20
[ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status after Return"

start_game "$scratch/play"
wait_game_window
wait_until 20 "spectator button on the next start" shows spectator_offered
key Tab
key Tab
key space
wait_until 20 "the spectator mode's game page" shows game_page
# Watched, the gauge does not drain: a game started by START would have lost in 2 s.
sleep 3
has_window 沈黙 && fail "Tab, Tab, Space started a game, not the spectator mode"
close_game
echo "ok: started, played to a win in $presses Space presses, ended by Return; Tab, Tab, Space watched"
