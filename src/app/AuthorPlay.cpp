#include "app/AuthorPlay.h"

#include "app/Unit1.h"
#include "core/UnitCore.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "sched/MyTime.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace {

constexpr int32_t ReloadSlot = 6;

PlayOptions Options;
std::string SeenStamp;          // the reload file's content when last looked at
bool LastStartWatching = false;  // the mode of the game started last

std::string Stamp() {
  std::string bytes;
  if (plat::ReadRegularFile(Options.reloadFile, 256, bytes) != 0) return {};  // a number
  return bytes;
}

// The scripts a restart loads first, read without touching the running story: a reload
// that would fail leaves the game exactly as it was.
bool NewScriptsLoad() {
  try {
    ReadScript("dat\\story.txt", true);
    if (!Options.startFile.empty()) ReadScript("dat\\" + Options.startFile, true);
    return true;
  } catch (const plat::Error&) {
    return false;
  }
}

void StartGameAs(bool watching) {
  if (watching)
    Form1->BtnTitle2Click();
  else
    Form1->BtnTitleClick();
}

}  // namespace

bool ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options,
                      std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--at" || arg == "--reload-on";
    if (takesValue && i + 1 == args.size()) {
      error = arg + " needs a value";
      return false;
    }
    if (arg == "--spectate") {
      options.spectate = true;
    } else if (arg == "--reload-on") {
      options.reloadFile = args[++i];
    } else if (arg == "--at") {
      const std::string& at = args[++i];
      const size_t mark = at.find('@');
      if (mark == 0 || mark == std::string::npos || mark + 1 == at.size()) {
        error = "--at takes FILE@LABEL, not '" + at + "'";
        return false;
      }
      try {
        options.startFile = plat::FromUtf8(at.substr(0, mark));
        options.startLabel = plat::FromUtf8(at.substr(mark));
      } catch (const plat::Error&) {
        error = "--at '" + at + "' has a character without a Shift-JIS (CP932) form";
        return false;
      }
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

void AuthorPlayInit(const PlayOptions& options) {
  Options = options;
  LastStartWatching = false;
  WriteNoteOnWin = !options.spectate;
  SeenStamp = options.reloadFile.empty() ? std::string() : Stamp();
}

bool SpectatorAlwaysOffered() { return Options.spectate; }

void StartAtPlayLabel() {
  if (!Options.startFile.empty()) StartGameAs(Options.spectate);
}

void GoToPlayStart(bool watching) {
  LastStartWatching = watching;
  if (!Options.startFile.empty()) GoToFileLabel(Options.startFile, Options.startLabel);
}

void WatchForReload() {
  if (!Options.reloadFile.empty()) SetSlot(ReloadSlot, ReloadPollInterval, ReloadTick);
}

void ReloadTick() {
  const std::string stamp = Stamp();
  if (stamp == SeenStamp) return;
  SeenStamp = stamp;
  if (!NewScriptsLoad()) return;
  const bool inGame = Form1->PageMain->Visible();
  if (!inGame && Options.startFile.empty()) {
    InitStory();  // the title page stays; START tells the new story
    return;
  }
  const bool watching = inGame ? LastStartWatching : Options.spectate;
  BackToTitle();
  StartGameAs(watching);
}
