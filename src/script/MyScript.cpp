#include "script/MyScript.h"

#include <algorithm>
#include <cerrno>

#include "platform/Files.h"
#include "platform/GameTexts.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "script/MyCrypt.h"
#include "script/MyString.h"
#include "script/MyTextIO.h"

std::vector<std::string> ScriptLines;
std::string ScriptName;
int32_t ScriptPos = 0;
int32_t ScriptSize = 0;

ScriptError::ScriptError(const std::string& sjisReason, const std::string& file,
                         int32_t line)
    : plat::Error(LocatedText(file, line, sjisReason)),
      reason_(sjisReason),
      file_(file),
      line_(line) {}

std::string LocatedText(const std::string& file, int32_t line, const std::string& sjisReason) {
  if (line <= 0) return plat::GameText("『{0}』: {1}", {file, sjisReason});
  return plat::GameText("『{0}』{1} 行目: {2}", {file, std::to_string(line), sjisReason});
}

void MyScriptInit() {
  ScriptLines.clear();
  ScriptName.clear();
  ScriptPos = 0;
  ScriptSize = 0;
}

void TokenizeLine(const std::string& line, TokenArray& tokens) {
  // Full-width spaces and tabs become spaces, every run of spaces one space.
  std::string s = ReplaceAllCharAware(line, "\x81\x40", " ");
  for (char& c : s)
    if (c == '\t') c = ' ';
  // "Contains" is the character-aware search too: a stray lead byte before a space in a
  // broken line hides that space, and a byte-wise test would never see the loop end.
  while (FindCharAware(s, "  ") != std::string::npos) s = ReplaceAllCharAware(s, "  ", " ");
  size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 0x20) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 0x20) --last;
  SplitString(s.substr(first, last - first), " ", tokens.data(),
              static_cast<int>(tokens.size()) - 1);
}

bool IsLabel(const std::string& text, int position) {
  if (position < 1 || static_cast<size_t>(position) > text.size()) return false;
  size_t i = 0;
  const size_t target = static_cast<size_t>(position) - 1;
  while (i < target) i += plat::CharBytes(text[i]);
  return i == target && text[target] == '@';
}

std::string PrepareLine(const std::string& line) {
  TokenArray pieces;
  TokenArray tokens;
  SplitString(line, "//", pieces.data(), static_cast<int>(pieces.size()) - 1);
  TokenizeLine(pieces[0], tokens);
  // A label line is stored as its "@" word alone, so that a jump finds it by name.
  return IsLabel(tokens[0], 1) ? tokens[0] : pieces[0];
}

std::vector<std::string> PrepareScript(const std::vector<std::string>& fileLines,
                                       bool descramble, const std::string& file) {
  std::vector<std::string> lines;
  lines.reserve(std::min(fileLines.size(), static_cast<size_t>(ScriptMaxFileLines)) + 1);
  for (size_t i = 0; i < fileLines.size(); ++i) {
    const int32_t lineNo = static_cast<int32_t>(i) + 1;
    if (i >= static_cast<size_t>(ScriptMaxFileLines))
      throw ScriptError(plat::RangeError().Text(), file, lineNo);
    try {
      lines.push_back(PrepareLine(descramble ? Descramble(fileLines[i]) : fileLines[i]));
    } catch (const plat::Error& e) {
      throw ScriptError(e.Text(), file, lineNo);
    }
  }
  lines.push_back("#End");
  return lines;
}

namespace {

// Read, or why not: ENOENT and ENODEV (there, but no regular file) are taken as missing.
int ReadScriptFile(const std::string& path, std::vector<std::string>& fileLines) {
  std::string bytes;
  const int error = ReadFileBytes(path, ScriptMaxBytes, bytes);
  if (!error) AppendTextLines(bytes, fileLines);
  return error;
}

bool IsMissing(int readError) { return readError == ENOENT || readError == ENODEV; }

}  // namespace

std::vector<std::string> ReadScript(const std::string& path, bool descramble) {
  std::vector<std::string> fileLines;
  if (int error = ReadScriptFile(path, fileLines))
    throw ScriptError(plat::ReadFailureText(error), path, 0);
  return PrepareScript(fileLines, descramble, path);
}

bool LoadScript(const std::string& path, bool descramble) {
  std::vector<std::string> fileLines;
  const int error = plat::FileExists(path) ? ReadScriptFile(path, fileLines) : ENOENT;
  if (IsMissing(error)) {
    plat::MessageBox(plat::GameText("『{0}』が見つかりません。終了します。", {path}),
                     "MyScript");
    plat::SetExitCode(1);  // the program ends because it cannot go on: a failure
    plat::ApplicationTerminate();
    return false;
  }
  // The whole file is read into a store of its own first, so a load that fails part way
  // leaves the current script, its position and its size exactly as they were.
  if (error) throw ScriptError(plat::ReadFailureText(error), path, 0);
  std::vector<std::string> lines = PrepareScript(fileLines, descramble, path);
  ScriptLines.swap(lines);
  ScriptName = path;
  ScriptSize = static_cast<int32_t>(ScriptLines.size());
  ScriptPos = 0;
  return true;
}

ScriptNameFault FaultOfScriptName(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return ScriptNameFault::ControlByte;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return ScriptNameFault::Absolute;
  // Components end at '/' and at a '\' of its own (not the second byte of a character).
  std::string component;
  for (size_t i = 0; i <= name.size();) {
    const size_t n = i < name.size() ? std::min(plat::CharBytes(name[i]), name.size() - i) : 1;
    const bool single = n == 1;
    if (single && i < name.size() && name[i] == ':') return ScriptNameFault::Drive;
    if (i == name.size() || (single && (name[i] == '/' || name[i] == '\\'))) {
      if (component.size() >= 2 && component.find_first_not_of('.') == std::string::npos)
        return ScriptNameFault::ParentFolder;
      component.clear();
    } else {
      component.append(name, i, n);
    }
    i += n;
  }
  return ScriptNameFault::None;
}

std::string ScriptNameFaultText(ScriptNameFault fault) {
  const char* why = "";
  switch (fault) {
    case ScriptNameFault::None: return {};
    case ScriptNameFault::Absolute: why = "ルートから始まる名前"; break;
    case ScriptNameFault::ParentFolder: why = "「..」を含む名前"; break;
    case ScriptNameFault::Drive: why = "ドライブ名（:）を含む名前"; break;
    case ScriptNameFault::ControlByte: why = "制御文字を含む名前"; break;
  }
  return plat::GameText(
      "#FileGoto: dat フォルダーの中のファイルしか読み込めません（{0}）。終了します。",
      {plat::GameText(why)});
}

bool AtScriptEnd() { return ScriptPos >= ScriptSize; }

std::string NextLine() {
  if (ScriptPos >= ScriptSize) return "#End";
  return ScriptLines[ScriptPos++];
}

int32_t FindLabel(const std::vector<std::string>& lines, int32_t pos, const std::string& label) {
  const int32_t size = static_cast<int32_t>(lines.size());
  for (int32_t k = pos + 1; k < size; ++k)
    if (lines[k] == label) return k;
  for (int32_t k = 0; k < pos && k < size; ++k)
    if (lines[k] == label) return k;
  return -1;
}

void JumpToLabel(const std::string& label) {
  const int32_t k = FindLabel(ScriptLines, ScriptPos, label);
  if (k >= 0) ScriptPos = k;
}
