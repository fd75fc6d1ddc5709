#!/usr/bin/env bash
# The player's language chooses the game's: the gauge's labels on the game page are the
# English pictures of dat/en/ under an English or German locale and the Japanese ones of
# dat/ under LANG=C or a Japanese locale; L on the title page switches a Japanese start to
# English, and the next start remembers it.
source "$(dirname "$0")/lib.sh" "$@"

# same_lettering SHOT X Y BMP LEVEL: the pixels of grey LEVEL (255 white, 0 black) at X,Y
# are exactly those of the BMP. The top label is drawn over the scrolling backdrop by OR,
# so its white shows; the bottom one by AND, so its black shows. The backdrop is never
# white or black, so those pixels are the label's alone.
same_lettering() {
  local w h
  read -r w h < <(identify -format '%w %h' "$4")
  [ "$(grey_at "$5" "$1" "$2" "$3" "$w" "$h")" = "$(grey_at "$5" "$4" 0 0 "$w" "$h")" ]
}
grey_at() {
  local level=$1
  shift
  pixels "$@" | awk -v v="$level" '$3 == v && $4 == v && $5 == v { print $1, $2 }'
}
# labels_from SHOT DIR: both labels of the gauge are DIR's pictures.
labels_from() {
  same_lettering "$1" 326 0 "$2/iisugi.bmp" 255 && same_lettering "$1" 326 218 "$2/tinmoku.bmp" 0
}

# play_in LOCALE [KEYS...]: the game under LANG=LOCALE alone, the keys typed on its title
# page, then START.
play_in() {
  export LANG=$1
  unset LC_ALL LC_MESSAGES LANGUAGE
  shift
  start_game "$scratch/game"
  wait_game_window
  wait_until 20 "title page" shows title_page
  [ $# -eq 0 ] || key "$@"
  click 358 276
  wait_until 20 "game page" shows game_page
}

start_xvfb
make_dat "$scratch/game"
# A story in each language that never drains, so no loss box comes between a look and
# the close request however slowly the machine runs.
still_story "$scratch/story.txt"
"$qv_story" encode "$scratch/story.txt" "$scratch/game/dat/story.txt" || fail "cannot encode"
printf '#PDown 0\nTortoise, let us try a run.\n#Stop\n' >"$scratch/story-en.txt"
"$qv_story" encode "$scratch/story-en.txt" "$scratch/game/dat/en/story.txt" || fail "cannot encode"
cmp -s "$scratch/game/dat/iisugi.bmp" "$scratch/game/dat/en/iisugi.bmp" &&
  fail "the English label is the Japanese one: nothing to tell them apart by"

for case in C:ja ja_JP.UTF-8:ja en_US.UTF-8:en de_DE.UTF-8:en; do
  locale=${case%:*} want=${case#*:}
  play_in "$locale"
  dir=$scratch/game/dat
  [ "$want" = ja ] || dir=$dir/$want
  shows labels_from "$dir" || fail "under LANG=$locale the gauge's labels are not those of $dir"
  close_game
done

play_in C l
shows labels_from "$scratch/game/dat/en" || fail "L on the title page did not switch to English"
close_game
grep -qx "language=en" "$XDG_CONFIG_HOME/quorvane/settings.ini" || fail "L was not remembered"
play_in C
shows labels_from "$scratch/game/dat/en" || fail "the next start forgot the language L chose"
close_game
echo "ok: English under en_US and de_DE, Japanese under C and ja_JP, L switches and is remembered"
