#!/usr/bin/env bash
# A click on START brings up the game page: the scene painted, the gauge drawn at its
# level, the story typed into the text box. The window's close request then ends the
# game with status 0 in the middle of play.
source "$(dirname "$0")/lib.sh" "$@"

still_story "$scratch/story.txt"
start_on_title_page "$scratch/play" "$scratch/story.txt"

click 358 276
wait_until 20 "game page with gauge, scene and typed text" shows game_page

close_game
echo "ok: START shows the game page; closed in play with status 0"
