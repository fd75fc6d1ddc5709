// The story tool, run as authors run it: quorvane-story scramble, unscramble, encode, check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "platform/Text.h"
#include "script/MyCommands.h"
#include "script/MyCrypt.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

struct ToolRun {
  int status;
  std::string output;  // stdout and stderr
};

// Runs a shell command line and collects its status and output.
ToolRun Shell(const std::string& command) {
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, "popen failed"};
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

ToolRun Tool(const std::string& args) {
  const std::string tool = QV_BINARY_DIR "/quorvane-story";
  if (!fs::exists(tool)) return {-1, tool + " has not been built"};
  return Shell(tool + " " + args);
}

std::string Sjis(const Lines& utf8Lines) {
  std::string text;
  for (const auto& line : utf8Lines) text += plat::Sjis(line) + "\r\n";
  return text;
}

TEST(StoryTool, ScrambleAndUnscrambleAreTheGamesTransformationAtAnySize) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  PutFile("plain.bin", bytes);
  ASSERT_EQ(Tool("scramble plain.bin s.bin").status, 0);
  EXPECT_EQ(GetFile("s.bin"), Descramble(bytes));
  ASSERT_EQ(Tool("unscramble s.bin back.bin").status, 0);
  EXPECT_EQ(GetFile("back.bin"), bytes);
  PutFile("empty", "");
  EXPECT_EQ(Tool("scramble empty e2").status, 0);
  EXPECT_EQ(GetFile("e2"), "");
}

TEST(StoryTool, RefusesToOverwriteItsInputAndReportsBadArguments) {
  TempDir dir;
  PutFile("a.txt", "abc");
  fs::create_hard_link("a.txt", "link.txt");
  for (const std::string args : {"scramble a.txt a.txt", "unscramble a.txt ./a.txt",
                                 "scramble a.txt link.txt", "encode a.txt a.txt"}) {
    ToolRun r = Tool(args);
    EXPECT_NE(r.status, 0) << args;
    EXPECT_NE(r.output.find("refusing"), std::string::npos) << args << r.output;
  }
  EXPECT_EQ(GetFile("a.txt"), "abc");
  EXPECT_NE(Tool("scramble missing.txt out.txt").status, 0);
  EXPECT_FALSE(fs::exists("out.txt"));
  for (const std::string args : {"", "scramble a.txt", "check", "frobnicate x y", "check --x ."})
    EXPECT_EQ(Tool(args).status, 2) << args;
}

TEST(StoryTool, EncodeMakesShiftJisLinesEndedByCrLf) {
  TempDir dir;
  PutFile("in.txt", "\xEF\xBB\xBF#A\nこんにちは\r\n\n　全角\tタブ");
  ASSERT_EQ(Tool("encode --no-scramble in.txt plain.txt").status, 0);
  EXPECT_EQ(GetFile("plain.txt"), Sjis({"#A", "こんにちは", "", "　全角\tタブ"}));
  ASSERT_EQ(Tool("encode in.txt dat.txt").status, 0);
  EXPECT_EQ(GetFile("dat.txt"), Descramble(Sjis({"#A", "こんにちは", "", "　全角\tタブ"})));
  EXPECT_EQ(GetFile("in.txt").substr(0, 3), "\xEF\xBB\xBF");
}

TEST(StoryTool, EncodeRefusesTextTheGameCannotHoldAndWritesNothing) {
  TempDir dir;
  struct Case {
    std::string text, where;
  } cases[] = {
      {"ok\nsmile \xF0\x9F\x98\x80 here\n", "in.txt:2: column 7:"},
      {"ok\nok\nbad \xFF byte\n", "in.txt:3: column 5: not valid UTF-8"},
      {"\x1A" "end\n", "in.txt:1: Ctrl-Z"},
      {"a\rb\n", "in.txt:1: a carriage return"},
  };
  for (const auto& c : cases) {
    PutFile("in.txt", c.text);
    PutFile("out.txt", "previous");
    ToolRun r = Tool("encode in.txt out.txt");
    EXPECT_NE(r.status, 0) << c.where;
    EXPECT_NE(r.output.find(c.where), std::string::npos) << r.output;
    EXPECT_EQ(GetFile("out.txt"), "previous");
    // No temporary file is left beside it either.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
  }
}

