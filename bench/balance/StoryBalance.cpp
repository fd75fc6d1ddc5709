// A figure, not a test: how long a story plays, how hard it is to win, and whether its
// lines fit the window.
//
// Plays a data folder on the headless back end, in virtual time, the whole game: START,
// then a player who presses FIRE!! whenever the gauge is below 40% (80 of 200), reads the
// last page for three seconds and clicks. It prints the outcome (won, or lost and at which
// message), the game time from START to the win and to the story's end, and the presses.
// It also measures every typed message in the text box's own font, and the title's lines
// in the title's font, so that lines too wide for the box or the title picture show up.
//
//   story_balance DATA [BASE]
//
// DATA is a data folder (dat/ or a language's dat/en/); a file it lacks is taken from BASE
// (the source tree's dat/ when left out), as the game takes a language's missing files
// from dat/. Neither folder is written: the game plays a copy in a scratch folder.
// Exit status: 0 when the story was won and every line fits, 1 otherwise, 2 for bad use.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/common/PressTimes.h"
#include "../../tests/common/TempDir.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kButtonX = 358, kButtonY = 276;  // START on the title page, FIRE!! in play
constexpr int64_t kStartAt = 1'000'500;        // the START click, just after start-up
constexpr int64_t kGiveUpAfter = 30 * 60'000;  // a story that never ends is closed here
constexpr int64_t kReadLastPage = 3'000;
constexpr int32_t kThreshold = 80;             // 40% of the gauge's 200
constexpr int kTextBoxWidth = 300;
constexpr int kTitleWidth = 241;

struct Message {
  std::string place;  // "dat\part2.txt:12"
  std::string text;   // Shift-JIS
  int width = 0;
};

struct Play {
  std::vector<int64_t> presses;
  std::vector<Message> messages;
  std::vector<Message> titleLines;
  int64_t wonAt = -1;
  int64_t lastPageAt = -1;
  int64_t lostAt = -1;    // the first box: a loss, or an error that ends the play
  std::string lostWhere;  // the message on the screen then
};
Play* Log = nullptr;

std::string PlaceOfMessage() {
  return ScriptName + ":" + std::to_string(ScriptPos);
}

// The title as the game draws it, measured once its fade has set the title's font.
void MeasureTitle() {
  if (!Log->titleLines.empty() || TitleBrightness == 255 || !Form1) return;
  const plat::Canvas& c = Form1->PntTitle->GetCanvas();
  for (size_t i = 0; i < TitleLines.size(); ++i)
    Log->titleLines.push_back(
        {"dat\\title.txt:" + std::to_string(i + 1), TitleLines[i], c.TextWidth(TitleLines[i])});
}

// A message typed out in full stays for at least one tick before the next step clears it.
void NoteTypedMessage() {
  if (!PendingMessage.empty() || ShownLine.empty() || !TextCanvas) return;
  auto& typed = Log->messages;
  const std::string place = PlaceOfMessage();
  if (!typed.empty() && typed.back().place == place && typed.back().text == ShownLine) return;
  typed.push_back({place, ShownLine, TextCanvas->GetCanvas().TextWidth(ShownLine)});
}

// Looks at the game each time it is about to wait (at least once a frame); a click it
// schedules is dispatched by the next pump of the main loop.
void ThresholdPlayer() {
  MeasureTitle();
  if (!Form1 || !Form1->PageMain->Showing()) return;
  NoteTypedMessage();
  if (GameState == Won) {
    if (Log->wonAt < 0) Log->wonAt = headless::Now();
    if (StoryOver && Log->lastPageAt < 0) {
      Log->lastPageAt = headless::Now();
      headless::ClickAt(Log->lastPageAt + kReadLastPage, kButtonX, kButtonY);
    }
    return;
  }
  if (GameState == Playing && Power < kThreshold && Form1->BtnMain->Showing()) {
    Log->presses.push_back(headless::Now());
    headless::ClickAt(headless::Now(), kButtonX, kButtonY);
  }
}

// BASE's files, then DATA's over them, into dat/ of the working folder.
void ComposeData(const fs::path& data, const fs::path& base) {
  fs::create_directories("dat");
  for (const fs::path& from : {base, data})
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), fs::path("dat") / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

double Seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

