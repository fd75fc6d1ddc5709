#!/usr/bin/env bash
# Figures of the real game on a private X server (Xvfb, 1024x768), each beside the same
# figure for a trivial SDL program that only opens a window of the same size and
# presents frames through SDL's renderer, measured in the same run:
#   - the time from starting the program to its window being mapped and to its first
#     frame reaching the X server (targets: first frame within 150 ms);
#   - the processor time the program uses per second of wall time, as a percentage of one
#     core, all its threads counted: on the title page while the title fades and once it
#     is still (target: at most 1%), START with the 3 s after it, and in play from then
#     on (target: at most 3%). The X server's own share over the same seconds is printed
#     beside it;
#   - at 1x and at 2x (the window's scale set through the player's settings file);
#   - the resident memory of the game on the title page and in play, anonymous (its own
#     heap) and file-backed (program and libraries), and how many GL libraries it maps
#     (target: at most 60 MB in play, no GL on a machine without a GPU);
#   - the goals beside the figures they judge: the game in play with music at most 0.35
#     times the trivial program at the same scale in the same run, at most 28 MB in play
#     with music and 20 MB on the title page.
# Play is measured silent (no audio device, as on a machine without a sound card) and
# with SDL's dummy audio device, which takes the music at a real device's pace, so the
# synthesiser's work is counted.
#
# Usage: bench/realgame/run.sh [BUILD_DIR]      (default: build)
#   QV_BENCH_SECONDS  length of each processor measurement (default 5)
#   QV_BENCH_STARTS   starts timed per program (default 5)
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
seconds=${QV_BENCH_SECONDS:-5}
starts=${QV_BENCH_STARTS:-5}
game=$build/quorvane
story_tool=$build/quorvane-story
for f in "$game" "$story_tool"; do
  [ -x "$f" ] || { echo "$f is not built (cmake --build $build)" >&2; exit 1; }
done
for tool in Xvfb xdotool g++ pkg-config; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-realgame.XXXXXX")
xvfb_pid=
running=()
source "$src/bench/realgame/measure.sh"

cleanup() {
  local pid
  for pid in "${running[@]}"; do stop_child "$pid"; done
  [ -n "$xvfb_pid" ] && stop_child "$xvfb_pid"
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The helpers are built here, outside the tree's benchmark programs (which link the
# headless back end): the trivial program with SDL alone, the timer with Xlib alone.
here=$(dirname "$0")
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$scratch/trivial_window" "$here/TrivialWindow.cpp" \
  $(pkg-config --cflags --libs sdl2)
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$scratch/first_frame" "$here/FirstFrame.cpp" \
  $(pkg-config --cflags --libs x11)

source "$src/scripts/xvfb.sh"
xvfb_start "$scratch" 1024x768
export XDG_CONFIG_HOME=$scratch/config

play_folder "$story_tool"

# cpu PID SECONDS: "PROGRAM% XSERVER%" of one core over the next SECONDS.
cpu() {
  local pid=$1 t0 p0 x0 t1 p1 x1
  t0=$(now_ms) p0=$(cpu_ns "$pid") x0=$(cpu_ns "$xvfb_pid")
  sleep "$2"
  t1=$(now_ms) p1=$(cpu_ns "$pid") x1=$(cpu_ns "$xvfb_pid")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) \
    'BEGIN { printf "%6.2f%% %6.2f%%", p / 1e4 / ms, x / 1e4 / ms }'
}

# start TITLE PROGRAM...: starts it in the play folder and waits for its first frame
# (the page grey near the window's corner); prints "MAP_MS FRAME_MS PID".
start() {
  local title=$1
  shift
  # The programs' own output (the game's "no audio" line) goes to a log, not the table.
  (cd "$scratch/play" && "$scratch/first_frame" "$title" 10 10 68 68 68 20000 "$@" 2>>"$scratch/game.log") ||
    { tail -n 5 "$scratch/game.log" >&2; return 1; }
}

# scale N: the game's next start is at N times.
scale() {
  mkdir -p "$XDG_CONFIG_HOME/quorvane"
  printf 'scale=%s\n' "$1" >"$XDG_CONFIG_HOME/quorvane/settings.ini"
}

# memory PID: "ANON MB  FILE MB  GL LIBRARIES".
memory() {
  awk '/^RssAnon/ { a = $2 } /^RssFile/ { f = $2 } END { printf "anon %5.1f MB  file %5.1f MB", a / 1024, f / 1024 }' "/proc/$1/status"
  printf "  GL libraries %s" "$(awk '$6 ~ /lib(GL|GLX|EGL|LLVM|gallium)|_dri\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l)"
}

