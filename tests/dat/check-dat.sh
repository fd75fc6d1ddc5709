#!/usr/bin/env bash
# Makes the game's data afresh from assets/ with the built tools and compares every file
# with the committed dat/, both ways, byte for byte. Run from the source folder:
#   tests/dat/check-dat.sh BUILD_DIR
# Fails naming each file that differs, is made but not committed, or is committed but
# no longer made.
set -euo pipefail
build=${1:?build folder}
[ -d dat ] || { echo "no dat/ folder in $(pwd)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! bash scripts/make-dat.sh "$build" "$tmp/dat"; then
  echo "scripts/make-dat.sh $build failed" >&2
  exit 1
fi

bad=0
shopt -s nullglob
for made in "$tmp/dat"/*; do
  name=$(basename "$made")
  if [ ! -f "dat/$name" ]; then
    echo "dat/$name: made from assets/ but not committed" >&2
    bad=1
  elif ! cmp -s "$made" "dat/$name"; then
    echo "dat/$name: differs from a fresh make-dat.sh" >&2
    bad=1
  fi
done
for committed in dat/*; do
  name=$(basename "$committed")
  if [ ! -e "$tmp/dat/$name" ]; then
    echo "$committed: committed but not made from assets/" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "dat/ matches a fresh make-dat.sh"
exit "$bad"
