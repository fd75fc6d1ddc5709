#!/usr/bin/env bash
# Figures of the web page in Debian's Chromium (headless), then the Linux build's own
# figures (bench/realgame/run.sh) to read them beside:
#   - the bytes a first visit transfers, each file gzip-compressed as a static server
#     sends it (target: at most 4 MB), and the wasm's size;
#   - the time from navigation to the title page's first frame on 127.0.0.1 (target:
#     within 1.5 s), over a few loads each in a new browser profile;
#   - the processor time of the whole browser (every process of it) in play after START,
#     beside a trivial page that shows a 400x312 canvas at 2x, 20 frames a second
#     (trivial.html), in % of one core (target: at most the trivial page), twice in turn;
#     and the bytes a second visit fetches from the server.
# Usage: bench/web/run.sh BUILD_DIR WEB_BUILD_DIR PAGE_DIR
#   QV_BENCH_SECONDS  length of the processor measurement (default 10)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd) web_build=$(cd "$2" && pwd) page=$(cd "$3" && pwd)

bash "$src/tests/browser/setup.sh" "$src" "$web_build" "$build" >/dev/null 2>&1 ||
  { echo "bench/web: the browser driver could not be installed" >&2; exit 1; }
echo "== The web page ($page)"
bash "$src/packaging/web/first-visit.sh" "$page"
wasm=$(stat -c %s "$page/quorvane.wasm")
wasm_gz=$(gzip -6 -c "$page/quorvane.wasm" | wc -c)
awk -v w="$wasm" -v g="$wasm_gz" 'BEGIN {
  printf "%-44s %10.2f MB   (%.2f MB gzip)\n", "wasm", w / 1e6, g / 1e6 }'
QV_WEB_DIST=$page NODE_PATH=$web_build/node/node_modules QV_STORY_TOOL=$build/quorvane-story \
  QV_BENCH_SECONDS=${QV_BENCH_SECONDS:-10} node "$src/bench/web/measure.js"

echo
echo "== The Linux build, for comparison"
bash "$src/bench/realgame/run.sh" "$build"
