# Shared by the window tests of both programs (tests/xvfb for Linux, tests/wine for
# Windows under wine): stopping children, bounded waits, screenshots read pixel by pixel,
# the stories the tests play and the note a win leaves.
# Sourced before anything else; most of it works in $scratch (a folder of the test's own),
# and wait_until and wait_exit watch $game_pid.

# A command that fails outside fail() ends a test too (set -e); the test then says which
# command failed and where, so that no failure goes without its reason. set -E carries
# this into functions and command substitutions.
set -E
report_failed_command() {
  echo "FAIL: $(basename "${BASH_SOURCE[1]:-$0}") line $2: $BASH_COMMAND (status $1)" >&2
}
trap 'report_failed_command $? $LINENO' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# need_tools TOOL...: each is installed, or the test fails naming the one that is not.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
  done
}

# A process counts as running until it has exited: a zombie waiting to be reaped has not
# got a status for us yet, but it is no longer running.
is_running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Stops a child: politely, then for good if it has not gone within a few seconds.
stop_child() {
  local pid=$1 i
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 30); do
    is_running "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails naming WHAT when the time is up or the game has ended meanwhile.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$(($(now_ms) + seconds * 1000))
  while :; do
    "$@" && return 0
    if [ -n "$game_pid" ] && ! is_running "$game_pid"; then
      "$@" && return 0
      fail "the game ended while waiting for $what"
    fi
    [ "$(now_ms)" -lt "$deadline" ] || fail "no $what within $seconds s"
    sleep 0.1
  done
}

# clean_up_at_exit KEEP: on any exit the game and the display are stopped (stop_display,
# which each lib.sh defines), then clean_up_more runs when the test defines it, and the
# scratch folder is removed; on a failure its screenshots
# and logs are kept in KEEP and the end of each game log is shown (without the ALSA lines
# wine prints on a machine without a sound card).
clean_up_at_exit() {
  keep_dir=$1
  trap cleanup EXIT
  trap 'exit 130' INT TERM
}

