#!/usr/bin/env bash
# Renders every dat/*.mid for the web page with the desktop's synthesiser (RenderTune.cpp,
# built here with the build machine's compiler and Debian's FluidSynth), into
# OUT/music/NAME.opus (Opus at 160 kbit/s: a fifth of lossless FLAC, and small enough for
# a first visit) and OUT/music/NAME.txt (the MIDI file's hash).
#   render-tunes.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
mkdir -p "$out/music"
# emcmake points pkg-config at emscripten's own libraries; the renderer is a host program.
flags=$(env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH pkg-config --cflags --libs fluidsynth sdl2)
# shellcheck disable=SC2086
c++ -std=c++20 -O1 -Wall -Wextra -I"$src/src" -o "$out/render-tune" "$src/web/RenderTune.cpp" \
  "$src/src/backend/sdl/Synth.cpp" "$src/src/backend/sdl/SoundFontCut.cpp" \
  "$src/src/platform/MidiFile.cpp" $flags
rm -f "$out/music/"*
for mid in "$src"/dat/*.mid; do
  [ -e "$mid" ] || continue
  name=$(basename "$mid" .mid)
  "$out/render-tune" "$mid" "$out/music/$name.wav" > "$out/music/$name.txt"
  opusenc --quiet --bitrate 160 "$out/music/$name.wav" "$out/music/$name.opus"
  rm "$out/music/$name.wav"
done
