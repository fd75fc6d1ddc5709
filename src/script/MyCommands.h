// The command words of the story language: each word, what it takes and what it does to
// the step. The story interpreter, the story checker and the story fuzzer all read this
// one table, so they can never disagree about which line is a command.
#pragma once
#include <array>

#include "script/MyScript.h"

enum class CommandId { End, Stop, Goto, FileGoto, A, T, PDown, Win };

struct CommandWord {
  CommandId id;
  const char* word;  // matched against a line's first word, ASCII case ignored
  int arguments;     // how many words after it the command reads (tokens[1], tokens[2])
  const char* takes; // what those words are, for authors: "label", "file label", ...
  bool endsStep;     // the step ends on this line, with no message
};

// In the order of precedence: the first word that matches a line wins.
extern const std::array<CommandWord, 8> CommandWords;

// The command a stored line is, or nullptr for a line that is none (an ordinary message).
// Empty lines and label lines come before commands and are the caller's to test first.
// The line is cut into tokens once; after a match tokens[1] and tokens[2] are its
// arguments. Raises plat::RangeError for a line of more than 16 words.
const CommandWord* FindCommand(const std::string& line, TokenArray& tokens);
