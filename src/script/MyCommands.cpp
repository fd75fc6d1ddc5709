/*
 * Matches a stored line's first word against the command table, ignoring ASCII case, and leaves
 * the line's tokens filled so that a caller reads a command's arguments from tokens[1] and
 * tokens[2].
 */
#include "script/MyCommands.h"

#include "platform/Text.h"

const std::array<CommandWord, 8> CommandWords{{
    {CommandId::End, "#End", 0, "", true},
    {CommandId::Stop, "#Stop", 0, "", true},
    {CommandId::Goto, "#Goto", 1, "label", false},
    {CommandId::FileGoto, "#FileGoto", 2, "file name, label", false},
    {CommandId::A, "#A", 0, "", false},
    {CommandId::T, "#T", 0, "", false},
    {CommandId::PDown, "#PDown", 1, "integer", false},
    {CommandId::Win, "#Win", 0, "", false},
}};

const CommandWord* FindCommand(const std::string& line, TokenArray& tokens) {
  TokenizeLine(line, tokens);
  // The table is scanned in its declared order, so the earliest entry that matches wins.
  for (const CommandWord& c : CommandWords)
    if (plat::SameTextIgnoreCase(tokens[0], c.word)) return &c;
  return nullptr;
}
