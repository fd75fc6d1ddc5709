// StoryStep and InitStory: the story language, and how a step survives a broken script.
#include <cctype>
#include <filesystem>

#include "StoryFixture.h"
#include "script/MyCommands.h"

namespace {

using O = StoryTest::Outcome;

// The Shift-JIS text the box is expected to show after the file name and line number when a line
// of seventeen "w " is refused.
const std::string RangeErrorText = "\x94\xCD\x88\xCD\x83`\x83" "F\x83" "b\x83N\x83G\x83\x89\x81[";

// A script with the outcome each successive step must give.
struct Walk {
  const char* name;
  Lines script;
  std::vector<O> steps;
};

TEST_F(StoryTest, StepsHandOutMessagesByTheLanguageRules) {
  // Only the first step of a fresh story reports newPage, from the flag InitStory sets, unless an
  // empty or comment line comes before a later message. A #Goto with a trailing comment is still
  // obeyed, and a label that is not found, including one that differs only in case, lets reading
  // go on below the jump.
  const Walk walks[] = {
      {"first message keeps the fresh page", {"Hello"}, {{"Hello", false, true}}},
      {"empty and comment lines start a page", {"one", "", "// note", "", "two"},
       {{"one", false, true}, {"two", false, true}}},
      {"#End in the middle ends a step with nothing", {"one", "#end", "two"},
       {{"one", false, true}, {"", false, false}, {"two", false, false}}},
      {"the appended #End ends the last step", {"one"},
       {{"one", false, true}, {"", false, false}}},
      {"#Stop halts and the next step reads on", {"one", "#Stop", "two"},
       {{"one", false, true}, {"", true, false}, {"two", false, false}}},
      {"unknown commands are messages", {"#Foo bar"}, {{"#Foo bar", false, true}}},
      {"messages keep their blanks", {"　 全角で始まる\t行 "},
       {{"　 全角で始まる\t行 ", false, true}}},
      {"labels are passed over", {"@a", "one"}, {{"one", false, true}}},
      {"missing label reads on after the jump", {"#Goto @x", "one"}, {{"one", false, true}}},
      {"#Goto without a label does nothing", {"#Goto", "one"}, {{"one", false, true}}},
      {"jump wraps around to an earlier label",
       {"one", "@x", "two", "#Goto @x // again", "never"},
       {{"one", false, true}, {"two", false, false}, {"two", false, false}}},
      {"label case matters", {"@start", "#Goto @Start", "one"}, {{"one", false, true}}},
      {"jump skips forward", {"#goto @b", "skipped", "@b", "one"}, {{"one", false, true}}},
  };
  // SetUp and TearDown are called by hand so each walk starts from a fresh state.
  for (const auto& w : walks) {
    SetUp();
    StartStory(w.script);
    for (size_t i = 0; i < w.steps.size(); ++i)
      EXPECT_EQ(Step(), w.steps[i]) << w.name << ", step " << i + 1;
    // An empty box list shows that no walk hit an error.
    EXPECT_TRUE(headless::Boxes().empty()) << w.name;
    TearDown();
  }
}

TEST_F(StoryTest, SpeakerAndDrainChangeInsideTheStep) {
  // #T sets Speaker to 1 and #A back to 0. #PDown sets DrainRate, and both take effect in the same
  // step that hands out the next message.
  StartStory({"#T こんにちは", "#PDown 3", "", "Hello", "#A", "#PDown -2", "Bye"});
  EXPECT_EQ(Step(), (O{"Hello", false, true}));
  EXPECT_EQ(Speaker, 1);
  EXPECT_EQ(DrainRate, 3);
  EXPECT_EQ(Step(), (O{"Bye", false, false}));
  EXPECT_EQ(Speaker, 0);
  EXPECT_EQ(DrainRate, -2);
}

// The two steps give "one" and then the empty step of the appended #End, so only the third finds
// the script exhausted.
TEST_F(StoryTest, ExhaustedScriptRequestsTerminationAndChangesNothingElse) {
  StartStory({"one"});
  Step();
  Step();
  EXPECT_FALSE(TerminationRequested());
  // The flags are preset so the test can see the exhausted step leave them as they were.
  NewPageFlag = true;
  HaltFlag = true;
  StoryStep();
  EXPECT_TRUE(TerminationRequested());
  EXPECT_TRUE(PendingMessage.empty());
  EXPECT_TRUE(NewPageFlag);
  EXPECT_TRUE(HaltFlag);
}

// InitStory must clear the message, shown line, row and halt flag, set a fresh page, and read from
// the first line again.
TEST_F(StoryTest, InitStoryResetsTheStateAndStartsAfresh) {
  StartStory({"one", "two"});
  Step();
  PendingMessage = "x";
  ShownLine = "y";
  LineRow = 3;
  HaltFlag = true;
  InitStory();
  EXPECT_TRUE(PendingMessage.empty());
  EXPECT_TRUE(ShownLine.empty());
  EXPECT_EQ(LineRow, 0);
  EXPECT_FALSE(HaltFlag);
  EXPECT_TRUE(NewPageFlag);
  EXPECT_EQ(Step(), (O{"one", false, true}));
}

TEST_F(StoryTest, MissingStoryShowsItsBoxAndTheFirstStepEndsTheProgram) {
  // No dat/story.txt was written, so InitStory shows the box at once and the first step only ends
  // the program.
  InitStory();
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
  EXPECT_EQ(headless::Boxes()[0].text,
            "『dat\\story.txt』が見つかりません。終了します。");
  EXPECT_TRUE(NewPageFlag);
  StoryStep();
  EXPECT_TRUE(TerminationRequested());
}

TEST_F(StoryTest, BrokenStoryNamesTheLineAndEndsTheProgram) {
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "w ";
  StartStory({"one", seventeen});
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text), "\x81wdat\\story.txt\x81x2 \x8Ds\x96\xDA: " + RangeErrorText);
  EXPECT_TRUE(TerminationRequested());
}

