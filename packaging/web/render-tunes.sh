#!/usr/bin/env bash
# Renders every dat/*.mid for the web page with the desktop's synthesiser (render-tune, a
# helper of tools/host built for the build machine), into OUT/music/NAME.opus (Opus at
# 160 kbit/s: a fifth of lossless FLAC, and small enough for a first visit) and
# OUT/music/NAME.txt (the MIDI file's hash).
#   render-tunes.sh RENDER_TUNE SOURCE_DIR OUT_DIR
set -euo pipefail
render=$1 src=$2 out=$3
mkdir -p "$out/music"
rm -f "$out/music/"*
for mid in "$src"/dat/*.mid; do
  [ -e "$mid" ] || continue
  name=$(basename "$mid" .mid)
  "$render" "$mid" "$out/music/$name.wav" > "$out/music/$name.txt"
  opusenc --quiet --bitrate 160 "$out/music/$name.wav" "$out/music/$name.opus"
  rm "$out/music/$name.wav"
done
