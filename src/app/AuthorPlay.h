// The story authors' loop inside the game. `quorvane-story play` starts the game with
// options that a player never gives: start the story at a label of any script, play in the
// spectator mode without writing the unlock note, and reload the scripts whenever a file
// the tool writes changes. Without options the game behaves as it always has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlayOptions {
  std::string startFile;   // a script of dat/ as "#FileGoto" names it (Shift-JIS); empty:
                           // the title page as usual
  std::string startLabel;  // its label, "@name" (Shift-JIS)
  bool spectate = false;   // the spectator mode offered always; the note never written
  std::string reloadFile;  // native path of the file whose change asks for a reload
};

// The game's command line, UTF-8 words:
//   [--at FILE@LABEL] [--spectate] [--reload-on FILE]
// False, with why in `error`, for anything else.
bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options,
                      std::string& error);

// How often the reload file is looked at, in milliseconds.
constexpr int32_t ReloadPollInterval = 250;

// Takes the options for this run (after every module's state has been reset).
void AuthorPlayInit(const PlayOptions& options);
// True when the title page offers the spectator mode whether or not the game was won.
bool SpectatorAlwaysOffered();
// The program has started: with a start label the game page shows at once, the story at
// that label, as if START (or the spectator button) had been pressed.
void StartAtPlayLabel();
// A game has just started (START or the spectator button): the story jumps to the start
// label, if there is one.
void GoToPlayStart(bool watching);
// Registers the slot that watches the reload file (BackToTitle clears every slot).
void WatchForReload();
// The slot's callback: when the reload file has changed and the new scripts load, the
// story starts again at its start label (or its start) in the mode it was played in.
void ReloadTick();
