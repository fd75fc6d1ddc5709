// check: loads a story the way the game does and reports everything that would stop or
// hurt a player, as "file:line: message".
//
// Every script named by a "#FileGoto" is loaded and checked. The walk of the story follows
// the game's own rules: a step reads lines until a message, "#End" or "#Stop"; a jump goes
// where JumpToLabel would take it. Within a step the next line is always known, so a step
// that can never end shows up as a cycle of lines without a message.
//
// A story folder is checked in Japanese (dat/) and in each language beside it (dat/en/,
// read before dat/ as the game reads it), and every message is measured in the game's face
// against its text box.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "StoryTool.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Language.h"
#include "platform/Text.h"
#include "script/MyCommands.h"
#include "script/MyCrypt.h"
#include "script/MyScript.h"
#include "script/MyString.h"
#include "script/MyTextIO.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace {

// What a stored line is: an empty line, a label, a message, or one of the command words.
enum class Kind { Empty, Label, Message, Command };

struct Line {
  Kind kind = Kind::Message;
  const CommandWord* command = nullptr;  // for Kind::Command
  std::string arg1, arg2;
  bool Is(CommandId id) const { return command && command->id == id; }
};

struct Script {
  std::string name;   // as the game names it: "dat\part2.txt"
  std::string path;   // its native path: "dat/part2.txt" (UTF-8)
  std::string shown;  // what the report names: its path, or its source beside the sources
  bool exists = false;
  bool loaded = false;  // read; lines the game cannot load are kept as empty lines
  std::vector<std::string> stored;  // the stored lines, "#End" last
  std::vector<Line> lines;
};

constexpr int Missing = -1;

// A place in the story: a script and the index of a stored line.
struct Node {
  int script = 0;
  int line = 0;
  bool operator<(const Node& o) const {
    return script != o.script ? script < o.script : line < o.line;
  }
  bool operator==(const Node& o) const = default;
};

std::string Quote(const std::string& sjis) { return "'" + plat::ToUtf8(sjis) + "'"; }

// The game's text box is 300 pixels wide; what is past its edge is never seen.
constexpr int kTextBoxWidth = 300;

// The width of a message in the face the game types it in, measured by the game's own
// text engine.
int MessageWidth(const std::string& sjis) {
  static plat::Bitmap canvas(1, 1);
  canvas.GetCanvas().font = plat::Font{-12, false, false, plat::Colour{255, 255, 255}};
  return canvas.GetCanvas().TextWidth(sjis);
}

// The first column (one-based, in characters) at which a line is not Shift-JIS, or 0.
size_t BadSjisColumn(const std::string& line) {
  const std::string replacement = "\xEF\xBF\xBD";
  if (plat::ToUtf8(line).find(replacement) == std::string::npos) return 0;
  size_t column = 1;
  for (size_t i = 0; i < line.size(); ++column) {
    const size_t n = plat::CharBytes(line[i]);
    if (i + n > line.size() || plat::ToUtf8(line.substr(i, n)).find(replacement) != std::string::npos)
      return column;
    i += n;
  }
  return column;
}

Line Classify(const std::string& stored) {
  Line l;
  if (stored.empty()) {
    l.kind = Kind::Empty;
  } else if (IsLabel(stored, 1)) {
    l.kind = Kind::Label;
  } else {
    TokenArray tokens;
    if ((l.command = FindCommand(stored, tokens))) {
      l.kind = Kind::Command;
      l.arg1 = tokens[1];
      l.arg2 = tokens[2];
    }
  }
  return l;
}

class Checker {
 public:
  // `language`: the folder of dat/ whose files are read first ("en"); empty for dat/ alone.
  Checker(const fs::path& base, bool fileMode, bool plain, const std::string& sources,
          std::ostream& out, const std::string& language = {})
      : base_(base), fileMode_(fileMode), plain_(plain), sources_(sources), out_(out),
        language_(language) {}

  int Run(const std::string& storyName) {
    const int story = ScriptFor(storyName);
    if (!scripts_[story].exists) {
      Report(story, 0, "no such file: the game shows 'not found' and ends");
      return Finish();
    }
    // Scripts named by "#FileGoto" join the list while it is walked.
    for (size_t k = 0; k < scripts_.size(); ++k) CheckLines(static_cast<int>(k));
    if (scripts_[story].loaded) WalkStory(story);
    return Finish();
  }

