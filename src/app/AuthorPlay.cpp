#include "app/AuthorPlay.h"

#include "app/Unit1.h"
#include "core/UnitCore.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Language.h"
#include "sched/MyTime.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace {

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

// The slot's callback: a changed reload file whose scripts load starts the story again.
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

void Started() {
  WriteNoteOnWin = !Options.spectate;
  if (!Options.startFile.empty()) StartGameAs(Options.spectate);
}

// BackToTitle clears every slot, the reload watch among them.
void TitleShown() {
  if (Options.spectate) Form1->BtnTitle2->SetVisible(true);
  if (!Options.reloadFile.empty()) SetSlot(ReloadSlot, ReloadPollInterval, ReloadTick);
}

void GameStarted(bool watching) {
  LastStartWatching = watching;
  if (!Options.startFile.empty()) GoToFileLabel(Options.startFile, Options.startLabel);
}

}  // namespace

int RunAuthorPlay(const PlayOptions& options) {
  Options = options;
  LastStartWatching = false;
  SeenStamp = options.reloadFile.empty() ? std::string() : Stamp();
  plat::PinLanguage(options.language);
  return RunProgram(GameHooks{Started, TitleShown, GameStarted});
}