struct CheckCase {
  const char* name;
  std::vector<std::pair<std::string, Lines>> files;  // dat/ name, UTF-8 lines
  Lines expected;  // each must appear in the report; none: the story checks clean
};

TEST(StoryTool, CheckReportsWhatWouldStopOrHurtAPlayer) {
  std::string seventeen, sixteenComments = "x";
  for (int i = 0; i < 17; ++i) seventeen += "w ";
  for (int i = 0; i < 16; ++i) sixteenComments += "//c";
  Lines tooLong(10000, "line");
  tooLong.push_back("#Win");
  const CheckCase cases[] = {
      {"sound story",
       {{"story.txt", {"@top", "#A", "#PDown $10", "Hello", "#FileGoto part2.txt @mid"}},
        {"part2.txt", {"skipped", "@mid", "#Goto @end", "@loop", "again", "#Goto @loop",
                       "@end", "#Win", "Bye", "#Stop"}}},
       {}},
      {"missing story", {}, {"dat/story.txt: no such file"}},
      {"range errors",
       {{"story.txt", {"#Win", seventeen, "ok", sixteenComments}}},
       {"dat/story.txt:2: more than 16 words", "dat/story.txt:4: more than 15 '//'"}},
      {"too many lines", {{"story.txt", tooLong}}, {"dat/story.txt:10000: too many lines"}},
      {"bad integer", {{"story.txt", {"#Win", "#PDown 1.5", "#pdown"}}},
       {"dat/story.txt:2: #PDown needs an integer", "not '1.5'", "dat/story.txt:3: #PDown"}},
      {"labels",
       {{"story.txt", {"#Win", "@start", "#Goto @Start", "#Goto start", "#Goto", "#Goto @next",
                       "@next"}}},
       {"dat/story.txt:3: #Goto: no line '@Start' ('@start' differs only in case",
        "dat/story.txt:4: #Goto: no line 'start' (write the label with its '@')",
        "dat/story.txt:5: #Goto names no label"}},
      {"file jumps",
       {{"story.txt", {"#Win", "#FileGoto part2.txt @nope", "#FileGoto gone.txt", "#FileGoto"}},
        {"part2.txt", {"@Nope", "x"}}},
       {"dat/story.txt:2: #FileGoto: no line '@nope' in dat/part2.txt",
        "dat/story.txt:3: #FileGoto: no file dat/gone.txt",
        "dat/story.txt:4: #FileGoto names no file"}},
      {"names that leave dat",
       {{"story.txt", {"#Win", "#FileGoto ..\\secret.txt", "#FileGoto /etc/passwd",
                       "#FileGoto c:x.txt", "#FileGoto a\x01.txt"}}},
       {"dat/story.txt:2: #FileGoto: the name holds a '..' component",
        "dat/story.txt:3: #FileGoto: the name starts at a root",
        "dat/story.txt:4: #FileGoto: the name holds a drive (':')",
        "dat/story.txt:5: #FileGoto: the name holds a control byte"}},
      {"loop within a script",
       {{"story.txt", {"#Win", "Hi", "@a", "#A", "#Goto @a"}}},
       {"dat/story.txt:5: the story loops without a message, #End or #Stop (back to "
        "dat/story.txt:3)"}},
      {"loop across scripts",
       {{"story.txt", {"#Win", "@top", "#FileGoto b.txt"}},
        {"b.txt", {"", "#FileGoto story.txt @top"}}},
       {"dat/b.txt:2: the story loops", "(back to dat/story.txt:2)"}},
      {"no reachable win",
       {{"story.txt", {"one", "#FileGoto gone.txt", "#Win"}}},
       {"dat/story.txt: no #Win can be reached"}},
      {"broken script reached by a jump",
       {{"story.txt", {"#Win", "#FileGoto p.txt"}}, {"p.txt", {"a", "b", seventeen}}},
       {"dat/p.txt:3: more than 16 words"}},
      {"not Shift-JIS", {{"story.txt", {"#Win", "ok", "bad \x81 byte" }}},
       {"dat/story.txt:3: not valid Shift-JIS at character 5"}},
      // A line that stops the game from loading its script does not stop the check: the
      // rest of that script and the scripts it chains to are checked, and every problem
      // is reported.
      {"going on after a line that makes the script unloadable",
       {{"story.txt", {"#Win", seventeen, "#PDown x", "#Goto @nowhere",
                       "#FileGoto part2.txt @loop", "#FileGoto gone.txt"}},
        {"part2.txt", {"@loop", "#A", "#Goto @loop"}}},
       {"dat/story.txt:2: more than 16 words before the comment: the game cannot load the "
        "script",
        "dat/story.txt:3: #PDown needs an integer", "dat/story.txt:4: #Goto: no line '@nowhere'",
        "dat/story.txt:6: #FileGoto: no file dat/gone.txt",
        "dat/part2.txt:3: the story loops without a message", "\n5 problem(s) found"}},
      // A "#FileGoto" name resolved as the game does: 表 ends in the byte of a backslash,
      // and the file is stored under its UTF-8 name.
      {"a script with a Japanese name",
       {{"story.txt", {"#FileGoto 表紙.txt @a"}}, {"表紙.txt", {"x", "@a", "#Win", "end"}}},
       {}},
      {"a script with a Japanese name and without the label",
       {{"story.txt", {"#FileGoto 表紙.txt @a"}}, {"表紙.txt", {"#Win", "end"}}},
       {"dat/story.txt:1: #FileGoto: no line '@a' in dat/表紙.txt"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory("dat");
    for (const auto& [name, lines] : c.files) {
      std::string text;
      for (const auto& line : lines)
        text += (line.find('\x81') == std::string::npos ? plat::Sjis(line) : line) + "\r\n";
      PutFile("dat/" + name, Descramble(text));
    }
    ToolRun r = Tool("check .");
    if (c.expected.empty()) {
      EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
      EXPECT_NE(r.output.find("ok:"), std::string::npos) << c.name;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
    for (const auto& e : c.expected)
      EXPECT_NE(r.output.find(e), std::string::npos) << c.name << ": wants " << e << "\n"
                                                     << r.output;
  }
}

// Writes each script into dat/, scrambled as the game ships it.
void PutStory(const std::vector<std::pair<std::string, Lines>>& files) {
  for (const auto& [name, lines] : files) PutFile("dat/" + name, Descramble(Sjis(lines)));
}

// The checker knows every word of the command table, in any case, and follows a step past
// it exactly when the table says the step goes on: here into a loop without a message.
TEST(StoryTool, CheckReadsEveryCommandFromTheTable) {
  for (const CommandWord& c : CommandWords) {
    SCOPED_TRACE(c.word);
    TempDir dir;
    std::string lower = c.word;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    PutStory({{"story.txt", {"#Win", "@a", lower + " @a @a", "#Goto @a"}},
              {"@a", {"@a", "#Goto @a"}}});
    ToolRun r = Tool("check .");
    EXPECT_EQ(r.output.find("loops without a message") == std::string::npos, c.endsStep)
        << r.output;
  }
}

TEST(StoryTool, CheckTakesPlainFilesWithPlainAndSpotsThemWithout) {
  TempDir dir;
  PutFile("dat/story.txt", Sjis({"#A", "@x", "#PDown 3", "Hello", "#Win", "#Goto @x"}));
  ToolRun scrambled = Tool("check .");
  EXPECT_EQ(scrambled.status, 1);
  EXPECT_NE(scrambled.output.find("dat/story.txt: looks unscrambled"), std::string::npos)
      << scrambled.output;
  EXPECT_EQ(Tool("check --plain .").status, 0) << Tool("check --plain .").output;
  // One plain file, with the scripts it jumps to beside it.
  PutFile("draft/main.txt", Sjis({"#FileGoto next.txt @go", "x"}));
  PutFile("draft/next.txt", Sjis({"@go", "#Win", "end"}));
  ToolRun file = Tool("check --plain draft/main.txt");
  EXPECT_EQ(file.status, 0) << file.output;
  PutFile("draft/next.txt", Sjis({"#Win", "end"}));
  file = Tool("check --plain draft/main.txt");
  EXPECT_NE(file.output.find("draft/main.txt:1: #FileGoto: no line '@go' in draft/next.txt"),
            std::string::npos)
      << file.output;
  EXPECT_NE(Tool("check nowhere").status, 0);
}

// Each language's scripts are checked as the game reads them (dat/en/ before dat/), and a
// message is measured in the game's face against the 300-pixel text box.
TEST(StoryTool, CheckMeasuresMessagesAndChecksEveryLanguage) {
  TempDir dir;
  // The same sentence once cut to fit and once too long; 17 words would stop the load.
  const std::string fits = "This one fits in the box.";
  const std::string wide = "This message is written far too long, for the text box to hold.";
  PutStory({{"story.txt", {"#Win", fits, "#FileGoto part2.txt @go"}},
            {"part2.txt", {"@go", "はなし", "#Stop"}}});
  ToolRun r = Tool("check .");
  EXPECT_EQ(r.status, 0) << r.output;
  PutStory({{"en/story.txt", {"#Win", wide, "#FileGoto part2.txt @went"}}});
  r = Tool("check .");
  EXPECT_EQ(r.status, 1);
  for (const std::string e : {"ok: 2 script(s)",  // Japanese: as before
                              "dat/en/story.txt:2: the message is ",
                              " px wide: the text box shows 300",
                              // part2.txt is not translated: the English story reads dat/'s.
                              "dat/en/story.txt:3: #FileGoto: no line '@went' in dat/part2.txt",
                              "\n2 problem(s) found"})
    EXPECT_NE(r.output.find(e), std::string::npos) << "wants " << e << "\n" << r.output;
  EXPECT_EQ(r.output.find("dat/story.txt:"), std::string::npos) << r.output;
}

// --translation names, at their lines, the landmarks a translation drifted from.
TEST(StoryTool, CheckTranslationReportsWhatOneSideLacks) {
  TempDir dir;
  PutStory({{"story.txt", {"@top", "#T", "Hi", "#FileGoto part2.txt @go", "#Win", "#Stop"}},
            {"part2.txt", {"@go", "はなし", "#Stop"}},
            {"part3.txt", {"#Stop"}},
            {"en/story.txt", {"@top", "Hello", "#FileGoto part2.txt @gone", "#Stop", "#Win", "#Win"}},
            {"en/part2.txt", {"@go", "A tale", "#Stop"}},
            {"en/extra.txt", {"#Stop"}}});
  PutFile("dat/title.txt", "title");  // not a script: never compared
  ToolRun r = Tool("check --translation en .");
  EXPECT_EQ(r.status, 1) << r.output;
  for (const std::string e : {"./dat/story.txt:4: #FileGoto 'part2.txt' '@go' that ./dat/en/story.txt lacks",
                              "./dat/en/story.txt:3: #FileGoto 'part2.txt' '@gone' that ./dat/story.txt lacks",
                              "./dat/en/story.txt:6: #Win that ./dat/story.txt lacks",
                              "./dat/en/part3.txt: missing: this language reads ./dat/part3.txt in Japanese",
                              "./dat/en/extra.txt: no such script in ./dat",
                              "\n5 difference(s) found"})
    EXPECT_NE(r.output.find(e), std::string::npos) << "wants " << e << "\n" << r.output;
  // Order within a file does not matter: #Stop before #Win is the same landmarks.
  EXPECT_EQ(r.output.find("#Stop that"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("'@top'"), std::string::npos) << r.output;

  PutStory({{"en/story.txt", {"@top", "Hello", "#FileGoto part2.txt @go", "#Win", "#Stop"}},
            {"en/part3.txt", {"#Stop"}}});
  fs::remove("dat/en/extra.txt");
  r = Tool("check --translation en .");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Tool("check --translation de .").status, 0);
  EXPECT_NE(Tool("check --translation ../x .").status, 0);
}

// The shipped data: a sound story checks clean.
TEST(ShippedStory, ChecksClean) {
  if (!fs::exists(QV_SOURCE_DIR "/dat/story.txt")) GTEST_SKIP() << "no dat/story.txt yet";
  ToolRun r = Tool("check " QV_SOURCE_DIR);
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace

// play refuses what it cannot play before any game starts, naming the sources' own files
// and lines; ./dat/ is never written and the scratch copy is gone when play ends. A story
// that plays is handed to the game, whose status play ends with (here the game's refusal
// to start without a display).
TEST(StoryPlay, ReportsProblemsInTheSourcesAndLeavesTheGameFolderAlone) {
  TempDir dir;
  PutFile("dat/story.txt", "the shipped script");
  PutFile("dat/title.txt", "title");
  PutFile("dat/kestrun.bmp", "picture");
  fs::create_directories("tmp");
  const auto source = [](const std::string& name, const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    PutFile("src/" + name, text);
  };
  source("story.txt", {"#PDown 0", "はじめ", "#FileGoto 二.txt @場面", "#Goto @どこにも"});
  source("二.txt", {"@場面", "ここ", "#Win", "おわり"});
  const std::string play = "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=tmp SDL_VIDEODRIVER=x11 "
                           QV_BINARY_DIR "/quorvane-story play ";
  const std::string tooManyWords = "a b c d e f g h i j k l m n o p q";
  struct Case {
    Lines secondScript;  // 二.txt; none: as above
    std::string args;
    int status;  // -1: the game's own failure
    std::string expected;
  } cases[] = {
      {{}, "", 2, "no source folder"},
      {{}, "--at 二.txt src", 2, "FILE@LABEL"},
      {{}, "--at 三.txt@場面 src", 2, "no script src/三.txt"},
      {{}, "--at 二.txt@どこ src", 1, "src/二.txt: no label @どこ to start at"},
      {{}, "src extra", 2, "unknown argument 'extra'"},
      {{"@場面", "すし🍣"}, "src", 1, "src/二.txt:2: column 3: '🍣'"},
      {{"@場面", tooManyWords}, "src", 1, "src/二.txt:2: more than 16 words"},
      // Played, with the check's report on the sources; the game cannot start.
      {{}, "--at 二.txt@場面 src", -1, "src/story.txt:4: #Goto: no line '@どこにも'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    if (!c.secondScript.empty()) source("二.txt", c.secondScript);
    ToolRun r = Shell(play + c.args);
    if (!c.secondScript.empty()) source("二.txt", {"@場面", "ここ", "#Win", "おわり"});
    if (c.status >= 0)
      EXPECT_EQ(r.status, c.status) << r.output;
    else
      EXPECT_GT(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    if (c.status == 1) {
      EXPECT_NE(r.output.find("nothing to play"), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::is_empty("tmp")) << "the scratch copy was left";
  }
  EXPECT_EQ(GetFile("dat/story.txt"), "the shipped script");
  EXPECT_EQ(std::distance(fs::directory_iterator("dat"), fs::directory_iterator()), 3);
}

// play --lang: the sources are a translation, checked (and played) with the Japanese
// scripts of ./dat/ it falls back on; problems name the sources, ./dat/ is only read.
TEST(StoryPlay, ATranslationIsCheckedWithTheJapaneseItFallsBackOn) {
  TempDir dir;
  PutStory({{"story.txt", {"#FileGoto 二.txt @場面"}}, {"二.txt", {"@場面", "ここ", "#Win", "おわり"}}});
  PutFile("dat/title.txt", "title");
  fs::create_directories("tmp");
  PutFile("src/story.txt",
          "#PDown 0\nHello\n#FileGoto 二.txt @場面\n#Goto @nowhere\n"
          "This message is written far too long, for the text box to hold.\n");
  const std::string play = "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=tmp SDL_VIDEODRIVER=x11 "
                           QV_BINARY_DIR "/quorvane-story play ";
  ToolRun r = Shell(play + "--lang en src");
  EXPECT_GT(r.status, 0) << r.output;  // the game cannot start without a display
  for (const std::string e : {"src/story.txt:4: #Goto: no line '@nowhere'",
                              "src/story.txt:5: the message is "})
    EXPECT_NE(r.output.find(e), std::string::npos) << "wants " << e << "\n" << r.output;
  EXPECT_EQ(r.output.find("no file"), std::string::npos) << r.output;  // 二.txt is dat/'s
  EXPECT_EQ(r.output.find("nothing to play"), std::string::npos) << r.output;
  r = Shell(play + "--lang EN src");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--lang takes a language"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists("dat/en"));
  EXPECT_TRUE(fs::is_empty("tmp")) << "the scratch copy was left";
}
