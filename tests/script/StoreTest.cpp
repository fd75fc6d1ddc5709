// The script store: loading a script file, handing out its lines, jumping to labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "backend/headless/Headless.h"
#include "platform/Text.h"
#include "platform/Errors.h"
#include "platform/Toolkit.h"
#include "script/MyCrypt.h"
#include "script/MyScript.h"

using Lines = std::vector<std::string>;

namespace {

const std::string RangeErrorText = "\x94\xCD\x88\xCD\x83`\x83" "F\x83" "b\x83N\x83G\x83\x89\x81[";

// A script file as the game ships it: plain lines joined by CR LF and scrambled.
void PutScript(const std::string& path, const Lines& plain) {
  std::string text;
  for (const auto& line : plain) text += line + "\r\n";
  PutFile(path, Descramble(text));
}

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    plat::ApplicationInitialize();
    MyScriptInit();
  }
  // Whether the termination request has been made: it takes effect when pumped.
  static bool TerminationRequested() {
    plat::ProcessMessages();
    return plat::ApplicationTerminated();
  }
  TempDir dir;
};

TEST_F(Store, BeforeAnyLoadTheStoreIsAtItsEnd) {
  EXPECT_TRUE(AtScriptEnd());
  EXPECT_EQ(NextLine(), "#End");
  EXPECT_EQ(ScriptPos, 0);
}

// What a load stores: the file's lines as the game reads them, and the end appended.
TEST_F(Store, ALoadStoresTheLinesAsTheGameReadsThemAndAppendsTheEnd) {
  auto scrambled = [](const Lines& plain) {
    std::string text;
    for (const auto& line : plain) text += line + "\r\n";
    return Descramble(text);
  };
  const std::string first(128, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    bool scrambled;
    Lines stored;
  } cases[] = {
      {"an empty file", "", true, {"#End"}},
      {"comments dropped, labels as their word",
       scrambled({
           "// note",
           "text // note",
           "\x81\x40@start extra words  // begin",
           "\x81\x97x at sign",  // full-width "@": an ordinary line
           "  keep  blanks\t",
           "",
           "#Goto @start // back",
           "a // b // c",
           "@",
       }),
       true,
       {"", "text ", "@start", "\x81\x97x at sign", "  keep  blanks\t", "", "#Goto @start ",
        "a ", "@", "#End"}},
      {"unscrambled, as read", "hello\r\nworld", false, {"hello", "world", "#End"}},
      // The Ctrl-Z is the 129th byte of the file: the start of a second 128-byte block.
      {"a Ctrl-Z inside a line kept wherever it falls",
       first + "\x1A" "b\r\nlast\r\n\x1A" "gone\r\n", false,
       {first + "\x1A" "b", "last", "#End"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFile("dat/s.txt", c.bytes);
    ASSERT_TRUE(LoadScript("dat\\s.txt", c.scrambled));
    EXPECT_EQ(ScriptLines, c.stored);
    EXPECT_EQ(ScriptSize, static_cast<int>(c.stored.size()));
    EXPECT_EQ(ScriptPos, 0);
    EXPECT_EQ(ScriptName, "dat\\s.txt");
  }
}

// The appended end is handed out once, and then again and again without moving on.
TEST_F(Store, TheEndIsHandedOutForeverOnceReached) {
  PutFile("dat/s.txt", "");
  ASSERT_TRUE(LoadScript("dat\\s.txt", true));
  EXPECT_FALSE(AtScriptEnd());
  EXPECT_EQ(NextLine(), "#End");
  EXPECT_TRUE(AtScriptEnd());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NextLine(), "#End");
  EXPECT_EQ(ScriptPos, 1);
}

TEST_F(Store, NineThousandNineHundredNinetyNineLinesFitAndOneMoreIsARangeError) {
  Lines plain(ScriptMaxFileLines, "line");
  PutScript("dat/full.txt", plain);
  ASSERT_TRUE(LoadScript("dat\\full.txt", true));
  EXPECT_EQ(ScriptSize, ScriptCapacity);
  EXPECT_EQ(ScriptLines.back(), "#End");

  plain.push_back("one too many");
  PutScript("dat/over.txt", plain);
  try {
    LoadScript("dat\\over.txt", true);
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.File(), "dat\\over.txt");
    EXPECT_EQ(e.Line(), 10000);
    EXPECT_EQ(e.Reason(), RangeErrorText);
    // 『dat\over.txt』10000 行目: 範囲チェックエラー
    EXPECT_EQ(e.Text(), "\x81wdat\\over.txt\x81x10000 \x8Ds\x96\xDA: " + RangeErrorText);
  }
}

TEST_F(Store, LineErrorsNameTheFileAndTheOneBasedLine) {
  std::string seventeen, sixteenComments = "x";
  for (int i = 0; i < 17; ++i) seventeen += "w ";
  for (int i = 0; i < 16; ++i) sixteenComments += "//c";
  struct Case {
    Lines plain;
    int line;
  } cases[] = {
      {{"ok", "ok", seventeen}, 3},
      {{sixteenComments}, 1},
      {{"", seventeen + "// the words before the comment count"}, 2},
  };
  for (const auto& c : cases) {
    PutScript("dat/bad.txt", c.plain);
    try {
      LoadScript("dat\\bad.txt", true);
      ADD_FAILURE() << "no error for line " << c.line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.File(), "dat\\bad.txt");
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Reason(), RangeErrorText);
    }
  }
  // Sixteen words and fifteen "//" are still fine.
  std::string sixteen = seventeen.substr(2);
  PutScript("dat/ok.txt", {sixteen, sixteenComments.substr(3)});
  EXPECT_TRUE(LoadScript("dat\\ok.txt", true));
}