echo "Quorvane on Xvfb $DISPLAY, $(nproc) processors, $(uptime | sed 's/.*load average/load average/')"
echo "SDL renderer: $("$scratch/trivial_window" --renderer 2>/dev/null || echo unknown)"
echo
echo "Start to window mapped / first frame shown, ms, median of $starts starts:"
: >"$scratch/starts-game"
: >"$scratch/starts-trivial"
scale 1
for i in $(seq "$starts"); do
  for who in trivial game; do
    if [ "$who" = game ]; then
      line=$(SDL_AUDIODRIVER=none start Quorvane "$game")
    else
      line=$(start trivial "$scratch/trivial_window" 0)
    fi
    echo "$line" >>"$scratch/starts-$who"
    stop_child "${line##* }"
  done
done
print_starts game trivial
echo "  (target: the game's first frame within 150 ms)"

echo
echo "Processor time per second of wall time, % of one core (program, X server), over $seconds s:"
row() { printf "  %-52s %s\n" "$1" "$2"; }

# trivial SCALE: the trivial program at 20 frames a second.
trivial() {
  line=$(start trivial "$scratch/trivial_window" 20 24 "$1")
  pid=${line##* }
  running=("$pid")
  sleep 1
  local figures
  figures=$(cpu "$pid" "$seconds")
  row "trivial program ${1}x, 20 frames a second" "$figures"
  trivial_cpu[$1]=${figures%%%*}
  stop_child "$pid"
}

# measure_game AUDIO_DRIVER SCALE LABEL: the title page fading, then still, then play
# after START, with the memory on the title page and in play.
measure_game() {
  local audio=$1 n=$2 label=$3 t_start title_memory
  scale "$n"
  t_start=$(now_ms)
  line=$(SDL_AUDIODRIVER=$audio start Quorvane "$game")
  pid=${line##* }
  running=("$pid")
  # The title fades for 6.3 s after the start.
  row "game ${n}x $label, title page fading (0.5-5.5 s)" "$(sleep 0.5; cpu "$pid" 5)"
  until_title_still "$t_start"
  row "game ${n}x $label, title page still" "$(cpu "$pid" "$seconds")"
  title_memory=$(memory "$pid")
  local win
  win=$(xdotool search --name '^Quorvane$' | head -n1)
  xdotool mousemove --window "$win" $((358 * n)) $((276 * n)) click 1
  # The first play of the tune is rendered whole at START, in a burst of some hundred
  # milliseconds (longer on a busy machine); play is measured once it is over.
  row "game ${n}x $label, START and the 3 s after it" "$(cpu "$pid" 3)"
  local figures play_memory
  figures=$(cpu "$pid" "$seconds")
  row "game ${n}x $label, in play" "$figures"
  play_cpu["$n $audio"]=${figures%%%*}
  play_memory=$(memory "$pid")
  memory_rows+=("$(printf "  %-22s title page: %s\n  %-22s in play:    %s" "game ${n}x $label" "$title_memory" "" "$play_memory")")
  title_mb["$n $audio"]=$(total_mb "$title_memory")
  play_mb["$n $audio"]=$(total_mb "$play_memory")
  stop_child "$pid"
}

# total_mb "anon A MB  file F MB ...": A + F.
total_mb() { awk '{ printf "%.1f", $2 + $5 }' <<<"$1"; }

# goal LABEL FIGURE LIMIT UNIT: one line, the figure beside its limit and whether it is met.
goal() {
  awk -v label="$1" -v v="$2" -v limit="$3" -v unit="$4" \
    'BEGIN { printf "  %-52s %6.2f%s (goal at most %s%s) %s\n", label, v, unit, limit, unit, (v <= limit) ? "met" : "NOT MET" }'
}

memory_rows=()
declare -A trivial_cpu play_cpu title_mb play_mb
trivial 1
measure_game none 1 "silent"
measure_game dummy 1 "with music"
trivial 2
measure_game dummy 2 "with music"
echo "  (targets: title page at most 1%, play at most 3%)"
echo
echo "Resident memory:"
printf '%s\n' "${memory_rows[@]}"
echo "  (target: at most 60 MB in play)"
echo
echo "Goals:"
for n in 1 2; do
  goal "game ${n}x with music in play / trivial program ${n}x" \
    "$(awk -v g="${play_cpu["$n dummy"]}" -v t="${trivial_cpu[$n]}" 'BEGIN { print (t > 0) ? g / t : 99 }')" 0.35 x
done
goal "game 1x with music, in play, resident" "${play_mb["1 dummy"]}" 28 " MB"
goal "game 1x with music, title page, resident" "${title_mb["1 dummy"]}" 20 " MB"
