#!/usr/bin/env bash
# Reduced motion asked for in the settings file (motion=reduced): in the real window the
# scene stands still, backdrop and speaker, while the story types on; without it the same
# two looks differ.
source "$(dirname "$0")/lib.sh" "$@"

# The runner speaks four lines that take some eight seconds to type.
cat >"$scratch/story.txt" <<'STORY'
#A
#PDown 0
カメさん、試しに走ってみよう。まだまだ続くぞ。
丘の上の一本杉まで、ずっと話しながら走るんだ。
黙ったら負け、言い過ぎても負けだからな。
さあ、行くぞ。よーい、どん。
#Stop
STORY
start_xvfb
make_dat "$scratch/play" "$scratch/story.txt"

# same_area A B X Y W H: the rectangle of the game's client area is the same in both
# screenshots of the whole screen.
same_area() {
  local left top
  left=$(xwininfo -id "$game_win" | awk '/Absolute upper-left X/ {print $4}')
  top=$(xwininfo -id "$game_win" | awk '/Absolute upper-left Y/ {print $4}')
  convert "$1" -crop "$5x$6+$(($3 + left))+$(($4 + top))" +repage "$scratch/area-a.png"
  convert "$2" -crop "$5x$6+$(($3 + left))+$(($4 + top))" +repage "$scratch/area-b.png"
  [ "$(compare -metric AE "$scratch/area-a.png" "$scratch/area-b.png" null: 2>&1)" = 0 ]
}

# screen FILE: the whole screen as the player sees it (a grab of the window alone can
# show parts of it that the server has not drawn yet).
screen() { import -window root "$1"; }

# two_looks: START, a second of the story, then two screenshots of the screen 0.2 s apart,
# compared while the window is still there.
two_looks() {
  start_game "$scratch/play"
  wait_game_window
  wait_until 20 "title page" shows title_page
  click 358 276
  wait_until 20 "game page" shows game_page
  sleep 1
  look1=$scratch/look-$((++looks))-1.png
  look2=$scratch/look-$looks-2.png
  screen "$look1"
  sleep 0.2
  screen "$look2"
  "$@"
  close_game
}
looks=0

calm() {
  same_area "$look1" "$look2" 0 0 316 236 || fail "the scene moved with motion=reduced"
  same_area "$look1" "$look2" 8 244 300 60 && fail "the text stopped typing with motion=reduced"
  return 0
}
moving() {
  same_area "$look1" "$look2" 0 0 316 236 && fail "the scene stood still with motion=full"
  return 0
}

mkdir -p "$scratch/config/quorvane"
printf 'motion=reduced\n' > "$scratch/config/quorvane/settings.ini"
two_looks calm

printf 'motion=full\n' > "$scratch/config/quorvane/settings.ini"
two_looks moving
echo "ok: with motion=reduced the scene stands still while the text types; with motion=full it moves"
