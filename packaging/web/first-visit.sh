#!/usr/bin/env bash
# Prints the bytes a first visit of the page transfers, each file gzip-compressed as a
# static server sends it: the page, its script and program, files.txt and every file it
# names, and what makes it installable and keeps it offline (the manifest, its icons, the
# service worker and build.json). With a LIMIT in bytes, fails when the visit is larger.
#   first-visit.sh PAGE_DIR [LIMIT]
set -euo pipefail
page=$1 limit=${2:-}
total=0
while read -r f; do
  total=$((total + $(gzip -6 -c "$page/$f" | wc -c)))
done < <(cd "$page" && { echo index.html; echo quorvane.js; echo quorvane.wasm; echo files.txt;
                         echo manifest.webmanifest; echo service-worker.js; echo build.json;
                         ls icon-*.png;
                         cat files.txt; })
face=$(gzip -6 -c "$page/ipagp.woff2" | wc -c)
awk -v t="$total" -v f="$face" 'BEGIN {
  printf "%-44s %10.2f MB   (target: at most 4 MB; the face %.2f MB of it)\n",
         "first visit, gzip as served", t / 1e6, f / 1e6 }'
if [ -n "$limit" ] && [ "$total" -gt "$limit" ]; then
  echo "first-visit.sh: $total bytes, more than $limit" >&2
  exit 1
fi