// The command word is matched in any case. A label that is found moves reading there. A missing
// label, no label at all, or a second word without @ starts the new script from its first line.
TEST_F(StoryTest, FileGotoLoadsTheScriptAndJumpsToItsLabel) {
  PutScript("dat/part2.txt", {"first", "@mid", "middle"});
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"#FileGoto part2.txt @mid", "middle"},
      {"#FileGoto part2.txt", "first"},
      {"#filegoto part2.txt @nowhere", "first"},
      {"#FileGoto part2.txt first", "first"},
  };
  for (const auto& c : cases) {
    SetUp();
    PutScript("dat/part2.txt", {"first", "@mid", "middle"});
    StartStory({c.line, "never"});
    EXPECT_EQ(Step().message, c.message) << c.line;
    // ScriptName uses a backslash, though the file was written with '/'.
    EXPECT_EQ(ScriptName, "dat\\part2.txt");
    EXPECT_TRUE(headless::Boxes().empty());
    TearDown();
  }
}

TEST_F(StoryTest, FileGotoToAMissingFileShowsItsBoxAndHaltsTheStory) {
  for (const std::string line : {"#FileGoto missing.txt @a", "#FileGoto"}) {
    SetUp();
    StartStory({"@a", line, "never"});
    // The step halts with nothing, and newPage is still set from InitStory. An empty name makes
    // the box show just "dat\\".
    EXPECT_EQ(Step(), (O{"", true, true})) << line;
    ASSERT_EQ(headless::Boxes().size(), 1u) << line;
    EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
    const std::string name = line == "#FileGoto" ? "dat\\" : "dat\\missing.txt";
    EXPECT_EQ(headless::Boxes()[0].text,
              "『" + name + "』が見つかりません。終了します。");
    EXPECT_TRUE(TerminationRequested());
    // The current script stays the old one when the target cannot be opened.
    EXPECT_EQ(ScriptName, "dat\\story.txt");
    TearDown();
  }
}

// The broken target is refused after "one" has been handed out, so the failing step halts without
// a fresh page.
TEST_F(StoryTest, BrokenFileGotoScriptIsShownHaltsTheStoryAndEndsTheProgramAsAFailure) {
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "w ";
  PutScript("dat/part2.txt", {"p1", "p2", seventeen});
  StartStory({"one", "#FileGoto part2.txt", "two"});
  EXPECT_EQ(Step().message, "one");
  EXPECT_EQ(Step(), (O{"", true, false}));
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
  // 『dat\part2.txt』3 行目: 範囲チェックエラー
  EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text), "\x81wdat\\part2.txt\x81x3 \x8Ds\x96\xDA: " + RangeErrorText);
  EXPECT_EQ(ScriptName, "dat\\story.txt");
  EXPECT_TRUE(TerminationRequested());
  // An exit code of 1 marks this end as a failure.
  EXPECT_EQ(plat::ExitCode(), 1);
}

// A name whose second byte is a backslash (表 is 0x95 0x5C), stored under its UTF-8 name.
TEST_F(StoryTest, FileGotoFindsAScriptWithAJapaneseName) {
  // The file is written under its UTF-8 path with '/', while ScriptName must hold the Shift-JIS
  // bytes with a backslash separator.
  PutScript("dat/表紙.txt", {"first", "@a", "表紙です"});
  StartStory({"#FileGoto 表紙.txt @a"});
  EXPECT_EQ(Step().message, "表紙です");
  EXPECT_EQ(ScriptName, plat::Sjis("dat\\表紙.txt"));
  EXPECT_TRUE(headless::Boxes().empty());
}

