#!/usr/bin/env bash
# The close request made while a message box is open (the system sends it to the window
# behind the box, as logging out does): once the box is answered the program ends by
# itself with status 0; it neither hangs nor plays on.
source "$(dirname "$0")/lib.sh" "$@"

play_to_silence
wait_until 30 "message box 沈黙" has_window 沈黙
windows close "$game_win"
sleep 0.5
has_window 沈黙 || fail "the close request took the box away unanswered"
answer 沈黙
# Whatever box the program still shows on its way out is answered too. The answer is
# posted, not awaited: a box answered a moment ago may still be listed, and be gone by the
# time it is answered again, so each box is answered once and then waited for.
deadline=$(($(now_ms) + 30000))
while is_running "$game_pid"; do
  [ "$(now_ms)" -lt "$deadline" ] || fail "the program did not end after the close request"
  box=$(message_box)
  if [ -n "$box" ]; then
    windows ok "$box" 2>/dev/null || ! listed "$box" || fail "cannot answer the box $box"
    wait_until 20 "box $box closed after its answer" eval '! listed "$box"'
  fi
  sleep 0.2
done
wait_exit 5
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status"
echo "ok: closed during a box, ended with status 0 once it was answered"
