// The authors' loop as the game sees it: a start at a label of a chained script, the
// spectator mode without a note, and reloads after good and broken edits, on the virtual
// clock with the options that `quorvane-story play` passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/AuthorPlay.h"
#include "app/PlayOptions.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "platform/Text.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace gametest {
namespace {

using PlayLoop = GameTest;

PlayOptions Options(const std::vector<std::string>& args) {
  PlayOptions options;
  std::string error;
  EXPECT_TRUE(ParsePlayOptions(args, options, error)) << error;
  return options;
}

bool InGame() { return Form1 && Form1->PageMain->Showing(); }

TEST(PlayOptionsTest, ReadsTheToolsArgumentsAndRefusesAnythingElse) {
  PlayOptions options;
  std::string error;
  ASSERT_TRUE(ParsePlayOptions({"--spectate", "--at", "第二幕.txt@場面", "--reload-on", "/tmp/r"},
                               options, error));
  EXPECT_TRUE(options.spectate);
  EXPECT_EQ(options.startFile, plat::Sjis("第二幕.txt"));
  EXPECT_EQ(options.startLabel, plat::Sjis("@場面"));
  EXPECT_EQ(options.reloadFile, "/tmp/r");
  ASSERT_TRUE(ParsePlayOptions({}, options = {}, error));
  EXPECT_TRUE(options.startFile.empty() && !options.spectate && options.reloadFile.empty());
  const std::vector<std::vector<std::string>> wrong = {
      {"--at"}, {"--at", "story.txt"}, {"--at", "@start"}, {"--at", "story.txt@"},
      {"--at", "🍣.txt@start"}, {"--at", "../story.txt@start"}, {"--at", "/tmp/x.txt@start"},
      {"--reload-on"}, {"--spectator"}, {"story.txt"}, {"--lang"}, {"--lang", "EN"},
      {"--lang", "../x"}};
  for (const auto& args : wrong) {
    SCOPED_TRACE(args.back());
    error.clear();
    EXPECT_FALSE(ParsePlayOptions(args, options, error));
    EXPECT_FALSE(error.empty());
  }
}

// What the story tool writes for the game is what the game reads: every option alone and
// all together, Japanese names, a path with spaces; a player's start is no words at all.
TEST(PlayOptionsTest, TheGameReadsBackWhatTheToolWrites) {
  EXPECT_TRUE(PlayOptionsWords({}).empty());
  const PlayOptions cases[] = {
      {plat::Sjis("第二幕.txt"), plat::Sjis("@場面"), false, ""},
      {"story.txt", "@start", true, "/tmp/quorvane play/reload"},
      {"", "", true, ""},
      {"", "", false, "reload"},
      {"story.txt", "@start", true, "reload", "en"},
      {"", "", false, "", "en"},
  };
  for (const PlayOptions& written : cases) {
    const std::vector<std::string> words = PlayOptionsWords(written);
    SCOPED_TRACE(testing::PrintToString(words));
    PlayOptions read;
    std::string error;
    ASSERT_TRUE(ParsePlayOptions(words, read, error)) << error;
    EXPECT_EQ(read, written);
  }
}

// The story starts in the chained script at the label, on the game page without a click:
// the lines above the label are never read, speaker and drain are a new story's unless
// the lines after the label set them.
TEST_F(PlayLoop, StartsAtALabelOfAChainedScriptOnTheGamePage) {
  Story({"#PDown 0", "はじめ", "#FileGoto 第二幕.txt @場面"});
  WriteScript(Utf8Path("dat/第二幕.txt"),
              {"#T", "#PDown 9", "まえ", "@場面", "#A", "ここから", "#T", "つぎ", "#Stop"});
  std::optional<bool> titleSeen;
  int32_t speakerAtFirst = -1, drainAtFirst = -1;
  Watch([&] {
    if (!Form1) return;
    if (!titleSeen) titleSeen = Form1->PageTitle->Showing();
    if (Typed().size() == 1 && speakerAtFirst < 0) {
      speakerAtFirst = Speaker;
      drainAtFirst = DrainRate;
    }
    if (HaltFlag) headless::CloseAt(headless::Now() + 100);
  });
  headless::CloseAt(kStart + 30'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--at", "第二幕.txt@場面"})), 0);
  EXPECT_EQ(titleSeen, std::optional<bool>(false)) << "the title page was shown";
  EXPECT_EQ(Typed(), Sjis({"ここから", "つぎ"}));
  EXPECT_EQ(speakerAtFirst, 0);
  EXPECT_EQ(drainAtFirst, 5);
  EXPECT_EQ(ScriptName, plat::Sjis("dat\\第二幕.txt"));
  EXPECT_TRUE(headless::Boxes().empty());
}

// Spectating offers the spectator mode on a game never won, and a win in it writes no note;
// with a label the spectator game starts at once.
TEST_F(PlayLoop, SpectatingNeverWritesTheNote) {
  Story({"#PDown 50", "はじめ", "@勝ち", "#Win", "おわり"});
  std::optional<bool> offered;
  bool wonSeen = false;
  Watch([&] {
    if (!Form1) return;
    if (!offered) {
      offered = Form1->BtnTitle2->Showing();
      headless::ClickAt(headless::Now() + 100, kWatchX, kWatchY);
    }
    wonSeen |= GameState == Won;
    if (StoryOver) headless::CloseAt(headless::Now() + 100);
  });
  headless::CloseAt(kStart + 60'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--spectate"})), 0);
  EXPECT_EQ(offered, std::optional<bool>(true));
  EXPECT_TRUE(wonSeen);
  EXPECT_EQ(Typed(), Sjis({"はじめ", "おわり"}));
  EXPECT_FALSE(fs::exists("flag.txt"));
  EXPECT_TRUE(headless::Boxes().empty());

  Restart();
  std::optional<int32_t> stateAtStart;
  Watch([&] {
    if (!Form1) return;
    if (!stateAtStart) stateAtStart = GameState;
    if (StoryOver) headless::CloseAt(headless::Now() + 100);
  });
  headless::CloseAt(kStart + 60'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--spectate", "--at", "story.txt@勝ち"})), 0);
  EXPECT_EQ(stateAtStart, std::optional<int32_t>(Watching));
  EXPECT_EQ(Typed(), Sjis({"おわり"}));
  EXPECT_FALSE(fs::exists("flag.txt"));
  EXPECT_FALSE(SpectatorButtonAtNextStart()) << "a spectator run unlocked the game";
}

// Edits arrive while the game runs: the reload file changes after the scripts have been
// written. A good edit takes the game back to the label with the new text and leaves the
// window as it is; a broken one leaves the game exactly as it was, and the next good one
// goes on.
TEST_F(PlayLoop, ReloadsAfterAnEditAndKeepsTheGameAfterABrokenOne) {
  headless::SetScreenSize(1920, 1080);  // the window opens at 2x
  Story({"#PDown 0", "#FileGoto 二.txt @場面"});
  WriteScript(Utf8Path("dat/二.txt"), {"@場面", "ふるい", "#Stop"});
  const std::string tooManyWords = "a b c d e f g h i j k l m n o p q";
  struct Edit {
    Lines script;
    bool loads;
  };
  const std::vector<Edit> edits = {
      {{"@場面", "#T", "あたらしい", "#Stop"}, true},
      {{"@場面", tooManyWords, "こわれた", "#Stop"}, false},
      {{"@他", "ラベルなし", "#Stop"}, true},  // loads; the story starts at its first line
      {{"@場面", "#A", "なおした", "#Stop"}, true},
  };
  size_t next = 0;
  int64_t editedAt = -1;
  size_t typedAtEdit = 0;
  bool closing = false;
  int scale = 0, left = 0, top = 0;
  std::vector<int32_t> speakers;
  Watch([&] {
    if (closing || !InGame() || !HaltFlag || !PendingMessage.empty()) return;
    // The page of the last edit (or of the start) is shown in full and halted.
    if (next == 0) {
      scale = headless::WindowScale();
      left = headless::WindowLeft();
      top = headless::WindowTop();
    }
    EXPECT_EQ(headless::WindowScale(), scale);
    EXPECT_EQ(headless::WindowLeft(), left);
    EXPECT_EQ(headless::WindowTop(), top);
    if (next > 0 && !edits[next - 1].loads) {
      // A broken edit: after a few polls the old page is still there, untouched.
      if (headless::Now() < editedAt + 4 * ReloadPollInterval) return;
    } else if (next > 0) {
      if (Typed().size() == typedAtEdit) return;  // not reloaded yet
      EXPECT_LT(headless::Now() - editedAt, 2'000) << "edit " << next - 1 << " took too long";
    }
    speakers.push_back(Speaker);
    if (next == edits.size()) {
      headless::CloseAt(headless::Now() + 100);
      closing = true;
      return;
    }
    WriteScript(Utf8Path("dat/二.txt"), edits[next].script);
    WriteFile(Path("reload"), std::to_string(next));
    editedAt = headless::Now();
    typedAtEdit = Typed().size();
    ++next;
  });
  headless::CloseAt(kStart + 120'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--at", "二.txt@場面", "--reload-on", "reload"})), 0);
  EXPECT_EQ(next, edits.size());
  EXPECT_EQ(Typed(), Sjis({"ふるい", "あたらしい", "ラベルなし", "なおした"}));
  EXPECT_EQ(speakers, (std::vector<int32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(scale, 2);
  EXPECT_TRUE(headless::Boxes().empty()) << headless::Boxes()[0].text;
}

// Typed for longer than the second in which a drain of 10 empties the gauge.
const char* const kLongLine = "ながいながいはなしがまだまだつづいておわらない";

// After a loss the title page comes back; START there starts the story at the label again,
// not at the top of story.txt (whose part never loses).
TEST_F(PlayLoop, StartAfterALossGoesBackToTheLabel) {
  Story({"#PDown 0", "ぼうとう", "#FileGoto 二.txt @場面"});
  WriteScript(Utf8Path("dat/二.txt"), {"まえ", "@場面", "#PDown 10", "まけ", kLongLine});
  std::vector<std::string> scriptAtLoss;
  headless::OnMessageBox([&](const headless::BoxRecord& box) {
    if (box.caption == "沈黙") scriptAtLoss.push_back(ScriptName);
  });
  bool clicked = false;
  Watch([&] {
    if (!Form1) return;
    if (!clicked && headless::Boxes().size() == 2 && Form1->PageTitle->Showing()) {
      clicked = true;
      headless::ClickAt(headless::Now() + 100, kMainX, kMainY);
    }
    if (headless::Boxes().size() == 4) headless::CloseAt(headless::Now());
  });
  headless::CloseAt(kStart + 30'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--at", "二.txt@場面"})), 0);
  EXPECT_TRUE(clicked) << "the title page never came back after the loss";
  const std::string second = plat::Sjis("dat\\二.txt");
  EXPECT_EQ(scriptAtLoss, (std::vector<std::string>{second, second}));
  std::vector<std::string> captions;
  for (const auto& box : headless::Boxes()) captions.push_back(box.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"沈黙", "敗北", "沈黙", "敗北"}));
  EXPECT_EQ(Typed(), Sjis({"まけ"}));  // typed in both games; never the top of story.txt
}

// An edit saved while a box is open is not acted on inside the box, nor lost: once the
// boxes of the loss are answered, the game starts again at the label with the new text.
TEST_F(PlayLoop, AReloadWaitsWhileABoxIsOpen) {
  Story({"#PDown 0", "#FileGoto 二.txt @場面"});
  WriteScript(Utf8Path("dat/二.txt"), {"@場面", "#PDown 10", "まけ", kLongLine});
  std::vector<size_t> typedAtBox;
  headless::OnMessageBox([&](const headless::BoxRecord& box) {
    typedAtBox.push_back(Typed().size());
    if (box.caption != "沈黙") return;
    WriteScript(Utf8Path("dat/二.txt"), {"@場面", "#PDown 0", "あたらしい", "#Stop"});
    WriteFile(Path("reload"), "1");
  });
  std::optional<size_t> boxesAtNewText;
  Watch([&] {
    if (Typed().size() == 2 && !boxesAtNewText) {
      boxesAtNewText = headless::Boxes().size();
      headless::CloseAt(headless::Now());
    }
  });
  headless::CloseAt(kStart + 30'000);
  EXPECT_EQ(RunAuthorPlay(Options({"--at", "二.txt@場面", "--reload-on", "reload"})), 0);
  EXPECT_EQ(Typed(), Sjis({"まけ", "あたらしい"}));
  EXPECT_EQ(typedAtBox, (std::vector<size_t>{1, 1})) << "the game moved while a box was open";
  EXPECT_EQ(boxesAtNewText, std::optional<size_t>(2));
}

}  // namespace
}  // namespace gametest
