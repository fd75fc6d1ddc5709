// Plays the shipped story (the committed dat/) on the headless back end, the whole game:
// with a player who presses FIRE!! whenever the gauge falls below a threshold, who must
// win in every language and in about the same time, and with a player who does nothing,
// who must lose to silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/PressTimes.h"
#include "../common/TempDir.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kButtonX = 358, kButtonY = 276;  // START on the title page, FIRE!! in play
constexpr int64_t kStartAt = 1'000'500;        // the START click, just after start-up
constexpr int32_t kThreshold = 80;

// Makes dat/ of the working folder the shipped data in a language: dat/ itself for the
// game's own ("", Japanese), or dat/ with the language folder's files over it, as the game
// takes a file missing from a language's folder from dat/. The back end starts afresh.
void UseShippedData(const std::string& language) {
  const fs::path shipped = fs::path(QV_SOURCE_DIR) / "dat";
  fs::remove_all("dat");
  fs::remove("flag.txt");
  // A copy, not a link: not every system the tests run on makes links.
  fs::copy(shipped, "dat", fs::copy_options::recursive);
  // Each file is removed before its copy is made: mingw's copy_file refuses to overwrite
  // even when told to.
  if (!language.empty())
    for (const auto& entry : fs::directory_iterator(shipped / language)) {
      const fs::path target = fs::path("dat") / entry.path().filename();
      fs::remove(target);
      fs::copy_file(entry.path(), target);
    }
  headless::Reset();
}

// Runs the game in a fresh folder holding the shipped dat/, so that flag.txt lands there
// and nowhere else.
class ShippedStory : public ::testing::Test {
 protected:
  void SetUp() override { UseShippedData(""); }
  TempDir dir_;
};

class ShippedStoryIn : public ShippedStory, public ::testing::WithParamInterface<const char*> {};

// What the threshold player saw and did, in virtual milliseconds.
struct PlayLog {
  std::vector<int64_t> presses;
  std::set<int32_t> speakers;
  int64_t wonAt = -1;
  int64_t lastPageAt = -1;  // the story told to its end, its last page up
};
PlayLog* Log = nullptr;

