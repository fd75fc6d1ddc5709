// Which language the game speaks: the player's languages as each system names them, the
// choice among the languages the game has, the remembered choice, and where a file of
// dat/ is read from in that language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "backend/LocaleEnvironment.h"
#include "backend/headless/Headless.h"
#include "platform/Files.h"
#include "platform/Language.h"
#include "platform/PlayerSettings.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(LocaleEnvironment, NamesLanguagesAsTheCLibraryDoesForMessages) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    Strings named;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, {}},  // nothing set: the C locale
      {nullptr, nullptr, nullptr, "en_US.UTF-8", {"en_US.UTF-8"}},
      {nullptr, nullptr, "de_DE.UTF-8", "en_US.UTF-8", {"de_DE.UTF-8"}},
      {nullptr, "fr_FR", "de_DE", "en_US", {"fr_FR"}},
      {nullptr, "", "", "ja_JP.UTF-8", {"ja_JP.UTF-8"}},  // empty counts as unset
      {"de:fr", nullptr, nullptr, "en_US.UTF-8", {"de", "fr", "en_US.UTF-8"}},
      {"::de::", nullptr, nullptr, "en_US", {"de", "en_US"}},
      // LANGUAGE means nothing in the C locale, however it is spelt.
      {"en", nullptr, nullptr, nullptr, {}},
      {"en", nullptr, nullptr, "C", {}},
      {"en", nullptr, nullptr, "POSIX", {}},
      {"en", nullptr, nullptr, "C.UTF-8", {}},
      {"en", "C.utf8", nullptr, "ja_JP.UTF-8", {}},  // LC_ALL wins, and is C
      {nullptr, nullptr, "C", "en_US", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
                 << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-"));
    EXPECT_EQ(backend::LanguagesFromLocaleEnvironment(c.language, c.lcAll, c.lcMessages, c.lang),
              c.named);
  }
}

TEST(Language, PrimaryLanguageOfATag) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "en"},         {"en-US", "en"},   {"en_GB.UTF-8", "en"}, {"EN-us", "en"},
      {"ja_JP.eucJP", "ja"}, {"de@euro", "de"}, {"fil-PH", "fil"},    {"zh-Hant-TW", "zh"},
      {"C", ""},            {"POSIX", ""},     {"C.UTF-8", ""},       {"", ""},
      {"e", ""},            {"engl", ""},      {"e1", ""},            {"../x", ""},
  };
  for (const auto& [tag, language] : cases) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(plat::LanguageOfTag(tag), language);
  }
}

TEST(Language, FirstPreferredTheGameHasElseEnglishElseJapanese) {
  const Strings both{"en", "ja"};
  struct Case {
    Strings preferred, available;
    const char* chosen;
  } cases[] = {
      {{}, both, "ja"},  // none named
      {{"C.UTF-8"}, both, "ja"},
      {{"en_US.UTF-8"}, both, "en"},
      {{"ja_JP.UTF-8"}, both, "ja"},
      {{"de_DE", "ja"}, both, "ja"},  // the first the game has, not the first named
      {{"de", "fr"}, both, "en"},     // only others: English
      {{"ja", "en"}, both, "ja"},
      {{"en-GB", "ja"}, both, "en"},
      {{"de"}, {"ja"}, "ja"},  // no English to fall back on
      {{"en"}, {"ja"}, "ja"},
      {{"fr", "de"}, {"de", "en", "ja"}, "de"},  // a third language is a folder, no code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.preferred) + " of " +
                 ::testing::PrintToString(c.available));
    EXPECT_EQ(plat::ChooseLanguage(c.preferred, c.available), c.chosen);
  }
}

TEST(Language, TheLKeyGoesRoundTheLanguages) {
  const Strings three{"de", "en", "ja"};
  EXPECT_EQ(plat::NextLanguage("ja", {"en", "ja"}), "en");
  EXPECT_EQ(plat::NextLanguage("en", {"en", "ja"}), "ja");
  EXPECT_EQ(plat::NextLanguage("ja", three), "de");
  EXPECT_EQ(plat::NextLanguage("de", three), "en");
  EXPECT_EQ(plat::NextLanguage("ja", {"ja"}), "ja");  // only Japanese: stays
  EXPECT_EQ(plat::NextLanguage("fr", three), "de");   // one the game no longer has
}