 private:
  static const char* NameFaultWords(ScriptNameFault fault) {
    switch (fault) {
      case ScriptNameFault::None: return nullptr;
      case ScriptNameFault::Absolute: return "starts at a root";
      case ScriptNameFault::ParentFolder: return "holds a '..' component";
      case ScriptNameFault::Drive: return "holds a drive (':')";
      case ScriptNameFault::ControlByte: return "holds a control byte";
    }
    return nullptr;
  }

  std::string GamePath(const std::string& name) const {
    return fileMode_ ? name : "dat\\" + name;
  }
  std::string Native(const std::string& gamePath) const {
    const std::string native = plat::NativePath(gamePath);
    if (!language_.empty() && !fileMode_ && native.rfind("dat/", 0) == 0) {
      const fs::path translated = base_ / "dat" / language_ / native.substr(4);
      if (plat::IsRegularFile(translated.string())) return translated.lexically_normal().string();
    }
    return (base_ / native).lexically_normal().string();
  }

  void Report(int script, int line, const std::string& message) {
    out_ << scripts_[script].shown;
    if (line > 0) out_ << ":" << line;
    out_ << ": " << message << "\n";
    ++errors_;
  }

  int Finish() {
    if (errors_ == 0) {
      size_t lines = 0;
      for (const auto& s : scripts_) lines += s.stored.size();
      out_ << "ok" << (language_.empty() ? "" : " (" + language_ + ")") << ": " << scripts_.size() << " script(s), " << lines << " stored line(s)\n";
      return 0;
    }
    out_ << errors_ << " problem(s) found\n";
    return 1;
  }

  // The script of that game path, loaded on first use.
  int ScriptFor(const std::string& gamePath) {
    auto it = index_.find(gamePath);
    if (it != index_.end()) return it->second;
    const int k = static_cast<int>(scripts_.size());
    index_[gamePath] = k;
    Script s;
    s.name = gamePath;
    s.path = Native(gamePath);
    // The sources are those of the language's own folder; a script it falls back on is
    // named by its path.
    const fs::path sourced = fs::path(s.path).lexically_relative(base_ / "dat" / language_);
    s.shown = sources_.empty() || sourced.empty() || *sourced.begin() == ".."
                  ? s.path
                  : (fs::path(sources_) / sourced).lexically_normal().string();
    s.exists = plat::IsRegularFile(s.path);
    scripts_.push_back(std::move(s));
    if (scripts_[k].exists) Load(k);
    return k;
  }

  // Reads the file by the game's line rules and reports every line that would make its
  // load fail. The rest is checked all the same: such a line is kept as an empty line, so
  // the lines after it keep their numbers and the scripts it chains to are followed.
  void Load(int k) {
    std::string bytes;
    if (int code = plat::ReadRegularFile(scripts_[k].path, ScriptMaxBytes, bytes)) {
      Report(k, 0, "cannot be read: " + plat::ReadErrorMessage(code, ScriptMaxBytes));
      return;
    }
    std::vector<std::string> fileLines;
    AppendTextLines(bytes, fileLines);
    if (fileLines.size() > static_cast<size_t>(ScriptMaxFileLines)) {
      Report(k, ScriptMaxFileLines + 1,
             "too many lines: a script holds at most " + std::to_string(ScriptMaxFileLines) +
                 ", this one has " + std::to_string(fileLines.size()) +
                 ": the game cannot load the script");
      fileLines.resize(ScriptMaxFileLines);
    }
    if (!plain_ && LooksUnscrambled(fileLines)) {
      // Read as scrambled, every line would be noise: nothing more to say about them.
      Report(k, 0, "looks unscrambled: the game reads scrambled scripts (make it with "
                   "'quorvane-story scramble' or 'encode', or check plain files with --plain)");
      return;
    }
    std::vector<std::string>& stored = scripts_[k].stored;
    for (size_t i = 0; i < fileLines.size(); ++i) {
      const int lineNo = static_cast<int>(i) + 1;
      const std::string line = plain_ ? fileLines[i] : Descramble(fileLines[i]);
      if (size_t column = BadSjisColumn(line))
        Report(k, lineNo, "not valid Shift-JIS at character " + std::to_string(column));
      try {
        stored.push_back(PrepareLine(line));
      } catch (const plat::RangeError&) {
        Report(k, lineNo, TooManyPieces(line) + ": the game cannot load the script");
        stored.emplace_back();
      }
    }
    stored.push_back("#End");
    scripts_[k].loaded = true;
    for (const auto& s : stored) scripts_[k].lines.push_back(Classify(s));
  }

