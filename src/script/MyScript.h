// Script lines: tokens, labels and commands, and the store of one script's lines with its
// cursor.
//
// Stored line i of a script comes from line i + 1 of its file (the line rules make one
// stored line of every line of the file), and the "#End" appended after the last line
// counts as the line after it. Errors name lines that way, one-based, as an editor does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Errors.h"

using TokenArray = std::array<std::string, 16>;

constexpr int32_t ScriptCapacity = 10000;
// A file may hold ScriptCapacity - 1 lines; the appended "#End" takes the last entry.
constexpr int32_t ScriptMaxFileLines = ScriptCapacity - 1;
// A script file is read no further than this: the most lines, each of a good length, are
// far less, and no reader should wait on more.
constexpr size_t ScriptMaxBytes = size_t{4} << 20;

extern std::vector<std::string> ScriptLines;  // the current script, ScriptSize lines
extern std::string ScriptName;                // its path as the game wrote it
extern int32_t ScriptPos;
extern int32_t ScriptSize;

// An error in a script file. Text() is the whole located message; Reason() the error's
// own text ("範囲チェックエラー", "I/O エラー (13)"); Line() is one-based, 0 when the
// error concerns the file as a whole.
class ScriptError : public plat::Error {
 public:
  ScriptError(const std::string& sjisReason, const std::string& file, int32_t line);
  const std::string& Reason() const { return reason_; }
  const std::string& File() const { return file_; }
  int32_t Line() const { return line_; }

 private:
  std::string reason_;
  std::string file_;
  int32_t line_;
};

// "『dat\story.txt』12 行目: reason", or "『dat\story.txt』: reason" for line 0; Shift-JIS.
std::string LocatedText(const std::string& file, int32_t line, const std::string& sjisReason);

void MyScriptInit();
void TokenizeLine(const std::string& line, TokenArray& tokens);
bool IsLabel(const std::string& text, int position);

// One descrambled line of a script file as it is stored: the "//" comment cut off, a label
// line reduced to its "@" word. Raises plat::RangeError for 17 words or 16 "//".
std::string PrepareLine(const std::string& line);
// Turns the lines of a script file into stored lines: descrambled if asked, the "//"
// comment cut off, a label line reduced to its "@" word, "#End" appended. Raises
// ScriptError naming `file` and the line for a line of 17 words or 16 "//", or for more
// than ScriptMaxFileLines lines.
std::vector<std::string> PrepareScript(const std::vector<std::string>& fileLines,
                                       bool descramble, const std::string& file);
// Reads and prepares the script at path without touching the current script. Raises
// ScriptError (an I/O error, a file too large, or one of PrepareScript's).
std::vector<std::string> ReadScript(const std::string& path, bool descramble);

// Replaces the current script with the one at path, or leaves it exactly as it was when
// the file is missing or is no regular file (message box, termination request, false) or
// fails to load (raises ScriptError; "ファイルが大きすぎます" past a few megabytes).
bool LoadScript(const std::string& path, bool descramble);
// What keeps a "#FileGoto" name from being loaded: it must name a file inside dat/, so it
// may not start at a root, hold a ".." component (nor "...", which Windows reads alike) or
// a drive (any ':'), nor a control byte (a 0x00 would cut the name short).
enum class ScriptNameFault { None, Absolute, ParentFolder, Drive, ControlByte };
ScriptNameFault FaultOfScriptName(const std::string& name);
std::string ScriptNameFaultText(ScriptNameFault fault);  // Shift-JIS, for the box
bool AtScriptEnd();
std::string NextLine();
void JumpToLabel(const std::string& label);

// Where a jump from line pos to label lands in the stored lines: the first line equal to
// the label after pos, else the first one before it; -1 when there is none. The line at
// pos itself is not compared (staying there is the same as moving to it). JumpToLabel
// moves the cursor there; the story checker follows jumps with it.
int32_t FindLabel(const std::vector<std::string>& lines, int32_t pos, const std::string& label);
