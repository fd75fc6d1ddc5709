#include "core/UnitCore.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "gfx/UnitBmp.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/GameTexts.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "sched/MyTime.h"
#include "script/MyTextIO.h"
#include "sound/MyMidi.h"
#include "sound/MyWave.h"

int32_t Power = 100;
int32_t DrainRate = 5;
int32_t Speaker = 0;
int32_t GameState = Playing;
const int32_t FireBoost[2] = {20, 10};

// "観戦の印です。このファイルを残すと観戦モードが選べます。" in Shift-JIS, spelled as
// bytes because a file on disk must match them exactly.
const std::string UnlockNote =
    "\x8A\xCF\x90\xED\x82\xCC\x88\xF3\x82\xC5\x82\xB7\x81\x42\x82\xB1\x82\xCC\x83\x74"
    "\x83\x40\x83\x43\x83\x8B\x82\xF0\x8E\x63\x82\xB7\x82\xC6\x8A\xCF\x90\xED\x83\x82"
    "\x81\x5B\x83\x68\x82\xAA\x91\x49\x82\xD7\x82\xDC\x82\xB7\x81\x42";
const char* const FlagFileName = "flag.txt";
bool WriteNoteOnWin = true;

namespace {
constexpr size_t FlagFileMaxBytes = 512;  // the note is 56 bytes
}  // namespace

// The values at program start are those of a fresh game.
void UnitCoreInit() {
  ResetValues();
  WriteNoteOnWin = true;
}

void ResetValues() {
  Power = 100;
  DrainRate = 5;
  Speaker = 0;
  GameState = Playing;
}

void StartGame() {
  SetSlotInterval(SceneSlot, 50);
  SetSlotInterval(DrainSlot, 100);
  SetSlotInterval(TextSlot, 100);
  // The tune is looked at in step with the gauge and the text box, so that one wake-up
  // serves all three instead of two a tenth of a second.
  SetSlotInterval(MidiSlot, 100);
  MidiPlay("dat\\flame.mid", true);
  Form1->PageMain->SetVisible(true);
  Form1->PageTitle->SetVisible(false);
}

void WinGame() {
  MidiClose();
  WavePlay("dat\\open.wav", false);
  Form1->BtnMain->SetVisible(false);
  GameState = Won;
}

namespace {

// Both losses: the music stops, the player is told why in front of the game page, the
// title page comes back, and the game is declared over in front of it.
void Lose(const char* textUtf8, const char* captionUtf8) {
  MidiClose();
  plat::MessageBox(plat::GameText(textUtf8), plat::GameText(captionUtf8));
  BackToTitle();
  plat::MessageBox(plat::GameText("ゲームオーバー"), plat::GameText("敗北"));
}

}  // namespace

// The drain counts ticks, not milliseconds: a late tick removes exactly DrainRate.
void DrainTick() {
  if (GameState == Playing) {
    // A negative rate raises the level and nothing caps it here, short of the integer's
    // own range, where it stays instead of wrapping round to a loss.
    if (Power > DrainRate) {
      if (__builtin_sub_overflow(Power, DrainRate, &Power)) Power = INT32_MAX;
    } else {
      Power = 0;
    }
  }
  DrawGauge();
  if (Power <= 0) Lose("返す言葉を失った・・・", "沈黙");
}

void Fire() {
  const int32_t boost = FireBoost[Speaker];
  if (Power >= 200 - boost)
    Power = 200;
  else
    Power += boost;
  DrawGauge();
  if (Power >= 200) Lose("口が滑ってしまった！", "言過ぎ");
}

namespace {

// flag.txt in the folder that keeps the player's files when the game's own folder cannot
// be written (an installed game); empty when the system names no such folder.
std::string FallbackFlagPath() {
  const std::string folder = plat::DataFolder();
  return folder.empty() ? folder : folder + "/" + FlagFileName;
}

// A refusal to write in the game's folder, as opposed to a fault of the note's own place
// (a folder named flag.txt, a full disk), which is reported as it is.
bool FolderRefusesWrites(int code) { return code == EACCES || code == EPERM || code == EROFS; }

// Only the first line counts, so only the first few hundred bytes are read: a note with
// more after it still unlocks, and nothing waits on a file that never ends.
bool HoldsNote(const std::string& nativePath) {
  if (nativePath.empty()) return false;
  std::string bytes;
  const int error = plat::ReadRegularFile(nativePath, FlagFileMaxBytes, bytes);
  if (error && error != EFBIG) return false;
  std::vector<std::string> lines;
  AppendTextLines(bytes, lines, error == 0);
  return !lines.empty() && lines[0] == UnlockNote;
}

}  // namespace

// The note is written whole beside flag.txt and renamed into place, so a failed write
// never leaves something that a later check could take for the note, and never damages
// a note already there. It goes beside dat/ (the portable layouts); when that folder
// refuses writes, into the player's data folder.
void WriteFlagFile() {
  int code = plat::WriteFileAtomic(plat::NativePath(FlagFileName), UnlockNote);
  if (code && FolderRefusesWrites(code)) {
    const std::string fallback = FallbackFlagPath();
    if (!fallback.empty()) {
      code = plat::MakeFolders(plat::DataFolder());
      if (!code) code = plat::WriteFileAtomic(fallback, UnlockNote);
    }
  }
  if (code) throw plat::IOError(code);
}

// A note in either place counts, so a note left by an earlier copy of the game still does.
bool CheckFlagFile() {
  return HoldsNote(plat::NativePath(FlagFileName)) || HoldsNote(FallbackFlagPath());
}
