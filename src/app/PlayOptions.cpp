/*
 * Reads the game's command-line words into PlayOptions and writes options back as words that parse
 * to the same values. Each word is checked as it comes: the first bad one stops parsing, with the
 * reason in error. A repeated flag keeps its last value, and fields no word sets keep what the
 * caller passed in.
 */
#include "app/PlayOptions.h"

#include "platform/Errors.h"
#include "platform/Language.h"
#include "platform/Text.h"
#include "script/MyScript.h"

bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options,
                      std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--at" || arg == "--reload-on" || arg == "--lang";
    // Checked before any branch, so every args[++i] below stays in range.
    if (takesValue && i + 1 == args.size()) {
      error = arg + " needs a value";
      return false;
    }
    if (arg == "--spectate") {
      options.spectate = true;
    } else if (arg == "--reload-on") {
      options.reloadFile = args[++i];
    } else if (arg == "--lang") {
      options.language = args[++i];
      if (!plat::IsLanguageName(options.language)) {
        error = "--lang takes a language of two or three small letters (en), not '" +
                options.language + "'";
        return false;
      }
    } else if (arg == "--at") {
      const std::string& at = args[++i];
      const size_t mark = at.find('@');
      // Rejects an empty file part ("@intro"), no mark ("a.txt") and an empty label ("a.txt@").
      if (mark == 0 || mark == std::string::npos || mark + 1 == at.size()) {
        error = "--at takes FILE@LABEL, not '" + at + "'";
        return false;
      }
      try {
        options.startFile = plat::FromUtf8(at.substr(0, mark));
        // substr(mark) keeps the '@': "a.txt@intro" gives the label "@intro".
        options.startLabel = plat::FromUtf8(at.substr(mark));
      } catch (const plat::Error&) {
        error = "--at '" + at + "' has a character without a Shift-JIS (CP932) form";
        return false;
      }
      // The name is checked in its converted form, the one the game looks up.
      if (FaultOfScriptName(options.startFile) != ScriptNameFault::None) {
        error = "--at '" + at + "': " + plat::ToUtf8(ScriptNameFaultText(
                                             FaultOfScriptName(options.startFile)));
        return false;
      }
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  return true;
}

std::vector<std::string> PlayOptionsWords(const PlayOptions& options) {
  std::vector<std::string> words;
  if (!options.startFile.empty())
    words.insert(words.end(),
                 {"--at", plat::ToUtf8(options.startFile) + plat::ToUtf8(options.startLabel)});
  if (options.spectate) words.push_back("--spectate");
  if (!options.reloadFile.empty()) words.insert(words.end(), {"--reload-on", options.reloadFile});
  if (!options.language.empty()) words.insert(words.end(), {"--lang", options.language});
  return words;
}
