#include "story/UnitStory.h"

#include <limits>

#include "core/UnitCore.h"
#include "platform/Errors.h"
#include "platform/GameTexts.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "script/MyCommands.h"
#include "script/MyScript.h"

std::string PendingMessage;
std::string ShownLine;
int32_t LineRow = 0;
bool NewPageFlag = false;
bool HaltFlag = false;
std::string PendingLabel;
bool StoryOver = false;
int32_t StepLineLimit = DefaultStepLineLimit;

namespace {

const char* const StoryFile = "dat\\story.txt";
const char* const ScriptCaption = "MyScript";
const char* const GameCaption = "Quorvane";
// What a "#FileGoto" load costs of a step's line budget on top of its lines: a file read
// weighs far more than a line, and a cycle of loads should be caught as fast as one of jumps.
constexpr int64_t LoadCost = 1000;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the step is: the file and one-based line of the line it is working on.
struct Place {
  std::string file;
  int32_t line = 0;
};

void ShowScriptError(const std::string& file, int32_t line, const std::string& reason) {
  plat::MessageBox(LocatedText(file, line, reason), ScriptCaption);
}

void EndWithFailure() {
  plat::SetExitCode(1);
  plat::ApplicationTerminate();
}

// Loads a script, or ends the program with a failure status after the box that says why
// (missing, or broken at a named line): the story cannot go on as its author wrote it.
bool LoadOrEnd(const std::string& path) {
  try {
    return LoadScript(path, true);
  } catch (const ScriptError& e) {
    ShowScriptError(e.File(), e.Line(), e.Reason());
    EndWithFailure();
    return false;
  }
}

// A "#FileGoto" name that leaves dat/ is refused like a missing file, with a box that
// names the line that asked for it; the story halts and the program ends.
bool NameStaysInDat(const std::string& name, const Place& here) {
  const ScriptNameFault fault = FaultOfScriptName(name);
  if (fault == ScriptNameFault::None) return true;
  ShowScriptError(here.file, here.line, ScriptNameFaultText(fault));
  EndWithFailure();
  HaltFlag = true;
  return false;
}

// The page written so far stays as it is; the window ends the program at the player's
// click or key (Unit1), or when it is closed.
void KeepLastPage() {
  StoryOver = true;
  NewPageFlag = false;
}

// The story has been told to its last line. After a win, and in a spectator run, its last
// page stays for the player to read; a story that runs out in a game not won ends the
// program at once.
void EndOfStory() {
  if (GameState == Playing)
    plat::ApplicationTerminate();
  else
    KeepLastPage();
}

void WinAndWriteNote() {
  WinGame();
  if (!WriteNoteOnWin) return;
  try {
    WriteFlagFile();
  } catch (const plat::Error& e) {
    // The win stands; only the spectator mode stays locked.
    plat::MessageBox(
        plat::GameText("『{0}』を書き込めませんでした。観戦モードは解放されません。\n{1}",
                       {FlagFileName, e.Text()}),
        GameCaption);
  }
}

enum class LineResult { Next, EndStep };

// Applies one stored line; the first rule that fits wins.
LineResult ApplyLine(const std::string& line, TokenArray& tokens, const Place& here,
                     Place& lastJump, int64_t& budget) {
  if (line.empty()) {
    NewPageFlag = true;
    return LineResult::Next;
  }
  if (IsLabel(line, 1)) return LineResult::Next;
  const CommandWord* command = FindCommand(line, tokens);
  if (!command) {
    PendingMessage = line;
    return LineResult::EndStep;
  }
  switch (command->id) {
    case CommandId::End:
      break;
    case CommandId::Stop:
      HaltFlag = true;
      break;
    case CommandId::Goto:
      PendingLabel = tokens[1];
      lastJump = here;
      break;
    case CommandId::FileGoto: {
      const std::string label = tokens[2];
      lastJump = here;
      if (!NameStaysInDat(tokens[1], here) || !GoToFileLabel(tokens[1], label))
        return LineResult::EndStep;
      budget -= ScriptSize + LoadCost;
      break;
    }
    case CommandId::A:
      Speaker = 0;
      break;
    case CommandId::T:
      Speaker = 1;
      break;
    case CommandId::PDown:
      DrainRate = StrToInt(tokens[1]);
      break;
    case CommandId::Win:
      WinAndWriteNote();
      break;
  }
  return command->endsStep ? LineResult::EndStep : LineResult::Next;
}

}  // namespace

int32_t StrToInt(const std::string& text) {
  const auto fail = [&]() {
    return plat::Error(plat::GameText("'{0}' は整数ではありません", {text}));
  };
  size_t i = 0;
  int base = 10;
  bool negative = false;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    i = 1;
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) throw fail();
  // The magnitude may reach 2^31 for a negative decimal.
  const int64_t limit = negative ? int64_t{1} << 31 : std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) throw fail();
    value = value * base + d;
    if (value > limit) throw fail();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

namespace {

// The story state as a fresh story has it, but for the page flag.
void ClearStoryState() {
  PendingMessage.clear();
  ShownLine.clear();
  LineRow = 0;
  HaltFlag = false;
  PendingLabel.clear();
  StoryOver = false;
}

}  // namespace

void UnitStoryInit() {
  ClearStoryState();
  NewPageFlag = false;
  StepLineLimit = DefaultStepLineLimit;
}

bool GoToFileLabel(const std::string& file, const std::string& label) {
  if (!LoadOrEnd("dat\\" + file)) {
    // The box has been shown and the program is ending: stop the story here rather than
    // read on and perhaps meet the same file again and again.
    HaltFlag = true;
    return false;
  }
  PendingLabel = label;
  return true;
}

void InitStory() {
  ClearStoryState();
  NewPageFlag = true;
  LoadOrEnd(StoryFile);
}

void StoryStep() {
  if (AtScriptEnd()) {
    EndOfStory();
    return;
  }
  if (!PendingLabel.empty()) JumpToLabel(PendingLabel);
  HaltFlag = false;
  PendingLabel.clear();

  TokenArray tokens;
  Place lastJump;
  int64_t budget = StepLineLimit;
  for (;;) {
    if (budget-- <= 0) {
      if (lastJump.file.empty()) lastJump = Place{ScriptName, ScriptPos};
      plat::MessageBox(
          LocatedText(lastJump.file, lastJump.line,
                      plat::GameText("このジャンプで、メッセージのないまま物語が繰り返しています。"
                                     "物語を止めます。")),
          ScriptCaption);
      HaltFlag = true;
      return;
    }
    Place here{ScriptName, ScriptPos < ScriptSize ? ScriptPos + 1 : ScriptSize};
    const std::string line = NextLine();
    LineResult result = LineResult::Next;
    // An error in one line is shown with its place, and the story goes on with the next.
    try {
      result = ApplyLine(line, tokens, here, lastJump, budget);
    } catch (const ScriptError& e) {
      ShowScriptError(e.File(), e.Line(), e.Reason());
    } catch (const plat::Error& e) {
      ShowScriptError(here.file, here.line, e.Text());
    }
    if (result == LineResult::EndStep) {
      // The "#End" after the last line of a story that keeps its last page: the page
      // stays as it is, without the new row that an "#End" otherwise starts.
      if (AtScriptEnd() && PendingMessage.empty() && !HaltFlag && GameState != Playing)
        KeepLastPage();
      return;
    }
    if (!PendingLabel.empty()) {
      JumpToLabel(PendingLabel);
      PendingLabel.clear();
    }
  }
}
