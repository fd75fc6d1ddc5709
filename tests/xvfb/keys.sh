#!/usr/bin/env bash
# Ctrl+C puts the page's text on the clipboard in UTF-8 (the title on the title page, the
# text box in a game). M silences all output (SDL's disk audio driver writes it to a
# file) while the music plays on, and M again brings it back. A held M or F11 acts once,
# however long the X server repeats it.
source "$(dirname "$0")/lib.sh" "$@"
need_tools xclip

still_story "$scratch/story.txt"
start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$scratch/out.raw
make_dat "$scratch/play" "$scratch/story.txt"
start_game "$scratch/play"
wait_game_window
wait_until 20 "title page" shows title_page

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
title_line=$(iconv -f CP932 -t UTF-8 "$scratch/play/dat/title.txt" | head -n1 | tr -d '\r')
key ctrl+c
wait_until 10 "the title on the clipboard" eval '[ "$(clipboard | head -n1)" = "$title_line" ]'

click 358 276
wait_until 20 "game page" shows game_page
key ctrl+c
wait_until 10 "the page's text on the clipboard" eval '[ "$(clipboard)" = "カメさん、試しに走ってみよう。" ]'

# silent_since BYTES: nothing but zero samples after the first BYTES of the output.
silent_since() { [ "$(tail -c +$(($1 + 1)) "$scratch/out.raw" | tr -d '\0' | wc -c)" = 0 ]; }
size() { stat -c %s "$scratch/out.raw"; }
sounding_since() { [ "$(($(size) - $1))" -gt 8000 ] && ! silent_since "$1"; }

# silent_end: the output ends in a stretch of zero samples (a fifth of a second), once the
# device has played out what it took before M.
silent_end() { [ "$(tail -c 35000 "$scratch/out.raw" | tr -d '\0' | wc -c)" = 0 ]; }
# grown_since BYTES MORE: the output has gone on for MORE bytes after the first BYTES.
grown_since() { [ "$(($(size) - $1))" -gt "$2" ]; }
settings=$scratch/config/quorvane/settings.ini
setting() { sed -n "s/^$1=//p" "$settings" 2>/dev/null | tr -d '\r'; }

start=$(size)
wait_until 10 "music in the output" sounding_since "$start"
key m
wait_until 10 "muted=1 in the settings after M" eval '[ "$(setting muted)" = 1 ]'
wait_until 10 "silence in the output after M" silent_end
muted_at=$(size)
wait_until 10 "the output going on, silent, after M" grown_since "$muted_at" 40000
silent_since "$muted_at" || fail "sound in the output after M"
key m
back_at=$(size)
wait_until 10 "sound again after M again" sounding_since "$back_at"

held_key "$game_win" m 2 "$settings" muted
wait_until 10 "silence in the output after a held M" silent_end
muted_at=$(size)
wait_until 10 "the output going on after a held M" grown_since "$muted_at" 40000
silent_since "$muted_at" || fail "sound in the output after a held M"
held_key "$game_win" F11 2 "$settings" fullscreen

close_game
echo "ok: Ctrl+C copies the title and the page, M mutes and unmutes, held keys act once"
