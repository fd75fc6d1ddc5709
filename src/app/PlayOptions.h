// The options a program starts the game with. A player gives none; the story authors'
// loop (`quorvane-story play`) writes them for the game it starts, and the game reads them
// back from its command line: one parser and one writer, so the two never disagree.
#pragma once
#include <string>
#include <vector>

struct PlayOptions {
  std::string startFile;   // a script of dat/ as "#FileGoto" names it (Shift-JIS); empty:
                           // the title page as usual
  std::string startLabel;  // its label, "@name" (Shift-JIS)
  bool spectate = false;   // the spectator mode offered without a win; the note never written
  std::string reloadFile;  // native path of the file whose change asks for a reload
  std::string language = {};  // "en": the game plays in it whatever the system names

  bool operator==(const PlayOptions&) const = default;
};

// The game's command line, UTF-8 words:
//   [--at FILE@LABEL] [--spectate] [--reload-on FILE] [--lang LANGUAGE]
// False, with why in `error`, for anything else.
bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options,
                      std::string& error);

// The words ParsePlayOptions reads back as `options` (none for a player's start).
std::vector<std::string> PlayOptionsWords(const PlayOptions& options);
