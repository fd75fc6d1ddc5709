#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Does nothing when they are all present; otherwise updates the package lists once and
# installs only what is missing (with sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake pkgconf        # compiler and build
  clang libclang-rt-14-dev             # libFuzzer targets over the file loaders
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  libfluidsynth-dev                    # the synthesiser the music plays through
  fonts-ipafont-gothic                 # IPAPGothic: the proportional Japanese face
  timgm6mb-soundfont                   # the General MIDI soundfont the music plays through
  googletest libbenchmark-dev
  xvfb xauth xdotool imagemagick       # tests and screenshots of the real window
  xclip                                # the window tests read the clipboard
  g++-mingw-w64-x86-64-posix           # the Windows build (make windows)
  wine wine64 unzip x11-utils          # the Windows build's tests, run under wine
)

# The Debian package (make deb) and its tests: dpkg-shlibdeps and dpkg-buildflags, the
# ELF check CPack runs before dpkg-shlibdeps, and the checkers of the package's files.
deb_packages=(
  dpkg-dev file imagemagick
  lintian appstream desktop-file-utils
)
packages+=("${deb_packages[@]}")

# The browser build (make web) and its tests: emscripten, dpkg-dev to unpack Debian's
# source packages of the text libraries, opus-tools for the page's tunes, Chromium and a
# local server for the tests; npm installs their driver (a Node.js from elsewhere brings
# its own npm).
web_packages=(emscripten dpkg-dev opus-tools chromium python3)
command -v npm >/dev/null || web_packages+=(npm)
packages+=("${web_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
