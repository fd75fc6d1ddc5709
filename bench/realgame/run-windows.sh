#!/usr/bin/env bash
# Figures of the Windows program under wine on a private X server (Xvfb), each beside the
# same figure for the Linux build, measured in the same run:
#   - the size of quorvane.exe (stripped, no DLL of its own) and of the Linux program;
#   - the time from starting the program to its window being mapped and to its first
#     frame reaching the X server; under wine this includes wine's own start;
#   - the processor time the program uses per second of wall time, as a percentage of one
#     core, on the title page once it is still and in play after START; under wine the
#     wine server's share is printed beside it, and the X server's for both.
# Both programs run silent (no sound device here), on the same story as bench/realgame.
#
# Usage: bench/realgame/run-windows.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR]
#   QV_BENCH_SECONDS  length of each processor measurement (default 5)
#   QV_BENCH_STARTS   starts timed per program (default 5)
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
wbuild=$(cd "${2:-$src/build-windows}" && pwd)
seconds=${QV_BENCH_SECONDS:-5}
starts=${QV_BENCH_STARTS:-5}
game=$build/quorvane
exe=$wbuild/quorvane/quorvane.exe
for f in "$game" "$build/quorvane-story" "$exe"; do
  [ -f "$f" ] || { echo "$f is not built (make build windows)" >&2; exit 1; }
done
for tool in Xvfb xdotool g++ pkg-config wine wineserver; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-realgame-windows.XXXXXX")
qv_src=$src qv_bin=$wbuild
source "$src/bench/realgame/measure.sh"
source "$src/tests/wine/display.sh"
running=()

cleanup() {
  local pid
  for pid in "${running[@]}"; do stop_child "$pid"; done
  stop_display
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$scratch/first_frame" "$src/bench/realgame/FirstFrame.cpp" \
  $(pkg-config --cflags --libs x11)

# An X server and a prefix of this run's own, its wine server kept up between starts as
# it is on a desktop where wine is in use.
start_display
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=none
wineserver -p
wine wineboot >/dev/null 2>&1
# The prefix's wine server works in a folder named after the prefix's device and inode.
find_wineserver() {
  local dir pid
  dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  wineserver_pid=
  for pid in $(pgrep wineserver); do
    [[ $(readlink "/proc/$pid/cwd") == *"/$dir" ]] && wineserver_pid=$pid
  done
  [ -n "$wineserver_pid" ] || { echo "cannot find the wine server of $WINEPREFIX" >&2; exit 1; }
}

# The same play folder as on Linux, with the program and its font beside the data.
play_folder "$build/quorvane-story"
cp "$exe" "$scratch/play/"
cp "$wbuild/quorvane/ipagp.ttf" "$scratch/play/" 2>/dev/null || true

# cpu SECONDS PID...: each process's share of one core over the next SECONDS.
cpu() {
  local seconds=$1 t0 t1 pid
  shift
  local before=() after=()
  t0=$(now_ms)
  for pid in "$@"; do before+=("$([ "$pid" = - ] && echo - || cpu_ns "$pid")"); done
  sleep "$seconds"
  t1=$(now_ms)
  for pid in "$@"; do after+=("$([ "$pid" = - ] && echo - || cpu_ns "$pid")"); done
  local i out=
  for i in "${!before[@]}"; do
    if [ "${before[i]}" = - ]; then
      out+="       -"
      continue
    fi
    out+=$(awk -v p=$((after[i] - before[i])) -v ms=$((t1 - t0)) \
      'BEGIN { printf "%7.2f%%", p / 1e4 / ms }')
  done
  echo "$out"
}

# start PROGRAM...: started in the play folder, its output in game.log; waits for the first
# frame (the page grey in the middle of the window) and prints "MAP_MS FRAME_MS PID".
start() {
  (cd "$scratch/play" && "$scratch/first_frame" Quorvane 200 156 68 68 68 30000 "$@" 2>>"$scratch/game.log") ||
    { tail -n 5 "$scratch/game.log" >&2; return 1; }
}

echo "Quorvane under wine $(wine --version) on Xvfb $DISPLAY, $(nproc) processors, $(uptime | sed 's/.*load average/load average/')"
echo
echo "Program size, bytes:"
printf "  %-8s %10d  (quorvane.exe, stripped, static C++ run-time)\n" windows "$(stat -c %s "$exe")"
printf "  %-8s %10d  (build/quorvane, with debug info: %d stripped)\n" linux "$(stat -c %s "$game")" \
  "$(strip -o "$scratch/stripped" "$game" && stat -c %s "$scratch/stripped")"
echo
echo "Start to window mapped / first frame shown, ms, median of $starts starts:"
: >"$scratch/starts-windows"
: >"$scratch/starts-linux"
for i in $(seq "$starts"); do
  line=$(start wine quorvane.exe)
  echo "$line" >>"$scratch/starts-windows"
  stop_child "${line##* }"
  line=$(start "$game")
  echo "$line" >>"$scratch/starts-linux"
  stop_child "${line##* }"
done
print_starts windows linux
# Once more with no wine server running, as the first wine program after a login starts.
wineserver -k
wineserver -w
line=$(start wine quorvane.exe)
stop_child "${line##* }"
wineserver -k
wineserver -w
printf "  %-8s mapped %7.1f   first frame %7.1f   (no wine server running yet)\n" \
  "windows" "$(echo "$line" | awk '{ print $1 }')" "$(echo "$line" | awk '{ print $2 }')"
wineserver -p
wine wineboot >/dev/null 2>&1
find_wineserver

echo
echo "Processor time per second of wall time, % of one core, over $seconds s:"
printf "  %-36s %8s %8s %8s\n" "" program wineserv "X server"
# measure NAME SERVER_PID PROGRAM...: the title page once still (the fade ends 6.3 s after
# the start), then play after START. SERVER_PID: the wine server, or - for none.
measure() {
  local name=$1 server=$2 t_start line pid win
  shift 2
  t_start=$(now_ms)
  line=$(start "$@")
  pid=${line##* }
  running=("$pid")
  until_title_still "$t_start"
  printf "  %-36s %s\n" "$name, title page still" "$(cpu "$seconds" "$pid" "$server" "$xvfb_pid")"
  win=$(xdotool search --name '^Quorvane$' | head -n1)
  xdotool mousemove --window "$win" 358 276 click 1
  sleep 1
  printf "  %-36s %s\n" "$name, in play" "$(cpu "$seconds" "$pid" "$server" "$xvfb_pid")"
  stop_child "$pid"
  running=()
}
measure windows "$wineserver_pid" wine quorvane.exe
measure linux - "$game"
echo "  (targets: title page at most 1%, play at most 3%)"