  // Which of the two limits of a line is passed: the comments or the words.
  static std::string TooManyPieces(const std::string& line) {
    TokenArray pieces;
    try {
      SplitString(line, "//", pieces.data(), static_cast<int>(pieces.size()) - 1);
    } catch (const plat::RangeError&) {
      return "more than 15 '//' in one line";
    }
    return "more than 16 words before the comment";
  }

  // More lines read as commands or labels as they stand than once descrambled.
  static bool LooksUnscrambled(const std::vector<std::string>& fileLines) {
    // A line too long to cut into words counts for neither.
    const auto command = [](const std::string& text) {
      try {
        const Kind kind = Classify(text).kind;
        return kind != Kind::Message && kind != Kind::Empty;
      } catch (const plat::RangeError&) {
        return false;
      }
    };
    int plainLooking = 0, scrambledLooking = 0;
    for (const auto& line : fileLines) {
      if (command(line)) ++plainLooking;
      if (command(Descramble(line))) ++scrambledLooking;
    }
    return plainLooking > 2 * scrambledLooking + 1;
  }

  // Where JumpToLabel would put the cursor, or Missing.
  int Jump(int k, int pos, const std::string& label) const {
    return FindLabel(scripts_[k].stored, pos, label);
  }

  std::string LabelHint(int k, const std::string& label) const {
    for (const auto& s : scripts_[k].stored)
      if (plat::SameTextIgnoreCase(s, label))
        return " (" + Quote(s) + " differs only in case; labels must match exactly)";
    if (!label.starts_with("@"))
      for (const auto& s : scripts_[k].stored)
        if (s == "@" + label) return " (write the label with its '@')";
    return "";
  }

  void CheckLines(int k) {
    if (!scripts_[k].loaded) return;
    for (size_t i = 0; i < scripts_[k].lines.size(); ++i) {
      const Line l = scripts_[k].lines[i];
      const int lineNo = static_cast<int>(i) + 1;
      if (l.kind == Kind::Message) {
        if (const int width = MessageWidth(scripts_[k].stored[i]); width > kTextBoxWidth)
          Report(k, lineNo, "the message is " + std::to_string(width) + " px wide: the text box shows " +
                                std::to_string(kTextBoxWidth));
      }
      if (l.kind != Kind::Command) continue;
      switch (l.command->id) {
        case CommandId::PDown:
          try {
            StrToInt(l.arg1);
          } catch (const plat::Error&) {
            Report(k, lineNo, "#PDown needs an integer (decimal, $hex or 0xhex), not " +
                                  Quote(l.arg1));
          }
          break;
        case CommandId::Goto:
          if (l.arg1.empty())
            Report(k, lineNo, "#Goto names no label: the line does nothing");
          else if (Jump(k, lineNo, l.arg1) == Missing && scripts_[k].stored[lineNo] != l.arg1)
            Report(k, lineNo, "#Goto: no line " + Quote(l.arg1) + LabelHint(k, l.arg1));
          break;
        case CommandId::FileGoto: {
          if (l.arg1.empty()) {
            Report(k, lineNo, "#FileGoto names no file: the game shows 'not found' and ends");
            break;
          }
          if (const char* why = NameFaultWords(FaultOfScriptName(l.arg1))) {
            Report(k, lineNo, std::string("#FileGoto: the name ") + why +
                                  ": the game loads only files inside dat/, shows why and ends");
            break;
          }
          const int t = ScriptFor(GamePath(l.arg1));
          if (!scripts_[t].exists)
            Report(k, lineNo, "#FileGoto: no file " + scripts_[t].shown +
                                  ": the game shows 'not found' and ends");
          else if (scripts_[t].loaded && !l.arg2.empty() && Jump(t, 0, l.arg2) == Missing &&
                   scripts_[t].stored[0] != l.arg2)
            Report(k, lineNo, "#FileGoto: no line " + Quote(l.arg2) + " in " +
                                  scripts_[t].shown + LabelHint(t, l.arg2));
          break;
        }
        default:
          break;
      }
    }
  }

