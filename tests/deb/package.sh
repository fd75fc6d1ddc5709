#!/usr/bin/env bash
# The package as `make deb` leaves it:  tests/deb/package.sh SOURCE_DIR PACKAGE VERSION
# lintian reports no error and no warning; the AppStream metadata and the menu entry pass
# their validators and point at files of the package; the control file carries the
# project's version and depends on the package of every library the program links, and on
# the face and the soundfont; the program is in /usr/games and the shipped dat/ in
# /usr/share/games/quorvane; the icons are PNGs of their sizes with a transparent
# background.
set -euo pipefail
src=${1:?source folder}
deb=${2:?package file}
version=${3:?version}
source "$src/tests/common/window-tests.sh"
need_tools lintian appstreamcli desktop-file-validate dpkg-deb dpkg objdump identify convert
[ -f "$deb" ] || fail "$deb is missing: make deb makes it"
root=$(mktemp -d "${TMPDIR:-/tmp}/qv-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

lintian --fail-on error,warning "$deb" || fail "lintian reports an error or a warning"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
depends=", $(dpkg-deb -f "$deb" Depends),"
depends_on() { [[ $depends == *", $1"[\ ,]* ]]; }
for p in fonts-ipafont-gothic timgm6mb-soundfont; do
  depends_on "$p" || fail "Depends lacks $p: $depends"
done
program=$root/usr/games/quorvane
[ -x "$program" ] || fail "no /usr/games/quorvane"
# Each library the program links: some installed package holds it (of this or another
# architecture), and one of those is in Depends.
while read -r library; do
  holders=$(dpkg -S "*/$library" 2>/dev/null | cut -d: -f1 | tr ',' ' ')
  [ -n "$holders" ] || fail "the program links $library, which no installed package holds"
  found=
  for p in $holders; do
    depends_on "$p" && found=$p
  done
  [ -n "$found" ] || fail "Depends names no package of $library ($holders): $depends"
done < <(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')

diff -r "$src/dat" "$root/usr/share/games/quorvane/dat" || fail "the shipped dat/ differs from dat/"

desktop=$(ls "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "$(basename "$desktop") does not validate"
grep -qx 'Exec=/usr/games/quorvane' "$desktop" || fail "the menu entry does not start /usr/games/quorvane"
grep -qx 'Icon=quorvane' "$desktop" || fail "the menu entry does not name the icon quorvane"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "$(basename "$metainfo") does not validate"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metadata does not launch $(basename "$desktop")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata names no release $version"

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/quorvane.png
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  [ "$(identify -format '%m %w %h' "$icon")" = "PNG $size $size" ] ||
    fail "the ${size}x$size icon is $(identify -format '%m %w %h' "$icon")"
  # The corners are transparent: the window icon's key colour, not a filled square.
  [ "$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{w-1,h-1}.a]' info:)" = "0 0" ] ||
    fail "the ${size}x$size icon has no transparent corners"
done
zcat "$root/usr/share/man/man6/quorvane.6.gz" | grep -q "^\.TH QUORVANE 6 .*$version" ||
  fail "the manual page names no version $version"
echo "ok: lintian clean, metadata valid, Depends complete, version $version, icons 16 to 256"
