#!/usr/bin/env bash
# Makes the game's data from assets/ with the project's own tools:
#   scripts/make-dat.sh BUILD_DIR [OUT_DIR]   (OUT_DIR defaults to dat)
# The result depends only on assets/ and the tools, so a fresh run reproduces the
# committed dat/ byte for byte.
set -euo pipefail
build=${1:?build folder}
out=${2:-dat}
mkdir -p "$out"

# The story: UTF-8 sources -> scrambled Shift-JIS scripts; the title stays plain.
for src in assets/story/*.txt; do
  "$build/quorvane-story" encode "$src" "$out/$(basename "$src")"
done
"$build/quorvane-story" encode --no-scramble assets/title.txt "$out/title.txt"

# Pictures: the two characters, the two gauge labels.
"$build/quorvane-draw" assets/art "$out"

# Music and the win sound.
"$build/quorvane-mml" assets/music/flame.mml "$out/flame.mid"
"$build/quorvane-chime" "$out/open.wav"

# Each other language: assets/LANG/ holds what differs from the Japanese game (its story,
# its title, the pictures with words), made into dat/LANG/ under the same names. What a
# language lacks the game takes from dat/.
for lang_dir in assets/*/; do
  lang=$(basename "$lang_dir")
  [[ $lang =~ ^[a-z][a-z]$ ]] || continue
  mkdir -p "$out/$lang"
  for src in "$lang_dir"story/*.txt; do
    [ -e "$src" ] || continue
    "$build/quorvane-story" encode "$src" "$out/$lang/$(basename "$src")"
  done
  if [ -e "${lang_dir}title.txt" ]; then
    "$build/quorvane-story" encode --no-scramble "${lang_dir}title.txt" "$out/$lang/title.txt"
  fi
  for art in "$lang_dir"art/*.art; do
    [ -e "$art" ] || continue
    "$build/quorvane-draw" render "$art" "$out/$lang/$(basename "$art" .art).bmp"
  done
done