cleanup() {
  local status=$? keep=$keep_dir log
  trap - EXIT
  [ -n "$game_pid" ] && stop_child "$game_pid"
  stop_display
  if declare -F clean_up_more >/dev/null; then clean_up_more || status=1; fi
  if [ "$status" -ne 0 ]; then
    rm -rf "$keep"
    mkdir -p "$keep"
    cp -r "$scratch"/*.png "$scratch"/*.log "$keep"/ 2>/dev/null || true
    echo "screenshots and logs kept in $keep" >&2
    for log in "$scratch"/game*.log; do
      # A log of nothing but ALSA lines leaves grep without a match: no reason to stop here.
      [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; { grep -v '^ALSA lib' "$log" || true; } | tail -20 >&2; }
    done
  fi
  rm -rf "$scratch"
  exit "$status"
}

# wait_exit SECONDS: waits for the game to end by itself and sets exit_status.
wait_exit() {
  wait_until "$1" "end of the game" eval '! is_running "$game_pid"'
  exit_status=0
  wait "$game_pid" || exit_status=$?
  game_pid=
}

# text_box_settled: the text box shows typed (white) text and has not changed for two
# seconds; the typing has come to its end. Called again and again by wait_until, it keeps
# the last look in text-box.txt.
text_box_settled() {
  local look=$scratch/text-box.txt
  shot || return 1
  pixels "$shot" 8 244 300 60 >"$look.new"
  awk '$3 >= 200 && $3 == $4 && $4 == $5 { white++ } END { exit white < 20 }' "$look.new" ||
    return 1
  if [ -f "$look" ] && cmp -s "$look" "$look.new"; then
    [ $(($(now_ms) - text_box_since)) -ge 2000 ]
    return
  fi
  mv "$look.new" "$look"
  text_box_since=$(now_ms)
  return 1
}

# The last page of a won story waits for the player: once the epilogue has been typed
# to its end the game must still be running, and a click ends it.
end_last_page() {
  rm -f "$scratch/text-box.txt"
  wait_until 60 "the epilogue typed to its end" text_box_settled
  is_running "$game_pid" || fail "the game ended without waiting on its last page"
  click 20 20
}

# won_to_the_end SECONDS WHEN: after START on a won story, FIRE!! goes (the epilogue takes
# seconds to type: time enough to see the button gone), the last page is answered and the
# game ends by itself with status 0 within SECONDS; WHEN names the moment in a failure.
won_to_the_end() {
  wait_until 30 "FIRE!! hidden after the win" shows all_page_colour 326 256 64 41
  end_last_page
  wait_exit "$1"
  [ "$exit_status" -eq 0 ] || fail "the game ended with status $exit_status $2"
}

# held_key XWINDOW KEY SECONDS SETTINGS NAME: holds KEY down in the X window for SECONDS
# (the X server auto-repeats it from about half a second on, every 40 ms) while watching
# the setting NAME in the settings file, which the game rewrites at each toggle: it must
# change once and stay, however often the key repeats. xev listens to the same window
# beside the game (X gives key events to every client that asks for them), so the test
# fails when the repeats it guards against never arrived.
held_key() {
  local window=$1 key=$2 settings=$4 name=$5 seen="" now end spy spy_pid presses
  need_tools xev
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  spy=$scratch/held-$key.log
  xev -id "$window" -event keyboard >"$spy" 2>&1 &
  spy_pid=$!
  xdotool keydown "$key"
  end=$(($(now_ms) + $3 * 1000))
  while [ "$(now_ms)" -lt "$end" ]; do
    now=$(sed -n "s/^$name=//p" "$settings" 2>/dev/null | tr -d '\r' || true)
    [ -n "$now" ] && [ "$now" != "${seen##* }" ] && seen="$seen $now"
    sleep 0.01
  done
  xdotool keyup "$key"
  stop_child "$spy_pid"
  presses=$(grep -c '^KeyPress event' "$spy" || true)
  [ "$presses" -ge 3 ] ||
    fail "$key held for $3 s: the window got $presses key presses, no repeats to act on"
  [ "$seen" = " 1" ] || [ "$seen" = " 0 1" ] ||
    fail "$key held: $name went${seen:- nowhere} over $presses presses"
}

# pixels FILE X Y W H: one line "x y r g b" per pixel of the rectangle, x and y relative
# to its corner.
pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4 \5/p'
}

# all_page_colour FILE X Y W H: every pixel of the rectangle is the page grey (68,68,68).
all_page_colour() {
  pixels "$@" | awk '$3 != 68 || $4 != 68 || $5 != 68 { bad = 1 } END { exit bad || NR == 0 }'
}

# start_button FILE: the START button face with its lettering at its place.
start_button() {
  pixels "$1" 326 256 64 41 |
    awk '$3 == 212 && $4 == 208 && $5 == 200 { face++ } $3 + $4 + $5 == 0 { ink++ }
         END { exit !(face > 1000 && ink > 20) }'
}

# spectator_offered FILE: the title page with the spectator button beside START.
spectator_offered() {
  title_page "$1" &&
    pixels "$1" 176 256 113 41 | awk '$3 == 212 && $4 == 208 && $5 == 200 { n++ } END { exit n < 2500 }'
}

# shows CHECK [ARGS...]: takes a screenshot and applies CHECK to it (for wait_until).
shows() {
  local check=$1
  shift
  shot && "$check" "$shot" "$@"
}

# won_story FILE: a story won at once, with an epilogue that takes seconds to type.
won_story() {
  cat >"$1" <<'STORY'
#PDown 0
勝負あり。
#Win
おめでとう、カメさん。きみの勝ちだ。また明日も走ろうぜ。
STORY
}

# silent_story FILE: 100 drains to 0 in two or three tenths of a second; the box 沈黙 is
# on its way as soon as START is pressed.
silent_story() {
  cat >"$1" <<'STORY'
#PDown 50
だまっていると負けてしまう。
STORY
}

# still_story FILE: no drain, so the gauge stays put and nothing is lost while the page
# is looked at.
still_story() {
  cat >"$1" <<'STORY'
#PDown 0
カメさん、試しに走ってみよう。
#Stop
STORY
}

# flag_note FILE: the note a win leaves in flag.txt, in Shift-JIS.
flag_note() {
  printf '%s' '観戦の印です。このファイルを残すと観戦モードが選べます。' | iconv -f UTF-8 -t CP932 >"$1"
}