  enum class Flow { Within, EndsStep, EndsGame };

  // What follows line `n` in its step: the next line (`next`), the end of the step, or the
  // end of the story.
  // A script with lines the game cannot load is walked as if they were empty lines: they
  // are reported already, and what lies behind them is worth checking too.
  Flow Next(Node n, Node& next) const {
    const Line& l = scripts_[n.script].lines[n.line];
    next = Node{n.script, n.line + 1};
    if (l.kind == Kind::Message || (l.command && l.command->endsStep)) return Flow::EndsStep;
    if (l.Is(CommandId::Goto) && !l.arg1.empty()) {
      const int j = Jump(n.script, n.line + 1, l.arg1);
      if (j != Missing) next.line = j;
    } else if (l.Is(CommandId::FileGoto)) {
      if (l.arg1.empty() || FaultOfScriptName(l.arg1) != ScriptNameFault::None)
        return Flow::EndsGame;
      const int t = index_.at(GamePath(l.arg1));
      // Missing, unreadable or not a script: the game shows why and ends.
      if (!scripts_[t].loaded) return Flow::EndsGame;
      const int j = l.arg2.empty() ? Missing : Jump(t, 0, l.arg2);
      next = Node{t, j == Missing ? 0 : j};
    }
    return Flow::Within;
  }

  bool IsJump(Node n) const {
    const Line& l = scripts_[n.script].lines[n.line];
    return l.Is(CommandId::Goto) || l.Is(CommandId::FileGoto);
  }

  void WalkStory(int story) {
    // Every line a player can reach: within a step, and from the line after each step's end.
    std::vector<Node> todo{Node{story, 0}};
    std::map<Node, int> state;  // 1 reached, 2 looked at for loops, 3 on the current path
    bool winReachable = false;
    while (!todo.empty()) {
      Node n = todo.back();
      todo.pop_back();
      if (state.count(n)) continue;
      state[n] = 1;
      const Line& l = scripts_[n.script].lines[n.line];
      if (l.Is(CommandId::Win)) winReachable = true;
      Node next;
      const Flow flow = Next(n, next);
      if (flow == Flow::Within)
        todo.push_back(next);
      else if (flow == Flow::EndsStep &&
               n.line + 1 < static_cast<int>(scripts_[n.script].lines.size()))
        todo.push_back(Node{n.script, n.line + 1});
    }
    if (!winReachable)
      Report(story, 0, "no #Win can be reached: the game can never be won");

    std::vector<std::pair<Node, int>> reached(state.begin(), state.end());
    for (const auto& [start, ignored] : reached) {
      if (state[start] != 1) continue;
      std::vector<Node> path;
      Node n = start;
      for (;;) {
        if (state[n] == 3) {
          ReportLoop(path, n);
          break;
        }
        if (state[n] == 2) break;
        state[n] = 3;
        path.push_back(n);
        Node next;
        if (Next(n, next) != Flow::Within) break;
        n = next;
      }
      for (const Node& p : path) state[p] = 2;
    }
  }

  // `path` ends in a loop that begins at `again`: report its last jump, the one that
  // closes it.
  void ReportLoop(const std::vector<Node>& path, Node again) {
    auto first = std::find(path.begin(), path.end(), again);
    for (auto it = path.end(); it != first;) {
      --it;
      if (!IsJump(*it)) continue;
      Node target;
      Next(*it, target);
      Report(it->script, it->line + 1,
             "the story loops without a message, #End or #Stop (back to " +
                 scripts_[target.script].shown + ":" + std::to_string(target.line + 1) +
                 "): the game halts it");
      return;
    }
  }

  fs::path base_;
  bool fileMode_;
  bool plain_;
  std::string sources_;
  std::ostream& out_;
  std::string language_;
  std::vector<Script> scripts_;
  std::map<std::string, int> index_;
  int errors_ = 0;
};

// What a translation must keep of its original, with the line it is on: the labels, the
// #FileGoto targets, #Win and #Stop. A line the game cannot load is left to `check`.
struct Landmark {
  std::string what;
  int line = 0;
};