// The player, who looks at the game whenever it waits: while the game is in
// play, a gauge below the threshold gets a click on FIRE!!, dispatched like any click by
// the next pump of the main loop.
void ThresholdPlayer() {
  if (!Form1 || !Form1->PageMain->Showing()) return;
  if (GameState == Won) {
    if (Log->wonAt < 0) Log->wonAt = headless::Now();
    // The player reads the last page for a few seconds and clicks.
    if (StoryOver && Log->lastPageAt < 0) {
      Log->lastPageAt = headless::Now();
      headless::ClickAt(Log->lastPageAt + 3'000, kButtonX, kButtonY);
    }
    return;
  }
  if (GameState != Playing) return;
  Log->speakers.insert(Speaker);
  if (Power < kThreshold && Form1->BtnMain->Showing()) {
    Log->presses.push_back(headless::Now());
    headless::ClickAt(headless::Now(), kButtonX, kButtonY);
  }
}

// The whole program, with the player looking at the game each time it is about to wait
// (at least once a frame).
int RunWithPlayer(void (*player)()) {
  headless::OnWait(player);
  const int status = RunProgram();
  headless::OnWait(nullptr);
  return status;
}

struct ThresholdGame {
  PlayLog log;
  int status = -1;
  int64_t endedAt = -1;
};

// One whole game from START with the threshold player, on the data in dat/.
ThresholdGame PlayToTheEnd() {
  ThresholdGame game;
  Log = &game.log;
  headless::ClickAt(kStartAt, kButtonX, kButtonY);
  headless::CloseAt(kStartAt + 20 * 60'000);  // only if the game never ends
  game.status = RunWithPlayer(ThresholdPlayer);
  Log = nullptr;
  game.endedAt = headless::Now();
  return game;
}

}  // namespace

TEST_P(ShippedStoryIn, PressingBelowTheThresholdWinsAndTheStoryIsToldToItsEnd) {
  UseShippedData(GetParam());
  const auto [log, status, endedAt] = PlayToTheEnd();

  // No loss, no error: not a single message box.
  for (const auto& box : headless::Boxes())
    ADD_FAILURE() << "message box " << box.caption << ": " << box.text
                  << " at " << box.time - kStartAt << " ms";
  EXPECT_EQ(status, 0);

  // Won: the chime played, the note was written, the epilogue was typed and its last page
  // stayed until the player's click ended the program.
  ASSERT_GE(log.wonAt, 0) << "never won";
  ASSERT_GE(log.lastPageAt, 0) << "the story was never told to its end";
  EXPECT_EQ(endedAt, log.lastPageAt + 3'000);
  EXPECT_EQ(GameState, Won);
  EXPECT_EQ(GetFile("flag.txt"), UnlockNote);
  const auto& audio = headless::AudioCalls();
  EXPECT_TRUE(std::any_of(audio.begin(), audio.end(), [](const headless::AudioCall& c) {
    return c.call == "WavePlay" && c.path.find("open.wav") != std::string::npos;
  }));
  EXPECT_TRUE(AtScriptEnd());
  EXPECT_GE(log.lastPageAt - log.wonAt, 5'000)
      << "the epilogue after the win is missing or too short";

  // A game of three to six minutes, in which both speak.
  EXPECT_GE(endedAt - kStartAt, 3 * 60'000);
  EXPECT_LE(endedAt - kStartAt, 6 * 60'000);
  EXPECT_EQ(log.speakers, (std::set<int32_t>{0, 1}));

  // Fair to a person and still a game: never more than four presses a second over any
  // five seconds, and never five seconds of play without the need to press.
  ASSERT_FALSE(log.presses.empty());
  EXPECT_LE(MaxPressesWithin(log.presses, 5'000), 20);
  EXPECT_LE(LongestGap(log.presses, kStartAt, log.wonAt), 5'000);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedStoryIn, ::testing::Values("", "en"),
                         [](const auto& info) { return *info.param ? info.param : "ja"; });

// A translation is the same game: the story takes about as long to tell (it is typed a
// character a tick, and English needs more characters than Japanese for the same words)
// and asks about as many presses of the same player.
TEST_F(ShippedStory, TheEnglishStoryPlaysAsLongAsTheJapaneseWithinAFifth) {
  const ThresholdGame ja = PlayToTheEnd();
  UseShippedData("en");
  const ThresholdGame en = PlayToTheEnd();
  ASSERT_GE(ja.log.wonAt, 0);
  ASSERT_GE(en.log.wonAt, 0);
  const double jaMs = static_cast<double>(ja.endedAt - kStartAt);
  const double enMs = static_cast<double>(en.endedAt - kStartAt);
  EXPECT_NEAR(enMs / jaMs, 1.0, 0.2) << "Japanese " << jaMs << " ms, English " << enMs << " ms";
  const double jaPresses = static_cast<double>(ja.log.presses.size());
  const double enPresses = static_cast<double>(en.log.presses.size());
  EXPECT_NEAR(enPresses / jaPresses, 1.0, 0.2)
      << "Japanese " << jaPresses << " presses, English " << enPresses;
}

TEST_F(ShippedStory, DoingNothingLosesToSilence) {
  headless::ClickAt(kStartAt, kButtonX, kButtonY);
  headless::CloseAt(kStartAt + 30'000);
  RunProgram();

  const auto& boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "沈黙");
  EXPECT_EQ(boxes[0].text, "返す言葉を失った・・・");
  EXPECT_EQ(boxes[1].text, "ゲームオーバー");
  // The gauge starts at 100 and the opening drains it within a few seconds.
  EXPECT_LT(boxes[0].time - kStartAt, 5'000);
  EXPECT_FALSE(fs::exists("flag.txt"));
}
