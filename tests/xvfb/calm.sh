#!/usr/bin/env bash
# Reduced motion asked for in the settings file (motion=reduced): in the real window the
# scene stands still, backdrop and speaker, while the story types on; without it the same
# two looks differ.
source "$(dirname "$0")/lib.sh" "$@"

cat >"$scratch/story.txt" <<'STORY'
#PDown 0
カメさん、試しに走ってみよう。まだまだ続くぞ、どこまでも続くぞ。
#Stop
STORY
start_xvfb
make_dat "$scratch/play" "$scratch/story.txt"

# same_area A B X Y W H: the rectangle is the same in both screenshots.
same_area() {
  convert "$1" -crop "$5x$6+$3+$4" +repage "$scratch/area-a.png"
  convert "$2" -crop "$5x$6+$3+$4" +repage "$scratch/area-b.png"
  [ "$(compare -metric AE "$scratch/area-a.png" "$scratch/area-b.png" null: 2>&1)" = 0 ]
}

# two_looks: START, a second of the story, then two screenshots 0.2 s apart in $look1, $look2.
two_looks() {
  start_game "$scratch/play"
  wait_game_window
  wait_until 20 "title page" shows title_page
  click 358 276
  wait_until 20 "game page" shows game_page
  sleep 1
  shot; look1=$shot
  sleep 0.2
  shot; look2=$shot
  close_game
}

mkdir -p "$scratch/config/quorvane"
printf 'motion=reduced\n' > "$scratch/config/quorvane/settings.ini"
two_looks
same_area "$look1" "$look2" 0 0 316 236 || fail "the scene moved with motion=reduced"
same_area "$look1" "$look2" 8 244 300 60 && fail "the text stopped typing with motion=reduced"

printf 'motion=full\n' > "$scratch/config/quorvane/settings.ini"
two_looks
same_area "$look1" "$look2" 0 0 316 236 && fail "the scene stood still with motion=full"
echo "ok: with motion=reduced the scene stands still while the text types; with motion=full it moves"
