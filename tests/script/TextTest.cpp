// The line reader, the scrambling, SplitString and the line-level functions of MyScript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "backend/headless/Headless.h"
#include "platform/Errors.h"
#include "script/MyCommands.h"
#include "script/MyCrypt.h"
#include "script/MyScript.h"
#include "script/MyString.h"
#include "script/MyTextIO.h"

using Lines = std::vector<std::string>;

namespace {

// Shift-JIS bytes of texts the system shows, spelled out so a wrong conversion shows.
const std::string RangeErrorText = "\x94\xCD\x88\xCD\x83`\x83" "F\x83" "b\x83N\x83G\x83\x89\x81[";
// The two-byte blank that the tokenizer and SplitString treat as a separator.
const std::string FullWidthSpace = "\x81\x40";

// The texts are compared byte for byte; IOError appends its code in parentheses.
TEST(ErrorTexts, AreTheSystemsShiftJisBytes) {
  EXPECT_EQ(plat::RangeError().Text(), RangeErrorText);
  EXPECT_EQ(plat::IOError(2).Text(), "I/O \x83G\x83\x89\x81[ (2)");
}

// The cases flip the low four bits of bytes from 0x20 up, so 0x61 becomes 0x6E and 0x20 becomes
// 0x2F.
TEST(Descramble, FlipsTheLowBitsOfBytesFrom0x20AndKeepsControlBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc", "\x6E\x6D\x6C"},
      {std::string("\x00\x09\x0A\x0D\x1A\x1F", 6), std::string("\x00\x09\x0A\x0D\x1A\x1F", 6)},
      {" /", "/ "},
      {"\x7F\xFF", "\x70\xF0"},
      {FullWidthSpace, "\x8E\x4F"},
      {"", ""},
  };
  // Each case is checked in both directions, so Descramble must be its own inverse.
  for (const auto& c : cases) {
    EXPECT_EQ(Descramble(c.in), c.out);
    EXPECT_EQ(Descramble(c.out), c.in);
  }
  // Over all 256 bytes, the length must be kept, no byte may cross the 0x20 boundary in either
  // direction, and a second pass must restore the input.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string once = Descramble(all);
  ASSERT_EQ(once.size(), 256u);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(static_cast<unsigned char>(once[b]) >= 0x20, b >= 0x20) << b;
  EXPECT_EQ(Descramble(once), all);
}

// The result is the number of pieces, and every entry past it must be emptied; the array is
// prefilled with "old" to show that.
TEST(SplitString, CutsAtEveryDelimiterIncludingEmptyPieces) {
  struct Case {
    std::string text, delimiter;
    Lines pieces;
  } cases[] = {
      {"a b", " ", {"a", "b"}},
      {"", " ", {""}},
      {"a ", " ", {"a", ""}},
      {"// note", "//", {"", " note"}},
      {"abc/", "//", {"abc"}},  // the last "/" is eaten by the appended delimiter
      {"x//y/", "//", {"x", "y"}},
      {"a///b", "//", {"a", "/b"}},
      {"text // note", "//", {"text ", " note"}},
      // 0x81 0x40 is a full-width space, but 0x88 0x81 is a character and the 0x40
      // after it stands alone: no match there.
      {"\x88\x81\x40" "z", FullWidthSpace, {"\x88\x81\x40" "z"}},
      {"a\x81\x40" "b", FullWidthSpace, {"a", "b"}},
  };
  for (const auto& c : cases) {
    TokenArray pieces;
    pieces.fill("old");
    // With 15 as the last argument, entries 0 to 15 are usable, so sixteen pieces fit, as the
    // range test below shows.
    int count = SplitString(c.text, c.delimiter, pieces.data(), 15);
    ASSERT_EQ(count, static_cast<int>(c.pieces.size())) << c.text;
    for (size_t i = 0; i < pieces.size(); ++i)
      EXPECT_EQ(pieces[i], i < c.pieces.size() ? c.pieces[i] : "") << c.text << " piece " << i;
  }
}

// An empty delimiter returns zero and leaves even the first entry untouched.
TEST(SplitString, EmptyDelimiterTouchesNothing) {
  TokenArray pieces;
  pieces.fill("old");
  EXPECT_EQ(SplitString("a b", "", pieces.data(), 15), 0);
  EXPECT_EQ(pieces[0], "old");
}

// Seventeen pieces throw RangeError, but only after the first sixteen have been written.
TEST(SplitString, SeventeenthPieceIsARangeErrorAfterSixteenAreStored) {
  TokenArray pieces;
  std::string text = "w0";
  for (int i = 1; i < 17; ++i) text += "//w" + std::to_string(i);
  try {
    SplitString(text, "//", pieces.data(), 15);
    FAIL() << "no range error";
  } catch (const plat::RangeError& e) {
    EXPECT_EQ(e.Text(), RangeErrorText);
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pieces[i], "w" + std::to_string(i));
  // Sixteen pieces still fit.
  text.resize(text.rfind("//"));
  EXPECT_EQ(SplitString(text, "//", pieces.data(), 15), 16);
}