bool ReadLandmarks(const fs::path& file, bool plain, std::vector<Landmark>& marks,
                   std::ostream& out) {
  std::string bytes;
  if (int code = plat::ReadRegularFile(file.string(), ScriptMaxBytes, bytes)) {
    out << file.string() << ": cannot be read: " << plat::ReadErrorMessage(code, ScriptMaxBytes)
        << "\n";
    return false;
  }
  std::vector<std::string> fileLines;
  AppendTextLines(bytes, fileLines);
  for (size_t i = 0; i < fileLines.size(); ++i) {
    std::string stored;
    Line l;
    try {
      stored = PrepareLine(plain ? fileLines[i] : Descramble(fileLines[i]));
      l = Classify(stored);
    } catch (const plat::RangeError&) {
      continue;
    }
    std::string what;
    if (l.kind == Kind::Label)
      what = "the label " + Quote(stored);
    else if (l.Is(CommandId::FileGoto))
      what = "#FileGoto " + Quote(l.arg1) + (l.arg2.empty() ? "" : " " + Quote(l.arg2));
    else if (l.Is(CommandId::Win))
      what = "#Win";
    else if (l.Is(CommandId::Stop))
      what = "#Stop";
    if (!what.empty()) marks.push_back({what, static_cast<int>(i) + 1});
  }
  return true;
}

// Reports, at its line, each landmark of one file that the other has fewer times.
int CompareLandmarks(const fs::path& original, const fs::path& translation, bool plain,
                     std::ostream& out) {
  std::vector<Landmark> a, b;
  if (!ReadLandmarks(original, plain, a, out) || !ReadLandmarks(translation, plain, b, out))
    return 1;
  int problems = 0;
  const auto extras = [&](const std::vector<Landmark>& in, const fs::path& file,
                          const std::vector<Landmark>& other, const fs::path& otherFile) {
    std::map<std::string, int> left;  // how many of each the other file still has to match
    for (const Landmark& m : other) ++left[m.what];
    for (const Landmark& m : in) {
      if (left[m.what]-- > 0) continue;
      out << file.string() << ":" << m.line << ": " << plat::ToUtf8(m.what) << " that "
          << otherFile.string() << " lacks\n";
      ++problems;
    }
  };
  extras(a, original, b, translation);
  extras(b, translation, a, original);
  return problems;
}

// The scripts of a folder (every .txt but the title), sorted.
std::vector<std::string> ScriptNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.ends_with(".txt") && name != "title.txt")
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int CompareTranslation(const std::string& dir, const std::string& language, bool plain,
                       std::ostream& out) {
  const fs::path dat = fs::path(dir) / "dat", translated = dat / language;
  std::error_code ec;
  if (!plat::IsLanguageName(language) || !fs::is_directory(translated, ec)) {
    out << translated.string() << ": no such language folder\n";
    return 1;
  }
  int problems = 0;
  const std::vector<std::string> originals = ScriptNames(dat), translations = ScriptNames(translated);
  for (const std::string& name : originals) {
    if (std::find(translations.begin(), translations.end(), name) == translations.end()) {
      out << (translated / name).string() << ": missing: this language reads "
          << (dat / name).string() << " in Japanese\n";
      ++problems;
    } else {
      problems += CompareLandmarks(dat / name, translated / name, plain, out);
    }
  }
  for (const std::string& name : translations)
    if (std::find(originals.begin(), originals.end(), name) == originals.end()) {
      out << (translated / name).string() << ": no such script in " << dat.string() << "\n";
      ++problems;
    }
  if (problems == 0) {
    out << "ok: " << language << " keeps the labels, #FileGoto, #Win and #Stop of "
        << originals.size() << " script(s)\n";
    return 0;
  }
  out << problems << " difference(s) found\n";
  return 1;
}

int CheckStory(const std::string& path, bool plain, std::ostream& out,
               const std::string& sources, const std::string& language) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    if (!fs::is_directory(fs::path(path) / "dat", ec)) {
      out << path << ": holds no dat/ folder\n";
      return 1;
    }
    if (!language.empty())
      return Checker(path, false, plain, sources, out, language).Run("dat\\story.txt");
    int status = Checker(path, false, plain, sources, out).Run("dat\\story.txt");
    for (const std::string& language : plat::LanguageFolders((fs::path(path) / "dat").string()))
      status |= Checker(path, false, plain, {}, out, language).Run("dat\\story.txt");
    return status;
  }
  fs::path file(path);
  return Checker(file.parent_path(), true, plain, sources, out).Run(file.filename().string());
}
