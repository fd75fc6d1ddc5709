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
# Every file below each folder, as a path relative to it (dat/en/ is compared as dat/ is).
files_below() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }
while IFS= read -r name; do
  if [ ! -f "dat/$name" ]; then
    echo "dat/$name: made from assets/ but not committed" >&2
    bad=1
  elif ! cmp -s "$tmp/dat/$name" "dat/$name"; then
    echo "dat/$name: differs from a fresh make-dat.sh" >&2
    bad=1
  fi
done < <(files_below "$tmp/dat")
while IFS= read -r name; do
  if [ ! -e "$tmp/dat/$name" ]; then
    echo "dat/$name: committed but not made from assets/" >&2
    bad=1
  fi
done < <(files_below dat)
[ "$bad" -eq 0 ] && echo "dat/ matches a fresh make-dat.sh"
exit "$bad"
