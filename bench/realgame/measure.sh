# Shared by the figure scripts of bench/realgame (run.sh for Linux, run-windows.sh for the
# Windows program under wine): processor time, medians and the play folder both measure
# in, and the window tests' helpers (stop_child stops the programs measured too, though
# first_frame started them). Sourced after $src and $scratch are set.
source "$src/tests/common/window-tests.sh"

# cpu_ns PID: processor time of a whole process (all its threads), in nanoseconds.
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$scratch/cpu_time" "$src/bench/realgame/CpuTime.cpp"
cpu_ns() { "$scratch/cpu_time" "$1"; }

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%7.1f (min %.1f, max %.1f)", m, v[1], v[NR] }'; }

# print_starts WHO...: for each, the medians of the "MAP_MS FRAME_MS PID" lines in
# $scratch/starts-WHO.
print_starts() {
  local who
  for who in "$@"; do
    printf "  %-8s mapped %s   first frame %s\n" "$who" \
      "$(awk '{ print $1 }' "$scratch/starts-$who" | median)" \
      "$(awk '{ print $2 }' "$scratch/starts-$who" | median)"
  done
}

# play_folder STORY_TOOL: $scratch/play holds the shipped data with a story that plays on
# for as long as it is measured: no drain, and lines typed without end.
play_folder() {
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
  "$1" encode "$scratch/story.txt" "$scratch/play/dat/story.txt"
}

# until_title_still T_START: sleeps until the title, which fades for 6.3 s after the
# start at T_START (ms), has been still for a moment.
until_title_still() {
  sleep "$(awk -v t=$(($(now_ms) - $1)) 'BEGIN { w = (7000 - t) / 1000; print (w > 0) ? w : 0 }')"
}