TEST_F(Store, FailedLoadLeavesTheCurrentScriptExactlyAsItWas) {
  PutScript("dat/a.txt", {"a1", "a2", "a3"});
  ASSERT_TRUE(LoadScript("dat\\a.txt", true));
  NextLine();
  NextLine();
  const Lines before = ScriptLines;

  Lines broken{"b1", "b2", "b3", ""};
  for (int i = 0; i < 20; ++i) broken.back() += "w ";
  PutScript("dat/b.txt", broken);
  EXPECT_THROW(LoadScript("dat\\b.txt", true), ScriptError);
  // A file that exists but cannot be read fails the same way, as an I/O error.
  EXPECT_THROW(
      {
        try {
          LoadScript("/proc/self/mem", false);
        } catch (const ScriptError& e) {
          EXPECT_EQ(e.Line(), 0);
          EXPECT_EQ(e.Reason(), "I/O \x83G\x83\x89\x81[ (5)");
          throw;
        }
      },
      ScriptError);

  EXPECT_EQ(ScriptLines, before);
  EXPECT_EQ(ScriptPos, 2);
  EXPECT_EQ(ScriptSize, 4);
  EXPECT_EQ(ScriptName, "dat\\a.txt");
  EXPECT_EQ(NextLine(), "a3");
}

TEST_F(Store, MissingFileShowsItsBoxRequestsTerminationAndChangesNothing) {
  PutScript("dat/a.txt", {"a1"});
  ASSERT_TRUE(LoadScript("dat\\a.txt", true));
  std::filesystem::create_directories("dat/folder.txt");
  for (const std::string path : {"dat\\story.txt", "dat\\folder.txt", "dat\\"}) {
    headless::Reset();
    plat::ApplicationInitialize();
    EXPECT_FALSE(LoadScript(path, true)) << path;
    ASSERT_EQ(headless::Boxes().size(), 1u) << path;
    EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
    // 『path』が見つかりません。終了します。
    EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text),
              "\x81w" + path +
                  "\x81x\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
                  "B\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81"
                  "B");
    EXPECT_TRUE(TerminationRequested()) << path;
    EXPECT_EQ(ScriptLines, (Lines{"a1", "#End"}));
    EXPECT_EQ(ScriptPos, 0);
  }
}

// A "#FileGoto" name stays inside dat/. The second byte of 表 (0x95 0x5C) is no separator,
// so "表.." is a name of its own and not a way up.
TEST(ScriptNames, NamesThatLeaveDatAreRefused) {
  using F = ScriptNameFault;
  const std::pair<std::string, F> cases[] = {
      {"part2.txt", F::None},
      {"sub\\part2.txt", F::None},
      {"sub/part2.txt", F::None},
      {"a..b.txt", F::None},
      {".\\part2.txt", F::None},
      {"\x95\x5C..\\x.txt", F::None},
      {"..\\..\\etc\\passwd", F::ParentFolder},
      {"sub/../../x.txt", F::ParentFolder},
      {"sub\\..", F::ParentFolder},
      {"...\\x.txt", F::ParentFolder},
      {"/etc/passwd", F::Absolute},
      {"\\\\server\\share\\x.txt", F::Absolute},
      {"C:\\x.txt", F::Drive},
      {"c:x.txt", F::Drive},
      {"x.txt:stream", F::Drive},
      {std::string("part9.txt\0zzz", 13), F::ControlByte},
      {"a\x01.txt", F::ControlByte},
      {"a\x7F.txt", F::ControlByte},
  };
  for (const auto& [name, fault] : cases)
    EXPECT_EQ(FaultOfScriptName(name), fault) << testing::PrintToString(name);
}

TEST_F(Store, JumpSearchesAfterTheCursorThenFromTheTop) {
  //                    0    1    2     3    4    5    6    7    8     9
  PutScript("dat/j.txt", {"a", "b", "@x", "c", "d", "e", "f", "g", "@x", "@start"});
  ASSERT_TRUE(LoadScript("dat\\j.txt", true));
  struct Case {
    int32_t pos;
    std::string label;
    int32_t after;
  } cases[] = {
      {5, "@x", 8},  {9, "@x", 2},           {8, "@x", 2},  {2, "@x", 8},
      {0, "@x", 2},  {9, "@start", 9},       // the only match is the cursor's own line
      {3, "@Start", 3},                      // case matters
      {4, "@none", 4},  {4, "c", 3},         // any stored line can match
      {7, "#End", 10},  {10, "@x", 2},
  };
  for (const auto& c : cases) {
    ScriptPos = c.pos;
    JumpToLabel(c.label);
    EXPECT_EQ(ScriptPos, c.after) << c.label << " from " << c.pos;
  }
  ScriptPos = 9;
  JumpToLabel("@x");
  EXPECT_EQ(NextLine(), "@x");  // the label line itself comes next
  EXPECT_EQ(ScriptPos, 3);
}

}  // namespace