// Every word of the command table, in any case, is obeyed as a command and never typed;
// the table says which of them end the step. A word that only begins like one is a message.
TEST_F(StoryTest, EveryCommandOfTheTableIsObeyedAndEndsTheStepAsTheTableSays) {
  // Each command word of CommandWords is tried twice: lowercased with arguments, then with an
  // extra letter glued to it.
  for (const CommandWord& c : CommandWords) {
    SCOPED_TRACE(c.word);
    SetUp();
    std::string lower = c.word;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // "@l" serves every argument: a label, an integer that is not one, a file that exists.
    PutScript("dat/@l", {"next"});
    StartStory({lower + " @l @l", "next"});
    // If the word ends the step, the step yields ""; otherwise it reads on to "next". Either a
    // missing label or the "@l" script gives "next" as well.
    EXPECT_EQ(Step().message, c.endsStep ? "" : "next");
    EXPECT_FALSE(TerminationRequested());
    TearDown();

    SetUp();
    // A word with a letter appended is no command and is handed out verbatim.
    StartStory({std::string(c.word) + "x"});
    EXPECT_EQ(Step().message, std::string(c.word) + "x");
    TearDown();
  }
}

// Told to its end after a win or in a spectator run, the story keeps its last page (even
// when it ends on an empty line) and leaves the end of the program to the player; in a game
// not won it asks for the end at once, as before.
TEST_F(StoryTest, StoryToldToItsEndKeepsItsLastPageOnlyAfterAWinOrWhenWatched) {
  struct Case {
    int32_t state;
    bool keeps;
  } const cases[] = {{Won, true}, {Watching, true}, {Playing, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    SetUp();
    // The trailing empty line checks that the last page is kept even when the script ends on an
    // empty line.
    StartStory({"last", ""});
    GameState = c.state;
    EXPECT_EQ(Step().message, "last");
    // The step that reaches the end gives no message and no halt. It sets StoryOver and a fresh
    // page in opposite ways for the kept and the not-kept case.
    const O end = Step();
    EXPECT_EQ(end.message, "");
    EXPECT_FALSE(end.halt);
    EXPECT_EQ(StoryOver, c.keeps);
    EXPECT_EQ(end.newPage, !c.keeps);
    EXPECT_FALSE(TerminationRequested());
    // Only the not-kept case asks for termination, and only on the step after the end.
    Step();
    EXPECT_EQ(TerminationRequested(), !c.keeps);
    EXPECT_EQ(StoryOver, c.keeps);
    // InitStory clears StoryOver for the next story.
    InitStory();
    EXPECT_FALSE(StoryOver);
    TearDown();
  }
}

// Accepted forms are an optional sign, decimal digits, or hex after "$", "0x" or "0X". Leading
// zeros are allowed, and the results cover both int32 extremes.
TEST_F(StoryTest, PDownReadsDecimalAndHexIntegers) {
  struct Case {
    std::string text;
    int32_t value;
  } cases[] = {
      {"3", 3},          {"-2", -2},          {"+7", 7},           {"$10", 16},
      {"0x1f", 31},      {"0X1F", 31},        {"$7FFFFFFF", 2147483647},
      {"007", 7},        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"-0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  // Refused inputs include signs or prefixes alone, a fraction, trailing letters, a leading blank,
  // a sign around "$", and values one past either int32 end. $80000000 is refused rather than
  // wrapped to a negative. A two-byte non-ASCII string is refused as well.
  for (const std::string bad : {"", "x", "+", "-", "$", "0x", "1.5", "3x", " 3", "-$1", "$-1",
                                "2147483648", "-2147483649", "$80000000", "99999999999999999999",
                                "\x82\x52"}) {
    // A call that returns instead of throwing is a failure. The error text is the input in quotes
    // followed by fixed Shift-JIS text.
    try {
      StrToInt(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const plat::Error& e) {
      // 'bad' は整数ではありません
      EXPECT_EQ(e.Text(), "'" + bad + "' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
    }
  }
}

TEST_F(StoryTest, BadPDownIsShownWithItsLineAndTheStoryGoesOn) {
  StartStory({"#PDown 4", "one", "#PDown x", "two", "#PDown", "three"});
  EXPECT_EQ(Step().message, "one");
  EXPECT_EQ(Step().message, "two");
  EXPECT_EQ(Step().message, "three");
  EXPECT_EQ(DrainRate, 4);
  ASSERT_EQ(headless::Boxes().size(), 2u);
  EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
  // 『dat\story.txt』3 行目: 'x' は整数ではありません
  EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text),
            "\x81wdat\\story.txt\x81x3 \x8Ds\x96\xDA: 'x' "
            "\x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1");
  // The second box is compared in UTF-8, with empty quotes for the missing argument.
  EXPECT_EQ(headless::Boxes()[1].text,
            "『dat\\story.txt』5 行目: '' は整数ではありません");
}

TEST_F(StoryTest, WinWinsWritesTheNoteAndGoesOn) {
  // The existing content is longer than the note, so the exact comparison below proves the file
  // was replaced whole.
  PutFile("flag.txt", "something much longer than the note, which must not survive");
  StartStory({"#Win", "Bye"});
  // #Win does not end the step: the same step reads on to "Bye".
  EXPECT_EQ(Step().message, "Bye");
  EXPECT_EQ(GameState, Won);
  EXPECT_EQ(GetFile("flag.txt"), UnlockNote);
  EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(StoryTest, FailedFlagWriteIsShownTheWinStandsAndTheStoryGoesOn) {
  // A folder under the note's name makes the write fail.
  std::filesystem::create_directory("flag.txt");  // the note cannot be put in its place
  StartStory({"#Win", "Bye"});
  EXPECT_EQ(Step().message, "Bye");
  EXPECT_EQ(GameState, Won);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  // This box carries the game's caption, not "MyScript".
  EXPECT_EQ(headless::Boxes()[0].caption, "Quorvane");
  // 『flag.txt』を書き込めませんでした。観戦モードは解放されません。\n I/O エラー (21)
  EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text),
            "\x81wflag.txt\x81x\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
            "\x82\xC5\x82\xB5\x82\xBD\x81" "B\x8A\xCF\x90\xED\x83\x82\x81[\x83h\x82\xCD\x89\xF0"
            "\x95\xFA\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81" "B\x0AI/O \x83G\x83\x89\x81[ (21)");
  // The failed write must not leave the spectator unlock detectable.
  EXPECT_FALSE(CheckFlagFile());
  // Nothing but the folder is left behind that a later check could take for the note.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_TRUE(entry.path().filename() == "flag.txt" || entry.path().filename() == "dat")
        << entry.path();
}

TEST_F(StoryTest, JumpCycleWithoutAMessageHaltsWithItsPlace) {
  // @loop, #A and #Goto @loop cycle with no message between.
  StartStory({"one", "@loop", "#A", "#Goto @loop", "never"});
  EXPECT_EQ(Step().message, "one");
  EXPECT_EQ(Step(), (O{"", true, false}));
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
  // 『dat\story.txt』4 行目: このジャンプで、メッセージのないまま物語が繰り返しています。物語を止めます。
  EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text),
            "\x81wdat\\story.txt\x81x4 \x8Ds\x96\xDA: \x82\xB1\x82\xCC\x83W\x83\x83\x83\x93\x83v"
            "\x82\xC5\x81" "A\x83\x81\x83" "b\x83Z\x81[\x83W\x82\xCC\x82\xC8\x82\xA2\x82\xDC\x82"
            "\xDC\x95\xA8\x8C\xEA\x82\xAA\x8CJ\x82\xE8\x95\xD4\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
            "\x82\xB7\x81" "B\x95\xA8\x8C\xEA\x82\xF0\x8E~\x82\xDF\x82\xDC\x82\xB7\x81" "B");
}

