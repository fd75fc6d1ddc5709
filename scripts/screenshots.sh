#!/usr/bin/env bash
# Takes the README's pictures of the real game under Xvfb:
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]    (defaults: build, docs/screenshots)
# The title page uses the shipped data; the three game pictures use short stories made of
# lines of the shipped one with the drain at 0, so they can be taken without playing.
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-docs/screenshots}")
src=$(pwd)
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/xvfb.sh"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work" 640x480
# The pictures show the game at its own size, whatever the developer has chosen.
export XDG_CONFIG_HOME=$work/config

# Starts the game in a fresh folder with the shipped data and, if given, another story.
start() {
  rm -rf "$work/run" && mkdir -p "$work/run" && cp -r "$src/dat" "$work/run/"
  if [ -n "${1:-}" ]; then
    printf '%s\n' "$1" > "$work/story.txt"
    "$build/quorvane-story" encode "$work/story.txt" "$work/run/dat/story.txt"
  fi
  (cd "$work/run" && exec "$build/quorvane") &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
}
shot() { sleep "$1"; import -window "$window" "$out/$2.png"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
stop() { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; game=""; }

start
shot 1.2 title
stop

start "#A
#PDown 0
よう、そこのカメさん！　おはよう！
こんな朝早くから、散歩かい？
おれは見てのとおり、朝の走りこみさ。
#Stop"
click 358 276
shot 4.5 runner
stop

start "#T
#PDown 0
おはようございます、韋駄天さん。
散歩ではありませんよ。
わたしも、あの一本杉まで行くのです。
#Stop"
click 358 276
shot 4.5 tortoise
stop

start "#A
#PDown 0
見ろよ、カメさん。朝日だ。
#Win

こうして、ふたりは一本杉の下で
並んで朝日をながめたのでした。
#Stop"
click 358 276
shot 9 won
stop
echo "pictures in $out"
