#!/usr/bin/env bash
# Builds the libraries the browser build draws text with (FreeType, HarfBuzz, SDL2 and
# SDL2_ttf, with Brotli's decoder for FreeType's WOFF2 reader) for WebAssembly from Debian's
# own source packages, so the page rasterises text with the same library code as the
# Linux build. Debian ships none of them built for emscripten, and emscripten's ports
# download from elsewhere.
#
#   build-web-libs.sh PREFIX
#
# PREFIX (in the build folder, never in the repository) receives include/ and lib/; the
# sources and a private package list sit beside them. A finished build is kept: the script
# does nothing when PREFIX/.done names the same versions.
set -euo pipefail

prefix=$(realpath -m "$1")
work="$prefix/src"
stamp="$prefix/.done"
packages=(brotli freetype harfbuzz libsdl2 libsdl2-ttf)
jobs=${JOBS:-$(nproc)}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]} v4" ]; then exit 0; fi
mkdir -p "$work" "$prefix/include" "$prefix/lib"

# deb-src of the mirror apt already uses, for the machine's own Debian release (so the
# libraries match the ones the Linux build links), in a private list, so the system's own
# sources stay untouched.
apt_dir="$prefix/apt"
mkdir -p "$apt_dir/lists/partial"
mirror=$(grep -rhoE 'https?://[^ ]*debian\.org/debian/?' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
  | grep -v security | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || { echo "build-web-libs.sh: /etc/os-release names no VERSION_CODENAME" >&2; exit 1; }
echo "deb-src $mirror $release main" > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o DPkg::Lock::Timeout=600)
if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update
fi

cd "$work"
for p in "${packages[@]}"; do
  if ! ls -d "$work/$p"-*/ >/dev/null 2>&1; then
    apt-get "${apt_opts[@]}" source --only-source "$p"
  fi
done
src_of() { ls -d "$work/$1"-*/ | head -n 1; }

export NODE_PATH=/usr/share/nodejs
cflags="-O2"

# Brotli's decoder (with the parts it shares with the encoder), one library: the page's
# face is WOFF2, a quarter smaller to send than the TrueType file it holds.
br=$(src_of brotli)
mkdir -p "$work/build-brotli" "$prefix/include/brotli"
rm -f "$work/build-brotli/"*.o
for c in "$br"/c/common/*.c "$br"/c/dec/*.c; do
  emcc $cflags -I"$br/c/include" -c "$c" -o "$work/build-brotli/$(basename "$(dirname "$c")")-$(basename "$c" .c).o"
done
rm -f "$prefix/lib/libbrotlidec.a"
emar rcs "$prefix/lib/libbrotlidec.a" "$work/build-brotli/"*.o
cp "$br"/c/include/brotli/*.h "$prefix/include/brotli/"

# FreeType: as Debian configures it (its patched ftoption.h comes with the source), with
# Brotli for WOFF2 and without the compressed-font and PNG add-ons the game's face does not
# use. Only the modules a TrueType face needs are registered (the TrueType driver, sfnt,
# glyph names, the auto-hinter and both rasterisers); the other formats' drivers would
# only make the page larger. Curves are flattened by the DDA path the x86-64 build takes,
# so outlines rasterise to the same pixels.
ft=$(src_of freetype)
grep -q __EMSCRIPTEN__ "$ft/src/smooth/ftgrays.c" ||
  sed -i 's/^#if FT_SSE2                || \\$/#if FT_SSE2 || defined( __EMSCRIPTEN__ ) || \\/' "$ft/src/smooth/ftgrays.c"
grep -q 'FT_SSE2 || defined( __EMSCRIPTEN__ )' "$ft/src/smooth/ftgrays.c"
sed -i -E '/FT_USE_MODULE/{/(autofit_module|tt_driver|psnames_module|sfnt_module|ft_smooth_renderer|ft_raster1_renderer)_class/!d}' \
  "$ft/include/freetype/config/ftmodule.h"
[ "$(grep -c FT_USE_MODULE "$ft/include/freetype/config/ftmodule.h")" = 6 ]
rm -rf "$work/build-freetype"  # a cache from an earlier build keeps its old options
emcmake cmake -S "$ft" -B "$work/build-freetype" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=OFF -DFT_REQUIRE_BROTLI=ON -DBROTLIDEC_INCLUDE_DIRS="$prefix/include" \
  -DBROTLIDEC_LIBRARIES="$prefix/lib/libbrotlidec.a" -DBUILD_SHARED_LIBS=OFF
cmake --build "$work/build-freetype" -j "$jobs"
cmake --install "$work/build-freetype"

# HarfBuzz: its single-file build, with FreeType.
hb=$(src_of harfbuzz)
mkdir -p "$work/build-harfbuzz" "$prefix/include/harfbuzz"
em++ $cflags -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -I"$prefix/include/freetype2" \
  -c "$hb/src/harfbuzz.cc" -o "$work/build-harfbuzz/harfbuzz.o"
emar rcs "$prefix/lib/libharfbuzz.a" "$work/build-harfbuzz/harfbuzz.o"
cp "$hb"/src/hb*.h "$prefix/include/harfbuzz/"

# SDL2: only its surfaces and the few helpers SDL_ttf uses; no device subsystem.
sdl=$(src_of libsdl2)
rm -rf "$work/build-sdl2"
emcmake cmake -S "$sdl" -B "$work/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_VIDEO=OFF \
  -DSDL_RENDER=OFF -DSDL_EVENTS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_POWER=OFF -DSDL_THREADS=OFF -DSDL_TIMERS=OFF -DSDL_FILE=OFF -DSDL_LOADSO=OFF \
  -DSDL_CPUINFO=OFF -DSDL_FILESYSTEM=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
cmake --build "$work/build-sdl2" -j "$jobs"
cmake --install "$work/build-sdl2"

# SDL2_ttf: its one source, with HarfBuzz shaping as Debian builds it.
ttf=$(src_of libsdl2-ttf)
mkdir -p "$work/build-sdl2-ttf"
emcc $cflags -DTTF_USE_HARFBUZZ=1 -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
  -I"$prefix/include/harfbuzz" -c "$ttf/SDL_ttf.c" -o "$work/build-sdl2-ttf/SDL_ttf.o"
emar rcs "$prefix/lib/libSDL2_ttf.a" "$work/build-sdl2-ttf/SDL_ttf.o"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"

echo "${packages[*]} v4" > "$stamp"