// The widest lines, and every line wider than the limit; true when all fit.
bool ReportWidths(const char* what, std::vector<Message> lines, int limit, size_t widest) {
  size_t characters = 0;
  for (const auto& m : lines)
    for (size_t i = 0; i < m.text.size(); i += plat::CharBytes(m.text[i])) ++characters;
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Message& a, const Message& b) { return a.width > b.width; });
  size_t over = 0;
  while (over < lines.size() && lines[over].width > limit) ++over;
  std::printf("%s: %zu lines, %zu characters; %zu wider than %d px\n", what, lines.size(),
              characters, over, limit);
  for (size_t i = 0; i < lines.size() && i < std::max(over, widest); ++i)
    std::printf("  %3d px  %-18s %s%s\n", lines[i].width, plat::ToUtf8(lines[i].place).c_str(),
                plat::ToUtf8(lines[i].text).c_str(), lines[i].width > limit ? "  (too wide)" : "");
  return over == 0;
}

int Run(const fs::path& data, const fs::path& base) {
  TempDir scratch;
  ComposeData(data, base);
  // The player's own settings and unlock note stay out of the measurement.
  setenv("XDG_CONFIG_HOME", scratch.Path().c_str(), 1);
  setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);

  Play play;
  Log = &play;
  headless::Reset();
  headless::ClickAt(kStartAt, kButtonX, kButtonY);
  headless::CloseAt(kStartAt + kGiveUpAfter);
  // The first box ends the play: what follows a loss is the title page, not the story.
  headless::OnMessageBox([](const headless::BoxRecord&) {
    if (Log->lostAt >= 0) return;
    Log->lostAt = headless::Now();
    Log->lostWhere = PlaceOfMessage();
    headless::CloseAt(Log->lostAt);
  });
  headless::OnWait(ThresholdPlayer);
  const int status = RunProgram();
  headless::OnWait(nullptr);
  headless::OnMessageBox(nullptr);
  Log = nullptr;
  const int64_t endedAt = headless::Now();

  std::printf("data: %s (missing files from %s)\n", data.string().c_str(), base.string().c_str());
  bool fits = ReportWidths("title", play.titleLines, kTitleWidth, play.titleLines.size());
  fits = ReportWidths("messages", play.messages, kTextBoxWidth, 5) && fits;

  for (const auto& box : headless::Boxes())
    std::printf("box at %.1f s: %s: %s\n", Seconds(box.time - kStartAt), box.caption.c_str(),
                box.text.c_str());
  const bool won = play.wonAt >= 0 && play.lostAt < 0 && status == 0;
  if (won) {
    std::printf("outcome: won at %.1f s; story told to its end at %.1f s\n",
                Seconds(play.wonAt - kStartAt),
                play.lastPageAt < 0 ? -1.0 : Seconds(play.lastPageAt - kStartAt));
  } else if (play.lostAt >= 0) {
    std::printf("outcome: lost at %.1f s, at %s (exit status %d)\n", Seconds(play.lostAt - kStartAt),
                plat::ToUtf8(play.lostWhere).c_str(), status);
  } else {
    std::printf("outcome: not won within %.0f s (exit status %d)\n", Seconds(kGiveUpAfter), status);
  }
  const int64_t playedUntil = play.lastPageAt >= 0 ? play.lastPageAt
                              : play.lostAt >= 0   ? play.lostAt
                                                   : endedAt;
  std::printf("duration: %.1f s of game time from START to the %s\n",
              Seconds(playedUntil - kStartAt), play.lastPageAt >= 0 ? "last page" : "end of play");
  const int64_t pressingUntil = play.wonAt >= 0 ? play.wonAt : playedUntil;
  std::printf("presses: %zu (%.2f a second; at most %d in any 5 s; longest wait %.1f s)\n",
              play.presses.size(),
              static_cast<double>(play.presses.size()) / Seconds(pressingUntil - kStartAt),
              MaxPressesWithin(play.presses, 5'000),
              Seconds(LongestGap(play.presses, kStartAt, pressingUntil)));
  return won && fits ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: story_balance DATA [BASE]\n");
    return 2;
  }
  try {
    const fs::path data = fs::absolute(argv[1]);
    const fs::path base = fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::path(QV_SOURCE_DIR) / "dat");
    for (const fs::path& folder : {data, base})
      if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "story_balance: %s is no folder\n", folder.string().c_str());
        return 2;
      }
    return Run(data, base);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "story_balance: %s\n", e.what());
    return 1;
  }
}