// Tabs, spaces and the two-byte blank all separate words, runs of them count as one gap, and an
// empty or all-blank line yields one empty token.
TEST(TokenizeLine, BlanksOfEveryKindSeparateWordsAndEndsAreTrimmed) {
  struct Case {
    std::string line;
    Lines words;
  } cases[] = {
      {FullWidthSpace + "#Goto\t\t@a  ", {"#Goto", "@a"}},
      {"", {""}},
      {" \t" + FullWidthSpace, {""}},
      {"#A", {"#A"}},
      {"a" + FullWidthSpace + FullWidthSpace + "\t b", {"a", "b"}},
      // Trail byte 0x81 followed by "@": one character and an "@", not a full-width space.
      {"\x88\x81@x y", {"\x88\x81@x", "y"}},
      // Control bytes other than the tab stay inside a word but are trimmed at the ends.
      {"\x01" "a\x02" "b\x1F", {"a\x02" "b"}},
      {std::string("a\0b", 3), {std::string("a\0b", 3)}},
      // A stray lead byte takes the space after it as its trail byte.
      {"a\x8D  b", {"a\x8D ", "b"}},
      {"   \x8D     x", {"\x8D ", "x"}},
  };
  for (const auto& c : cases) {
    TokenArray tokens;
    tokens.fill("old");
    TokenizeLine(c.line, tokens);
    for (size_t i = 0; i < tokens.size(); ++i)
      EXPECT_EQ(tokens[i], i < c.words.size() ? c.words[i] : "") << c.line << " token " << i;
  }
}

// As with SplitString, the seventeenth word raises RangeError after sixteen are stored.
TEST(TokenizeLine, SeventeenWordsRaiseTheRangeErrorWithSixteenStored) {
  std::string line;
  for (int i = 0; i < 17; ++i) line += "w" + std::to_string(i) + " ";
  TokenArray tokens;
  EXPECT_THROW(TokenizeLine(line, tokens), plat::RangeError);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tokens[i], "w" + std::to_string(i));
  line.resize(line.rfind("w16"));
  EXPECT_NO_THROW(TokenizeLine(line, tokens));
  TokenArray viaCommand;
  // FindCommand tokenizes the line first, so it raises the same error for a seventeen-word line.
  EXPECT_THROW(FindCommand(line + " w16", viaCommand), plat::RangeError);
}

// Positions are one-based; position 0 and positions past the end give false, and an "@" that is
// the second byte of a two-byte character is no label.
TEST(IsLabel, OnlyASingleByteAtSignCounts) {
  struct Case {
    std::string text;
    int position;
    bool label;
  } cases[] = {
      {"@start", 1, true},  {"", 1, false},          {"\x81\x97x", 1, false},
      {"a@", 2, true},      {"\x88@", 2, false},     {"@", 0, false},
      {"@", 2, false},      {"x@", 1, false},        {"\x88\x81@", 3, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsLabel(c.text, c.position), c.label) << c.text << " at " << c.position;
}

// Only a whole first word matches, so "#Ending" and a later "#End" do not; a match returns the
// command's own spelling.
TEST(FindCommand, ComparesTheFirstWordWithoutRegardToAsciiCase) {
  struct Case {
    std::string line;
    const char* command;  // nullptr: no command
  } cases[] = {
      {"#end", "#End"},
      {"#End extra words", "#End"},
      {"  #GOTO\t@x", "#Goto"},
      {"#filegoto part2.txt @x", "#FileGoto"},
      {"#Ending", nullptr},
      {"\x81\x94\x82" "d\x82\x8E\x82\x84", nullptr},  // full-width "#End"
      {"", nullptr},
      {"x #End", nullptr},
  };
  for (const auto& c : cases) {
    TokenArray tokens;
    const CommandWord* found = FindCommand(c.line, tokens);
    EXPECT_STREQ(found ? found->word : nullptr, c.command) << c.line;
  }
  // The tokens are left filled even when no command matches.
  TokenArray tokens;
  EXPECT_EQ(FindCommand("#Foo bar baz", tokens), nullptr);
  EXPECT_EQ(tokens[1], "bar");  // the tokens stay whether or not a command matched
  EXPECT_EQ(tokens[2], "baz");
}

class LineReader : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  TempDir dir;
};

// Each case appends to a list that already holds "kept"; CR bytes are dropped, LF ends a line, and
// a Ctrl-Z at a line's start ends the file.
TEST_F(LineReader, SplitsBytesByTheLineRules) {
  const std::string block(127, 'x');
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\rb\n", {"ab"}},
      {"a\r", {"a"}},
      {"a\n\x1A\n", {"a"}},
      {"a\n\x1A" "b\nc\n", {"a"}},
      {"\x1A", {}},
      {"", {}},
      {"\n", {""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      // A Ctrl-Z inside a line is an ordinary byte, wherever it falls in the file.
      {"a\x1A" "b\n", {"a\x1A" "b"}},
      {"a\n\r\x1A\n", {"a", "\x1A"}},
      {block + "\n" + "\x1A" "tail\n", {block}},
      {"x" + block + "\x1A" + block + "\nnext", {"x" + block + "\x1A" + block, "next"}},
  };
  for (const auto& c : cases) {
    PutFile("t.txt", c.bytes);
    Lines lines{"kept"};
    EXPECT_EQ(ReadTextFile("t.txt", 1 << 20, lines), 0);
    Lines expected{"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << testing::PrintToString(c.bytes);
  }
}

// A missing file, a folder and an unreadable file all give a nonzero result and append nothing,
// not even a partial line.
TEST_F(LineReader, MissingFolderOrUnreadableFileGivesFalseAndKeepsTheList) {
  std::filesystem::create_directory("folder");
  for (const std::string path : {"missing.txt", "folder", "/proc/self/mem"}) {
    Lines lines{"kept"};
    EXPECT_NE(ReadTextFile(path, 1 << 20, lines), 0) << path;
    EXPECT_EQ(lines, Lines{"kept"}) << path;
  }
}

// A backslash path given to ReadTextFile reads the file written at the matching slash path.
TEST_F(LineReader, GamePathsUseBackslashes) {
  PutFile("dat/t.txt", "one\r\ntwo\r\n");
  Lines lines;
  EXPECT_EQ(ReadTextFile("dat\\t.txt", 1 << 20, lines), 0);
  EXPECT_EQ(lines, (Lines{"one", "two"}));
}

}  // namespace
