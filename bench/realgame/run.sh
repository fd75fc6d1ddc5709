#!/usr/bin/env bash
# Figures of the real game on a private X server (Xvfb), each beside the same figure for a
# trivial SDL program that only opens a 400x312 window and presents frames, measured in
# the same run:
#   - the time from starting the program to its window being mapped and to its first
#     frame reaching the X server (targets: first frame within 150 ms);
#   - the processor time the program uses per second of wall time, as a percentage of one
#     core: on the title page while the title fades and once it is still (target: at
#     most 1%), and in play after START (target: at most 3%). The X server's own share
#     over the same seconds is printed beside it.
# Play is measured twice: silent (no audio device, as on a machine without a sound card)
# and with SDL's dummy audio device, which takes the music at a real device's pace, so
# the synthesiser's work is counted.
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

stop_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
  local pid
  for pid in "${running[@]}"; do stop_pid "$pid"; done
  [ -n "$xvfb_pid" ] && stop_pid "$xvfb_pid"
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

# The shipped data with a story that plays on for as long as it is measured: no drain,
# and lines typed without end.
mkdir -p "$scratch/play"
cp -r "$src/dat" "$scratch/play/dat"
cat >"$scratch/story.txt" <<'STORY'
#PDown 0
@top
カメさん、今日はどこまで走ろうか。
一本杉の向こうまで行ってみよう。
ゆっくりでも、話しながらなら遠くまで行けますよ。
#Goto @top
STORY
"$story_tool" encode "$scratch/story.txt" "$scratch/play/dat/story.txt"

clk_tck=$(getconf CLK_TCK)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Processor time of a whole process (all its threads), in clock ticks.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# cpu PID SECONDS: "PROGRAM% XSERVER%" of one core over the next SECONDS.
cpu() {
  local pid=$1 t0 p0 x0 t1 p1 x1
  t0=$(now_ms) p0=$(ticks "$pid") x0=$(ticks "$xvfb_pid")
  sleep "$2"
  t1=$(now_ms) p1=$(ticks "$pid") x1=$(ticks "$xvfb_pid")
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) -v hz="$clk_tck" \
    'BEGIN { printf "%6.2f%% %6.2f%%", 100000 * p / hz / ms, 100000 * x / hz / ms }'
}

# start TITLE PROGRAM...: starts it in the play folder and waits for its first frame
# (the page grey in the middle of the window); prints "MAP_MS FRAME_MS PID".
start() {
  local title=$1
  shift
  (cd "$scratch/play" && "$scratch/first_frame" "$title" 200 156 68 68 68 20000 "$@")
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%7.1f (min %.1f, max %.1f)", m, v[1], v[NR] }'; }

echo "Quorvane on Xvfb $DISPLAY, $(nproc) processors, $(uptime | sed 's/.*load average/load average/')"
echo "SDL renderer: $("$scratch/trivial_window" --renderer 2>/dev/null || echo unknown)"
echo
echo "Start to window mapped / first frame shown, ms, median of $starts starts:"
: >"$scratch/starts-game"
: >"$scratch/starts-trivial"
for i in $(seq "$starts"); do
  for who in trivial game; do
    if [ "$who" = game ]; then
      line=$(SDL_AUDIODRIVER=none start Quorvane "$game")
    else
      line=$(start trivial "$scratch/trivial_window" 0)
    fi
    echo "$line" >>"$scratch/starts-$who"
    stop_pid "${line##* }"
  done
done
for who in game trivial; do
  printf "  %-8s mapped %s   first frame %s\n" "$who" \
    "$(awk '{ print $1 }' "$scratch/starts-$who" | median)" \
    "$(awk '{ print $2 }' "$scratch/starts-$who" | median)"
done
echo "  (target: the game's first frame within 150 ms)"

echo
echo "Processor time per second of wall time, % of one core (program, X server), over $seconds s:"
row() { printf "  %-52s %s\n" "$1" "$2"; }

line=$(start trivial "$scratch/trivial_window" 0)
pid=${line##* }
running=("$pid")
sleep 1
row "trivial program, window shown, no frames" "$(cpu "$pid" "$seconds")"
stop_pid "$pid"

line=$(start trivial "$scratch/trivial_window" 20)
pid=${line##* }
running=("$pid")
sleep 1
row "trivial program, 20 frames a second" "$(cpu "$pid" "$seconds")"
stop_pid "$pid"

line=$(start trivial "$scratch/trivial_window" 20 32)
pid=${line##* }
running=("$pid")
sleep 1
row "trivial program, 20 frames a second, 32-bit texture" "$(cpu "$pid" "$seconds")"
stop_pid "$pid"

# game AUDIO_DRIVER LABEL: the title page fading, then still, then play after START.
measure_game() {
  local audio=$1 label=$2 t_start
  t_start=$(now_ms)
  line=$(SDL_AUDIODRIVER=$audio start Quorvane "$game")
  pid=${line##* }
  running=("$pid")
  # The title fades for 6.3 s after the start.
  row "game $label, title page fading (0.5-5.5 s)" "$(sleep 0.5; cpu "$pid" 5)"
  sleep $(awk -v t=$(( $(now_ms) - t_start )) 'BEGIN { w = (7000 - t) / 1000; print (w > 0) ? w : 0 }')
  row "game $label, title page still" "$(cpu "$pid" "$seconds")"
  local win
  win=$(xdotool search --name '^Quorvane$' | head -n1)
  xdotool mousemove --window "$win" 358 276 click 1
  sleep 1
  row "game $label, in play" "$(cpu "$pid" "$seconds")"
  stop_pid "$pid"
}
measure_game none "silent"
measure_game dummy "with music"
echo "  (targets: title page at most 1%, play at most 3%)"
