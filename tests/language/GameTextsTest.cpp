// The game's own texts: a language's catalogue is its table, a text it lacks stays
// Japanese, and the arguments go where each language's sentence puts them, in Shift-JIS,
// with the Japanese texts exactly as they were built before there was a table.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/GameTexts.h"
#include "platform/Language.h"
#include "platform/Text.h"

namespace {

class GameTexts : public ::testing::Test {
 protected:
  void TearDown() override { plat::SetLanguage("ja"); }
};

TEST_F(GameTexts, JapaneseIsTheTemplateWithItsArguments) {
  using plat::Sjis;
  // 表 is 0x95 0x5C and ボ ends in 0x7B, '{': only whole characters are ever matched.
  const std::string path = Sjis("dat\\表ボ{1}.txt");
  EXPECT_EQ(plat::GameText("『{0}』を読み込めません（{1}）", {path, Sjis("ファイルがありません")}),
            Sjis("『") + path + Sjis("』を読み込めません（") + Sjis("ファイルがありません") + Sjis("）"));
  EXPECT_EQ(plat::GameText("『{0}』{1} 行目: {2}", {path, "12", "x"}),
            Sjis("『") + path + Sjis("』") + "12" + Sjis(" 行目") + ": x");
  // A brace that is no argument of this call stays as written.
  EXPECT_EQ(plat::GameText("{0}{x}{1}{}{9}", {"a"}), "a{x}{1}{}{9}");
  EXPECT_EQ(plat::GameText("沈黙"), Sjis("沈黙"));
}

TEST_F(GameTexts, EnglishTakesItsCatalogueAndKeepsJapaneseForWhatItLacks) {
  plat::SetLanguage("en");
  EXPECT_EQ(plat::GameText("観戦モード"), "Spectate");
  EXPECT_EQ(plat::GameText("『{0}』{1} 行目: {2}", {"dat\\a.txt", "3", "bad"}),
            "\"dat\\a.txt\" line 3: bad");
  EXPECT_EQ(plat::GameText("まだ訳のない文"), plat::Sjis("まだ訳のない文"));
  plat::SetLanguage("de");  // a folder without a catalogue: Japanese texts
  EXPECT_EQ(plat::GameText("観戦モード"), plat::Sjis("観戦モード"));
}

// Reads msgid/msgstr pairs of one-line strings, unescaped; enough for po/en.po.
std::vector<std::pair<std::string, std::string>> CatalogueEntries(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::pair<std::string, std::string>> entries;
  std::string line, msgid;
  const std::regex field(R"re(^(msgid|msgstr) "(.*)"$)re");
  for (std::smatch m; std::getline(in, line);) {
    if (!std::regex_match(line, m, field)) continue;
    const std::string quoted = m.str(2);
    std::string text;
    for (size_t i = 0; i < quoted.size(); ++i) {
      char c = quoted[i];
      if (c == '\\' && i + 1 < quoted.size()) c = quoted[++i] == 'n' ? '\n' : quoted[i];
      text += c;
    }
    if (m[1] == "msgid")
      msgid = text;
    else if (!msgid.empty())
      entries.emplace_back(msgid, text);
  }
  return entries;
}

std::multiset<std::string> Arguments(const std::string& text) {
  std::multiset<std::string> found;
  const std::regex argument(R"(\{[0-9]\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), argument);
       it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

TEST_F(GameTexts, EveryEnglishEntryIsInTheTableWithTheSameArguments) {
  const auto entries = CatalogueEntries(QV_SOURCE_DIR "/po/en.po");
  ASSERT_GT(entries.size(), 30u);
  for (const auto& [japanese, english] : entries) {
    SCOPED_TRACE(japanese);
    EXPECT_EQ(plat::Translated(japanese, "en"), english);
    EXPECT_EQ(Arguments(english), Arguments(japanese));
  }
}

}  // namespace
