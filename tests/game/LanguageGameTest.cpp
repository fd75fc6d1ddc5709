// A whole game in the player's language: the story and title from dat/en/ when the player
// names English (or only languages the game lacks), Japanese otherwise, and L on the
// title page switching and remembering the choice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/AuthorPlay.h"
#include "app/PlayOptions.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "platform/Language.h"
#include "platform/Text.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

const Lines kJapaneseTitle = {plat::Sjis("■■■■"), plat::Sjis("■■")};
const Lines kEnglishTitle = {"TITLE", "EN"};

class LanguageGame : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Story({"はなし"});
    WriteScript(Path("dat/en/story.txt"), {"A tale"});
    WriteFile(Path("dat/en/title.txt"), "TITLE\r\nEN");
    // L remembers the choice: in a settings folder of this test's own, as each system
    // names its parent.
    for (const char* name : {"XDG_CONFIG_HOME", "APPDATA"}) {
      const char* old = std::getenv(name);
      oldConfig_.emplace_back(name, old ? old : "");
      setenv(name, Path("config").string().c_str(), 1);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : oldConfig_) setenv(name.c_str(), value.c_str(), 1);
    plat::PinLanguage("");
    plat::SetLanguage("ja");
    GameTest::TearDown();
  }
  // Starts the game, presses each key at its time on the title page, clicks START after
  // them and closes once the story is told; gives the title the page showed last.
  Lines Play(const std::vector<std::string>& preferred, std::vector<int64_t> lKeys = {}) {
    Restart();
    headless::SetPreferredLanguages(preferred);
    int64_t at = kClickAt;
    for (int64_t t : lKeys) {
      headless::KeyAt(t, backend::Key::L);
      at = std::max(at, t + 500);
    }
    headless::ClickAt(at, kMainX, kMainY);
    Lines title;
    Watch([&] {
      if (Form1 && Form1->PageTitle->Showing()) title = TitleLines;
    });
    headless::CloseAt(at + 20'000);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(headless::Boxes().empty());
    return title;
  }
  std::vector<std::pair<std::string, std::string>> oldConfig_;
};

TEST_F(LanguageGame, ThePlayersLanguageChoosesStoryAndTitle) {
  struct Case {
    std::vector<std::string> preferred;
    Lines story, title;
  } cases[] = {
      {{}, Sjis({"はなし"}), kJapaneseTitle},  // the C locale
      {{"ja_JP.UTF-8"}, Sjis({"はなし"}), kJapaneseTitle},
      {{"en_US.UTF-8"}, {"A tale"}, kEnglishTitle},
      {{"de_DE.UTF-8"}, {"A tale"}, kEnglishTitle},  // only a language the game lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.preferred));
    EXPECT_EQ(Play(c.preferred), c.title);
    EXPECT_EQ(Typed(), c.story);
  }
}

TEST_F(LanguageGame, LOnTheTitlePageSwitchesAndIsRemembered) {
  EXPECT_EQ(Play({}, {kStart + 300}), kEnglishTitle);
  EXPECT_EQ(Typed(), (Lines{"A tale"}));
  EXPECT_NE(ReadFile(Path("config/quorvane/settings.ini")).find("language=en\n"),
            std::string::npos);
  // The next start keeps the choice over the system's Japanese; L again goes back.
  EXPECT_EQ(Play({"ja_JP.UTF-8"}), kEnglishTitle);
  EXPECT_EQ(Play({"ja_JP.UTF-8"}, {kStart + 300}), kJapaneseTitle);
  EXPECT_EQ(Typed(), Sjis({"はなし"}));
  // Twice goes round to where it began.
  EXPECT_EQ(Play({}, {kStart + 300, kStart + 600}), kJapaneseTitle);
}

// The story tool's play --lang: the language given wins over the system's and a
// remembered one.
TEST_F(LanguageGame, AnAuthorsPlayTakesTheLanguageItIsGiven) {
  PlayOptions options;
  options.language = "en";
  Restart();
  headless::SetPreferredLanguages({"ja_JP.UTF-8"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kClickAt + 20'000);
  EXPECT_EQ(RunAuthorPlay(options), 0);
  EXPECT_EQ(Typed(), (Lines{"A tale"}));
  EXPECT_EQ(RunAuthorPlay(PlayOptions{}), 0);  // a start without --lang pins nothing
  EXPECT_EQ(plat::CurrentLanguage(), "ja");
}

// A #FileGoto in an English script reads dat/en/ first and dat/ for what it lacks.
TEST_F(LanguageGame, AChainedScriptComesFromTheLanguageFolderFirst) {
  WriteScript(Path("dat/en/story.txt"), {"#PDown 0", "One", "#FileGoto part2.txt @go"});
  WriteScript(Path("dat/part2.txt"), {"@go", "二"});
  Play({"en"});
  EXPECT_EQ(Typed(), (Lines{"One", plat::Sjis("二")}));
  WriteScript(Path("dat/en/part2.txt"), {"@go", "Two"});
  Play({"en"});
  EXPECT_EQ(Typed(), (Lines{"One", "Two"}));
}

// The boxes of a loss and of a fault are in the player's language; Japanese as before.
TEST_F(LanguageGame, TheGamesOwnTextsAreInTheChosenLanguage) {
  WriteScript(Path("dat/en/story.txt"), {"#PDown 60", "On and on and on and on"});
  Story({"#PDown 60", "はなしはつづく"});
  struct Case {
    std::vector<std::string> preferred;
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
    std::string spectate;
  } cases[] = {
      {{}, {{"沈黙", "返す言葉を失った・・・"}, {"敗北", "ゲームオーバー"}}, "観戦モード"},
      {{"en"}, {{"Silence", "Lost for words..."}, {"Defeat", "Game over"}}, "Spectate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.preferred));
    Restart();
    headless::SetPreferredLanguages(c.preferred);
    headless::ClickAt(kClickAt, kMainX, kMainY);
    headless::CloseAt(kClickAt + 20'000);
    std::string spectate;
    Watch([&] {
      if (Form1) spectate = plat::ToUtf8(Form1->BtnTitle2->Caption());
    });
    EXPECT_EQ(RunProgram(), 0);
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const auto& box : headless::Boxes()) boxes.emplace_back(box.caption, box.text);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(spectate, c.spectate);
  }
  // A story file missing in both folders is named in the chosen language.
  fs::remove(Path("dat/en/story.txt"));
  fs::remove(Path("dat/story.txt"));
  Restart();
  headless::SetPreferredLanguages({"en"});
  EXPECT_EQ(RunProgram(), 1);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].text, "\"dat\\story.txt\" was not found. The game ends.");
}

}  // namespace
}  // namespace gametest