TEST(Language, TheSettingsRememberAChosenLanguage) {
  plat::PlayerSettings s{2, false, true, plat::Motion::System, "en"};
  plat::PlayerSettings read;
  std::string error;
  ASSERT_TRUE(plat::ParseSettings(plat::FormatSettings(s), read, error)) << error;
  EXPECT_EQ(read, s);
  // No choice writes no line, so a file from before stays as it was.
  EXPECT_EQ(plat::FormatSettings({2, false, true}).find("language"), std::string::npos);
  ASSERT_TRUE(plat::ParseSettings("language=\n", read, error)) << error;
  EXPECT_EQ(read.language, "");
  for (const char* bad : {"language=english", "language=EN", "language=e", "language=../x"}) {
    SCOPED_TRACE(bad);
    plat::PlayerSettings kept{5, true, false, plat::Motion::System, "ja"};
    EXPECT_FALSE(plat::ParseSettings(bad, kept, error));
    EXPECT_EQ(kept.language, "ja");
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A game folder with Japanese data and an English folder that lacks some of it.
class LanguageFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("dat/story.txt", "ja story");
    Write("dat/title.txt", "ja title");
    Write("dat/iisugi.bmp", "ja label");
    Write("dat/en/title.txt", "en title");
    Write("dat/en/story.txt", "en story");
    fs::create_directories("dat/en/iisugi.bmp");  // a folder is not the file
    fs::create_directories("dat/music");          // not a language
    fs::create_directories("dat/EN");             // a language is written in lower case
    Write("dat/fr", "a file, not a folder");
    headless::Reset();
  }
  void TearDown() override {
    plat::SetLanguage("ja");
    headless::Reset();
  }
  static std::string Read(const std::string& gamePath) {
    std::string bytes;
    EXPECT_EQ(plat::ReadRegularFile(plat::NativePath(gamePath), 100, bytes), 0) << gamePath;
    return bytes;
  }
  TempDir temp_;
};

TEST_F(LanguageFolders, TheGameHasJapaneseAndEachLanguageFolder) {
  EXPECT_EQ(plat::AvailableLanguages(), (Strings{"en", "ja"}));
  Write("dat/de/story.txt", "de story");
  EXPECT_EQ(plat::AvailableLanguages(), (Strings{"de", "en", "ja"}));
}

TEST_F(LanguageFolders, AFileMissingInTheLanguageIsTakenFromDat) {
  EXPECT_EQ(Read("dat\\title.txt"), "ja title");  // Japanese: dat/ itself
  plat::SetLanguage("en");
  EXPECT_EQ(Read("dat\\title.txt"), "en title");
  EXPECT_EQ(Read("dat\\story.txt"), "en story");
  EXPECT_EQ(Read("dat\\iisugi.bmp"), "ja label");  // dat/en/iisugi.bmp is a folder
  EXPECT_TRUE(plat::FileExists("dat\\iisugi.bmp"));
  EXPECT_FALSE(plat::FileExists("dat\\nowhere.txt"));
  EXPECT_EQ(plat::NativePath("flag.txt"), "flag.txt");  // only dat/ has languages
  plat::SetLanguage("de");  // a language without a folder reads dat/
  EXPECT_EQ(Read("dat\\title.txt"), "ja title");
}

TEST_F(LanguageFolders, ARememberedChoiceWinsWhenTheGameHasIt) {
  struct Case {
    const char* remembered;
    Strings preferred;
    const char* chosen;
  } cases[] = {
      {"", {}, "ja"},
      {"", {"en_US.UTF-8"}, "en"},
      {"", {"de_DE.UTF-8"}, "en"},
      {"ja", {"en_US.UTF-8"}, "ja"},
      {"en", {}, "en"},
      {"fr", {"ja_JP.UTF-8"}, "ja"},  // not in dat/: a warning, then the system decides
      {"fr", {}, "ja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered + (" " + ::testing::PrintToString(c.preferred)));
    headless::SetPreferredLanguages(c.preferred);
    plat::ChooseStartLanguage(c.remembered);
    EXPECT_EQ(plat::CurrentLanguage(), c.chosen);
  }
}

}  // namespace
