#!/usr/bin/env bash
# The package installed as a player installs it, and the installed game played by an
# ordinary user (nobody, when the test runs as root) with a home of the test's own:
#   tests/deb/installed.sh SOURCE_DIR BINARY_DIR PACKAGE
# - /usr/games/quorvane started from an empty folder finds the installed data and shows
#   the title page, without the spectator button; so does a copy of the installed tree
#   moved elsewhere as a whole;
# - started in a read-only folder that holds a short story in dat/ (a folder's own dat/
#   comes first, so the installed program plays it), the story is won: the note goes to
#   ~/.local/share/quorvane/flag.txt, and nothing is written in either folder;
# - started again from the empty folder, the installed game offers the spectator mode;
# - with $XDG_DATA_HOME read-only as well, the win brings up the error box, the win stands
#   and no note is left anywhere.
# The package is removed again at the end. The machine's packages are shared, so one run
# of this test at a time holds them.
source "$(dirname "$0")/../xvfb/lib.sh" "$1" "$2"
deb=$(realpath "${3:?package file}")
[ -f "$deb" ] || fail "$deb is missing: make deb makes it"
need_tools flock setpriv apt-get dpkg-query

as_root=
[ "$(id -u)" -eq 0 ] || as_root="sudo -n"
exec 9>"${TMPDIR:-/tmp}/quorvane-package-test.lock"
flock -w 300 9 || fail "another run of this test kept the package for 5 minutes"

apt_get() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y "$@" \
    >>"$scratch/apt.log" 2>&1
}
clean_up_more() {
  apt_get remove quorvane || { cat "$scratch/apt.log" >&2; return 1; }
  [ ! -e /usr/games/quorvane ] || { echo "/usr/games/quorvane is left after removal" >&2; return 1; }
}
# A package of that name left by a run that was killed is taken away first, so that the
# one under test is what gets installed, even at the same version.
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q 'ok installed'; then
  apt_get remove quorvane || fail "cannot remove the quorvane package already installed"
fi
apt_get install --no-install-recommends "$deb" || fail "cannot install the package: $(tail -5 "$scratch/apt.log")"
[ -x /usr/games/quorvane ] || fail "the package put no /usr/games/quorvane"

# The player: nobody when the test runs as root, else the user running it. Their home
# and the empty folder the game is started from are theirs; the story folder is not
# writable by anyone but root.
chmod 755 "$scratch"
mkdir -p "$scratch/home" "$scratch/elsewhere" "$scratch/config"
game=$scratch/quorvane-as-player
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$scratch/home" "$scratch/elsewhere" "$scratch/config"
  printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/games/quorvane\n' >"$game"
else
  printf '#!/bin/sh\nexec /usr/games/quorvane\n' >"$game"
fi
chmod 755 "$game"
qv_game=$game
export HOME=$scratch/home

start_xvfb
export XDG_CONFIG_HOME=$scratch/config
# The data folder as the system names it without XDG_DATA_HOME: under the scratch HOME.
unset XDG_DATA_HOME XDG_RUNTIME_DIR
start_game "$scratch/elsewhere"
wait_game_window
wait_until 20 "title page of the installed game started from an empty folder" shows title_page
all_page_colour "$shot" 176 256 113 41 || fail "spectator button shown before any win"
close_game

# The installed tree moved elsewhere as a whole: the program finds its data from its own
# folder, not from where it was installed.
mkdir -p "$scratch/moved/games" "$scratch/moved/share/games"
cp /usr/games/quorvane "$scratch/moved/games/"
cp -r /usr/share/games/quorvane "$scratch/moved/share/games/"
chmod -R a+rX "$scratch/moved"
sed -i "s|/usr/games/quorvane|$scratch/moved/games/quorvane|" "$game"
start_game "$scratch/elsewhere"
wait_game_window
wait_until 20 "title page of the moved installed tree" shows title_page
close_game
sed -i "s|$scratch/moved/games/quorvane|/usr/games/quorvane|" "$game"

won_story "$scratch/won.txt"
make_dat "$scratch/story" "$scratch/won.txt"
chmod -R a-w "$scratch/story"
note=$scratch/note.txt
flag_note "$note"

# won FOLDER: the game started in FOLDER, START clicked, and the story won.
start_and_win() {
  start_game "$1"
  wait_game_window
  wait_until 20 "title page" shows title_page
  click 358 276
}

start_and_win "$scratch/story"
won_to_the_end 30 "after the win in a read-only folder"
fallback=$scratch/home/.local/share/quorvane/flag.txt
[ -f "$fallback" ] || fail "no note in ~/.local/share/quorvane after the win"
cmp "$note" "$fallback" || fail "the fallback note is not the note: $(od -An -tx1 "$fallback")"
[ "$(ls -A "$scratch/home/.local/share/quorvane")" = flag.txt ] ||
  fail "stray files beside the note: $(ls -A "$scratch/home/.local/share/quorvane")"
[ "$(ls -A "$scratch/story")" = dat ] || fail "written in the story folder: $(ls -A "$scratch/story")"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "written in the working folder: $(ls -A "$scratch/elsewhere")"

start_game "$scratch/elsewhere"
wait_game_window
wait_until 20 "spectator button of the installed game after the win" shows spectator_offered
close_game

# The data folder cannot be written either: the box says so, and the win stands.
export XDG_DATA_HOME=$scratch/locked
mkdir -p "$XDG_DATA_HOME"
chmod 555 "$XDG_DATA_HOME"
boxes() { "$qv_xwindows" list | awk -F'\t' -v t=Quorvane -v g="$game_win" '$6 == t && $1 != g { print $1 }'; }
start_and_win "$scratch/story"
wait_until 20 "the box for the note that cannot be written" eval '[ -n "$(boxes)" ]'
xdotool key --window "$(boxes | head -n1)" Return
wait_until 10 "the box answered" eval '[ -z "$(boxes)" ]'
won_to_the_end 30 "after the box"
[ -z "$(ls -A "$XDG_DATA_HOME")" ] || fail "written in the read-only data folder: $(ls -A "$XDG_DATA_HOME")"
[ "$(ls -A "$scratch/story")" = dat ] || fail "written in the story folder: $(ls -A "$scratch/story")"
echo "ok: installed game found its data from an empty folder; a win in a read-only folder left the note in ~/.local/share/quorvane, which unlocked the installed game; the box when that cannot be written either"
