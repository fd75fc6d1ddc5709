// The story authors' loop inside the game. `quorvane-story play` starts the game with
// options that a player never gives (PlayOptions.h): start the story at a label of any
// script, play in the spectator mode without writing the unlock note, and reload the
// scripts whenever a file the tool writes changes. It runs the game through the hooks
// Unit1 offers; without options the game runs as a player's does.
#pragma once
#include <cstdint>

#include "app/PlayOptions.h"

// How often the reload file is looked at, in milliseconds.
constexpr int32_t ReloadPollInterval = 250;

// The whole program (RunProgram) with these options; returns the exit status. With a
// start label the game page shows at once, the story at that label, as if START (or the
// spectator button) had been pressed, and each new game goes there too. With a reload
// file, when it changes and the new scripts load, the story starts again at its start
// label (or its start) in the mode it was played in.
int RunAuthorPlay(const PlayOptions& options);
