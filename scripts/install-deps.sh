#!/usr/bin/env bash
# Installs the Debian packages of one or more purposes:
#   scripts/install-deps.sh [--list] PURPOSE...   (no purpose: every one)
# Each purpose has one list below and names the purposes it builds on, so a package is
# listed once along each chain of purposes; the two that purposes on separate chains both
# need (dpkg-dev, imagemagick) are in both lists. No name carries a release's version
# (libclang-rt-dev is the runtime of the release's default clang). Does nothing when they
# are all present; otherwise updates the package lists once and installs only what is
# missing (with sudo when not root). --list only prints the packages, one a line.
set -euo pipefail

# run: build the game alone and play it (make run).
run=(
  build-essential cmake pkgconf        # compiler and build
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev
  libfluidsynth-dev                    # the synthesiser the music plays through
  fonts-ipafont-gothic                 # IPAPGothic: the proportional Japanese face
  timgm6mb-soundfont                   # the General MIDI soundfont the music plays through
)
needs_run=()

# check: build and run every test, benchmark and fuzzer (make check).
check=(
  googletest libbenchmark-dev
  clang libclang-rt-dev                # libFuzzer targets over the file loaders
  xvfb xauth xdotool imagemagick       # tests and screenshots of the real window
  xclip                                # the window tests read the clipboard
  openbox                              # a real window manager for the message box tests
  wine wine64 unzip x11-utils          # the Windows build's tests, run under wine
)
needs_check=(run windows)

# deb: the Debian package (make deb) and its tests: dpkg-shlibdeps and dpkg-buildflags,
# the ELF check CPack runs before dpkg-shlibdeps, and the checkers of the package's files.
deb=(
  dpkg-dev file imagemagick
  lintian appstream desktop-file-utils
)
needs_deb=(run)

# web: the browser build (make web) and its tests: emscripten, dpkg-dev to unpack Debian's
# source packages of the text libraries, opus-tools for the page's tunes, fontTools to cut
# the page's face to code page 932, Chromium and a local server for the tests; npm installs their driver (a Node.js from elsewhere brings
# its own npm).
web=(emscripten dpkg-dev opus-tools python3-fonttools python3-brotli chromium python3)
command -v npm >/dev/null || web+=(npm)
needs_web=(run)

# windows: the Windows program cross-built (make windows); the build machine's programs it
# runs are built as for run.
windows=(g++-mingw-w64-x86-64-posix)
needs_windows=(run)

# A further purpose goes here: its list, what it builds on, and its name below.
purposes=(run check deb web windows)

# The packages of a purpose and of every purpose it builds on.
packages_of() {
  local purpose=$1 list needs
  needs="needs_${purpose}[@]"
  for list in "${!needs}"; do packages_of "$list"; done
  list="${purpose}[@]"
  printf '%s\n' "${!list}"
}

list_only=false
[ "${1:-}" = --list ] && { list_only=true; shift; }
[ $# -eq 0 ] && set -- "${purposes[@]}"
for purpose in "$@"; do
  case " ${purposes[*]} " in
    *" $purpose "*) ;;
    *) echo "install-deps.sh: no purpose '$purpose' (purposes: ${purposes[*]})" >&2; exit 2 ;;
  esac
done
packages=($(for purpose in "$@"; do packages_of "$purpose"; done | sort -u))
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