TEST_F(StoryTest, FileGotoCycleBetweenScriptsNamesTheClosingJump) {
  // b.txt opens with an empty line and jumps back to story.txt's @top, which jumps to b.txt again,
  // so the cycle spans two files.
  PutScript("dat/b.txt", {"", "#FileGoto story.txt @top"});
  StartStory({"@top", "#FileGoto b.txt"});
  EXPECT_EQ(Step(), (O{"", true, true}));
  ASSERT_EQ(headless::Boxes().size(), 1u);
  const std::string text = headless::Boxes()[0].text;
  EXPECT_TRUE(text.starts_with("『dat\\story.txt』2 行目: ") ||
              text.starts_with("『dat\\b.txt』2 行目: "))
      << text;
}

TEST_F(StoryTest, LongStepsBelowTheBoundAreNotTakenForLoops) {
  // A full script of commands, and a jump, before its message.
  Lines script(ScriptMaxFileLines - 4, "#A");
  script.insert(script.begin(), "@top");
  script.push_back("#Goto @second");
  script.push_back("@second");
  script.push_back("message");
  StartStory(script);
  // The store must be full, or the test would not reach the bound.
  EXPECT_EQ(ScriptSize, ScriptCapacity) << "the script does not fill the store";
  EXPECT_EQ(Step().message, "message");
  EXPECT_TRUE(headless::Boxes().empty());
}

}  // namespace
