// Whole games: the program run from its start on the virtual clock, with clicks made the
// way a player makes them, checking what the window shows, what the boxes say and what
// lands on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "sched/MyTime.h"
#include "script/MyScript.h"
#include "sound/MyMidi.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace gametest {
namespace {

using WholeGame = GameTest;

bool InGame() { return Form1 && Form1->PageMain->Showing(); }

size_t IndexOf(const std::vector<headless::AudioCall>& calls, const std::string& call,
               const std::string& pathPart = {}, size_t from = 0) {
  for (size_t i = from; i < calls.size(); ++i)
    if (calls[i].call == call && calls[i].path.find(pathPart) != std::string::npos) return i;
  return calls.size();
}

TEST_F(WholeGame, WonGameStopsTheMusicHidesTheButtonWritesTheNoteAndEndsAfterTheStory) {
  WriteFile("flag.txt", "an old flag.txt that a win must replace entirely");
  Story({"#A", "はじめ", "#T", "かめです", "#Win", "おわりです"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kStart + 60'000);  // only if the story never ends

  std::optional<bool> watchButtonAtStart;
  bool runnerSeen = false, tortoiseSeen = false;
  int64_t wonAt = -1, lastPageAt = -1;
  int32_t scrollAtWin = 0, powerAtWin = 0;
  std::vector<bool> spriteAfterWin;
  Watch([&] {
    if (!Form1) return;
    if (!watchButtonAtStart) watchButtonAtStart = Form1->BtnTitle2->Showing();
    if (!InGame()) return;
    if (StoryOver && lastPageAt < 0) {
      lastPageAt = headless::Now();
      headless::ClickAt(lastPageAt + 1'000, kScene.x + 10, kScene.y + 10);
    }
    if (GameState != Won) {
      runnerSeen |= CountPx(kScene, kRunnerBody) > 0;
      tortoiseSeen |= CountPx(kScene, kTortoiseBody) > 0;
      return;
    }
    if (wonAt < 0) {
      wonAt = headless::Now();
      scrollAtWin = ScrollX;
      powerAtWin = Power;
      EXPECT_FALSE(Form1->BtnMain->Visible());
      EXPECT_TRUE(AllPx(kMainButton, kPageGrey)) << "the button is still drawn";
    } else if (ScrollX != scrollAtWin) {
      // The scene has been drawn again since the win.
      spriteAfterWin.push_back(SpriteOnScene());
    }
  });
  const int status = RunProgram();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(headless::Boxes().empty());
  ASSERT_GE(lastPageAt, 0) << "the story never came to its end";
  EXPECT_LT(headless::Now(), lastPageAt + 1'100) << "the click on the last page did not end it";
  ASSERT_EQ(watchButtonAtStart, false);
  EXPECT_TRUE(runnerSeen);
  EXPECT_TRUE(tortoiseSeen);
  ASSERT_GE(wonAt, 0) << "never won";
  ASSERT_FALSE(spriteAfterWin.empty());
  EXPECT_EQ(std::count(spriteAfterWin.begin(), spriteAfterWin.end(), true), 0);

  // The music was closed, and only then the win sound started; nothing played on after.
  const auto& audio = headless::AudioCalls();
  const size_t opened = IndexOf(audio, "MusicOpen", "flame.mid");
  const size_t closed = IndexOf(audio, "MusicClose", "", opened);
  const size_t chime = IndexOf(audio, "WavePlay", "open.wav");
  ASSERT_LT(opened, audio.size());
  ASSERT_LT(chime, audio.size());
  EXPECT_LT(closed, chime);
  EXPECT_EQ(audio[chime].time, wonAt);
  EXPECT_FALSE(audio[chime].loop);
  EXPECT_EQ(IndexOf(audio, "MusicPlayFromStart", "", chime), audio.size());
  EXPECT_EQ(IndexOf(audio, "MusicOpen", "", chime), audio.size());

  // The story was typed to its last character, the gauge stood still, and the note is
  // exactly its 56 bytes.
  EXPECT_TRUE(AtScriptEnd());
  EXPECT_EQ(Typed(), Sjis({"はじめ", "かめです", "おわりです"}));
  EXPECT_EQ(GameState, Won);
  EXPECT_EQ(Power, powerAtWin);
  EXPECT_EQ(ReadFile("flag.txt"), UnlockNote);

  EXPECT_TRUE(SpectatorButtonAtNextStart());
}

// After a win, and in a spectator run, the story's last page stays as it was typed until
// the player clicks anywhere or presses Return, Space or Escape; then the program ends with
// success. Moving the mouse or another key leaves the page up.
TEST_F(WholeGame, LastPageWaitsForAClickOrAKeyThenTheProgramEndsWithSuccess) {
  struct Case {
    const char* name;
    bool watch;
    std::optional<backend::Key> key;  // none: a click
  } const cases[] = {
      {"click after a win", false, std::nullopt},
      {"Return after a win", false, backend::Key::Return},
      {"Space after a win", false, backend::Key::Space},
      {"Escape after a win", false, backend::Key::Escape},
      {"click in a spectator run", true, std::nullopt},
      {"Space in a spectator run", true, backend::Key::Space},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.watch) WriteFile("flag.txt", UnlockNote);
    // The story ends on an empty line, which must not clear the page it has written.
    Story({c.watch ? "#A" : "#Win", "ひとつめ", "ふたつめ", "さいごのページです", ""});
    headless::ClickAt(kClickAt, c.watch ? kWatchX : kMainX, c.watch ? kWatchY : kMainY);
    headless::CloseAt(kStart + 120'000);  // only if nothing ends it
    int64_t lastPageAt = -1;
    std::vector<uint8_t> lastPage;
    std::array<bool, 4> rowsAtEnd{};
    int looks = 0, pageChanged = 0;
    Watch([&] {
      if (!StoryOver) return;
      const int64_t now = headless::Now();
      if (lastPageAt >= 0) {
        ++looks;
        pageChanged += RectBytes(kText) != lastPage;
        return;
      }
      lastPageAt = now;
      lastPage = RectBytes(kText);
      rowsAtEnd = TextRows();
      headless::Schedule(now + 500, {backend::InputEvent::Kind::MouseMove, 30, 30});
      headless::KeyAt(now + 1'000, backend::Key::Tab);
      if (c.key)
        headless::KeyAt(now + 3'000, *c.key);
      else
        headless::ClickAt(now + 3'000, kText.x + 5, kText.y + 5);
    });
    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(headless::Boxes().empty());
    ASSERT_GE(lastPageAt, 0) << "the story never came to its end";
    EXPECT_EQ(Typed(), Sjis({"ひとつめ", "ふたつめ", "さいごのページです"}));
    EXPECT_EQ(rowsAtEnd, (std::array<bool, 4>{true, true, true, false}));
    EXPECT_GE(looks, 20) << "the page was not up for the three seconds";
    EXPECT_EQ(pageChanged, 0);
    EXPECT_GE(headless::Now(), lastPageAt + 3'000) << "ended before the player's input";
    EXPECT_LT(headless::Now(), lastPageAt + 3'100) << "the player's input did not end it";
    EXPECT_EQ(GameState, c.watch ? Watching : Won);
  }
}

// Both losses, each in a game where the story has changed the speaker and the drain.
TEST_F(WholeGame, LossShowsWhyReturnsToTheTitleAndTheNextGameStartsAfresh) {
  struct Case {
    const char* name;
    const char* drain;  // "#PDown" after the first drain tick
    bool press;         // FIRE!! at every look at the game
    const char* caption;
    const char* text;
    int32_t finalPower;
  } cases[] = {
      {"silence", "#PDown 20", false, "沈黙", "返す言葉を失った・・・", 0},
      {"overstatement", "#PDown 0", true, "言過ぎ", "口が滑ってしまった！", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Story({"#T", c.drain, "とてもながいはなしがまだまだつづきます"});
    headless::ClickAt(kClickAt, kMainX, kMainY);
    headless::CloseAt(kStart + 60'000);

    struct AtBox {
      bool gamePage, titlePage, music;
      std::string lastAudio;
      int32_t power, drain, speaker, state;
      std::optional<int> gauge;
      bool titleBoxBlank, sceneHidden, startDrawn;
    };
    std::vector<AtBox> atBox;
    headless::OnMessageBox([&](const headless::BoxRecord&) {
      const auto& audio = headless::AudioCalls();
      atBox.push_back({Form1->PageMain->Showing(), Form1->PageTitle->Showing(), MusicOn,
                       audio.empty() ? "" : audio.back().call, Power, DrainRate, Speaker,
                       GameState, GaugeLevel(), AllPx(kTitleBox, kPageGrey),
                       AllPx(kScene, kPageGrey), !AllPx(kMainButton, kPageGrey)});
    });
    int32_t brightnessAtLoss = -1;
    int64_t restartAt = -1;
    std::vector<int32_t> powerAfterRestart;
    int64_t pressedAt = -1;
    Watch([&] {
      if (!Form1) return;
      const int64_t now = headless::Now();
      if (atBox.empty()) {
        // A press every 10 ms at most, as a quick player presses.
        if (c.press && InGame() && Speaker == 1 && DrainRate == 0 && now >= pressedAt + 10) {
          headless::ClickAt(now, kMainX, kMainY);
          pressedAt = now;
        }
        return;
      }
      if (brightnessAtLoss < 0) brightnessAtLoss = TitleBrightness;
      if (restartAt < 0) {
        // On the title page the fade does not come back.
        EXPECT_EQ(TitleBrightness, brightnessAtLoss);
        EXPECT_TRUE(AllPx(kTitleBox, kPageGrey));
        if (now >= headless::Boxes()[0].time + 2'000) {
          restartAt = now;
          headless::ClickAt(now, kMainX, kMainY);
        }
      } else if (InGame()) {
        if (powerAfterRestart.empty() || powerAfterRestart.back() != Power)
          powerAfterRestart.push_back(Power);
        if (now >= restartAt + 250) headless::CloseAt(now);
      }
    });
    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(pressedAt >= 0, c.press);
    const auto& boxes = headless::Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[1].caption, "敗北");
    EXPECT_EQ(boxes[1].text, "ゲームオーバー");
    ASSERT_EQ(atBox.size(), 2u);

    // The first box in front of the game page with its final gauge, the music closed.
    EXPECT_TRUE(atBox[0].gamePage);
    EXPECT_FALSE(atBox[0].titlePage);
    EXPECT_FALSE(atBox[0].music);
    EXPECT_EQ(atBox[0].lastAudio, "MusicClose");
    EXPECT_EQ(atBox[0].power, c.finalPower);
    EXPECT_EQ(atBox[0].gauge, c.finalPower);
    EXPECT_EQ(atBox[0].speaker, 1);

    // The second in front of the title page, without its faded title, the values reset.
    EXPECT_FALSE(atBox[1].gamePage);
    EXPECT_TRUE(atBox[1].titlePage);
    EXPECT_TRUE(atBox[1].sceneHidden);
    EXPECT_TRUE(atBox[1].titleBoxBlank);
    EXPECT_TRUE(atBox[1].startDrawn);
    EXPECT_EQ(std::make_tuple(atBox[1].power, atBox[1].drain, atBox[1].speaker, atBox[1].state),
              std::make_tuple(100, 5, 0, int32_t{Playing}));
    EXPECT_EQ(SlotTable.at(5).Interval, 0);
    EXPECT_GT(brightnessAtLoss, 68);

    // START again: a new game from 100, drained by 5 a tick as at first.
    ASSERT_GE(restartAt, 0);
    ASSERT_GE(powerAfterRestart.size(), 2u);
    EXPECT_EQ(powerAfterRestart[0], 100);
    EXPECT_EQ(powerAfterRestart[1], 95);
  }
}

TEST_F(WholeGame, SpectatorRunPausesResumesPassesAStopAndHidesTheButtonAtTheWin) {
  WriteFile("flag.txt", UnlockNote);
  Story({"#A", "ながいはなしです", "#Stop", "つづき", "#Win", "おわり"});
  headless::ClickAt(kClickAt, kWatchX, kWatchY);
  headless::CloseAt(kStart + 60'000);

  using Seen = std::tuple<int32_t, std::string, bool>;  // state, caption, button visible
  std::vector<Seen> seen;
  int phase = 0;
  int64_t pausedAt = 0;
  std::string shownAtPause;
  int pausedLooks = 0;
  Watch([&] {
    if (!InGame()) return;
    const int64_t now = headless::Now();
    Seen s{GameState, Form1->BtnMain->Caption(), Form1->BtnMain->Visible()};
    if (seen.empty() || seen.back() != s) seen.push_back(s);
    EXPECT_EQ(Power, 100) << "the gauge drained in a spectator run";
    if (now > kClickAt + 100 && GameState != Won) {
      EXPECT_EQ(GaugeLevel(), 100) << now - kClickAt << " ms";
    }
    const auto click = [&] {
      headless::ClickAt(now, kMainX, kMainY);
      ++phase;
    };
    switch (phase) {
      case 0:  // pause in the middle of the first message
        if (GameState == Watching && ShownLine.size() >= 4) {
          shownAtPause = ShownLine;
          pausedAt = now;
          click();
        }
        break;
      case 1:  // nothing is typed while paused; go on after a second
        if (GameState != Paused) break;
        ++pausedLooks;
        EXPECT_EQ(ShownLine, shownAtPause);
        if (now >= pausedAt + 1'000) click();
        break;
      case 2:  // halted at "#Stop": STOP, then GO!
      case 3:
        if (GameState == (phase == 2 ? Halted : Paused)) click();
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(RunProgram(), 0);

  EXPECT_TRUE(headless::Boxes().empty());
  EXPECT_GE(pausedLooks, 5);
  const std::string stop = "STOP", go = "GO!";
  EXPECT_EQ(seen, (std::vector<Seen>{{Watching, stop, true},
                                     {Paused, go, true},
                                     {Watching, stop, true},
                                     {Halted, stop, true},
                                     {Paused, go, true},
                                     {Watching, stop, true},
                                     {Won, stop, false}}));
  EXPECT_EQ(Typed(), Sjis({"ながいはなしです", "つづき", "おわり"}));
  EXPECT_TRUE(AtScriptEnd());
  EXPECT_EQ(ReadFile("flag.txt"), UnlockNote);
}

// The presented frame at chosen moments of one game: the gauge, the typed rows and the
// figure.
TEST_F(WholeGame, FrameShowsTheGaugeTheTypedRowsAndTheFigure) {
  Story({"#PDown 0", "あい", "うえ", "おか", "きく", "けこ", "", "さし"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kStart + 60'000);

  int gaugeBlankLooks = 0, gaugeLooks = 0, sceneLooks = 0;
  bool fadeBehindGame = false;
  std::vector<std::pair<std::string, std::array<bool, 4>>> rows;
  std::vector<uint8_t> lastRowOfFourth, thirdRowOfFifth;
  Watch([&] {
    if (!InGame()) return;
    const int64_t now = headless::Now();
    // Nothing draws the gauge before the first drain tick, 100 ms after START.
    if (now <= kClickAt + 100) {
      EXPECT_TRUE(AllPx(kGauge, kPageGrey));
      ++gaugeBlankLooks;
    } else {
      EXPECT_EQ(GaugeLevel(), Power) << "at " << now - kClickAt << " ms";
      ++gaugeLooks;
    }
    if (now > kClickAt + 50) {
      EXPECT_GT(CountPx(kScene, kRunnerBody), 0);
      // The title fade runs on behind the game page and draws nothing over the scene.
      EXPECT_LT(CountPx(kTitleBox, kPageGrey), 5);
      fadeBehindGame |= TitleBrightness > 68 && TitleBrightness < 255;
      ++sceneLooks;
    }
    if (PendingMessage.empty() && !ShownLine.empty() &&
        (rows.empty() || rows.back().first != ShownLine)) {
      rows.emplace_back(ShownLine, TextRows());
      const Rect third{kText.x, kText.y + 30, kText.w, 15}, fourth{kText.x, kText.y + 45, kText.w, 15};
      if (ShownLine == plat::Sjis("きく")) lastRowOfFourth = RectBytes(fourth);
      if (ShownLine == plat::Sjis("けこ")) thirdRowOfFifth = RectBytes(third);
    }
  });
  EXPECT_EQ(RunProgram(), 0);

  EXPECT_GT(gaugeBlankLooks, 0);
  EXPECT_GT(gaugeLooks, 10);
  EXPECT_GT(sceneLooks, 10);
  EXPECT_TRUE(fadeBehindGame);
  EXPECT_EQ(Power, 95);
  using R = std::array<bool, 4>;
  const std::vector<std::pair<std::string, R>> expected{
      {plat::Sjis("あい"), R{true, false, false, false}},
      {plat::Sjis("うえ"), R{true, true, false, false}},
      {plat::Sjis("おか"), R{true, true, true, false}},
      {plat::Sjis("きく"), R{true, true, true, true}},
      {plat::Sjis("けこ"), R{true, true, true, true}},  // scrolled up a row
      {plat::Sjis("さし"), R{true, false, false, false}},  // a new page
  };
  EXPECT_EQ(rows, expected);
  EXPECT_FALSE(lastRowOfFourth.empty());
  EXPECT_EQ(thirdRowOfFifth, lastRowOfFourth) << "the rows did not move up";

  // The window's end stopped the sound, wave first, and released the title and images.
  const auto& audio = headless::AudioCalls();
  ASSERT_GE(audio.size(), 2u);
  EXPECT_EQ(audio[audio.size() - 2].call, "WaveStop");
  EXPECT_EQ(audio.back().call, "MusicClose");
  EXPECT_TRUE(TitleLines.empty());
  EXPECT_EQ(NoiseStrip, nullptr);
}

// The window opens at the largest whole scale that takes at most 0.6 of the screen each
// way, and is centred at that size.
TEST_F(WholeGame, WindowIsCentredOnTheScreenTruncatingTowardZero) {
  struct Case {
    int screenW, screenH, scale, left, top;
  } cases[] = {
      {800, 600, 1, 197, 128},  // a window of 406 x 344 overall
      {1024, 768, 1, 309, 212},
      {1921, 1081, 2, 557, 212},  // 806 x 656
      {3840, 2160, 4, 1117, 440},
      {301, 201, 1, -52, -71},  // wider than the screen
  };
  Story({"はなし"});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screenW << "x" << c.screenH);
    Restart();
    headless::SetScreenSize(c.screenW, c.screenH);
    headless::CloseAt(kStart + 10);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(headless::Boxes().empty());
    EXPECT_EQ(headless::WindowScale(), c.scale);
    EXPECT_EQ(headless::WindowLeft(), c.left);
    EXPECT_EQ(headless::WindowTop(), c.top);
    EXPECT_EQ(headless::WindowTitleUtf8(), "Quorvane");
  }
}

// The rightmost column of the title box that shows bright text in each band of 12 rows.
std::vector<int> RightmostBrightPerBand() {
  std::vector<int> right;
  for (int top = 0; top < kTitleBox.h; top += 12) {
    int r = -1;
    for (int y = top; y < std::min(top + 12, kTitleBox.h); ++y)
      for (int x = 0; x < kTitleBox.w; ++x)
        if (FramePx(kTitleBox.x + x, kTitleBox.y + y).g > 160) r = std::max(r, x);
    right.push_back(r);
  }
  return right;
}

TEST_F(WholeGame, TitleFadesInSixtyThreeDrawsFrom252To68ThenItsSlotIsIdle) {
  // Line i holds i + 1 squares, so each line reaches further right than the one above.
  std::string title;
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k <= i; ++k) title += plat::Sjis("■");
    title += "\r\n";
  }
  WriteFile("dat/title.txt", title);
  Story({"はなし"});
  headless::CloseAt(kStart + 9'000);
  std::vector<int> drawn, brightness, firstBands;
  std::vector<bool> firstColumn;
  Watch([&] {
    if (!Form1 || !Form1->PageTitle->Showing()) return;
    if (brightness.empty() || brightness.back() != TitleBrightness)
      brightness.push_back(TitleBrightness);
    if (TitleBrightness == 255) {
      EXPECT_TRUE(AllPx(kTitleBox, kPageGrey));  // nothing drawn yet
      return;
    }
    if (firstBands.empty()) {
      firstBands = RightmostBrightPerBand();
      for (int y = 0; y < kTitleBox.h; ++y)
        firstColumn.push_back(FramePx(kTitleBox.x + 5, kTitleBox.y + y).g > 160);
    }
    const int level = MaxChannel(kTitleBox);
    if (drawn.empty() || drawn.back() != level) drawn.push_back(level);
  });
  EXPECT_EQ(RunProgram(), 0);

  // 252, 249, ..., 69, then 68: sixty-three drawings.
  ASSERT_EQ(drawn.size(), 63u);
  EXPECT_EQ(drawn.front(), 252);
  EXPECT_EQ(drawn[61], 69);
  EXPECT_EQ(drawn.back(), 68);
  std::vector<int> expected;
  for (int level = 252; level >= 68; level -= 3) expected.push_back(level);
  expected.push_back(68);
  EXPECT_EQ(drawn, expected);
  expected.insert(expected.begin(), 255);
  EXPECT_EQ(brightness, expected);
  ASSERT_GT(SlotTable.size(), static_cast<size_t>(TitleFadeSlot));
  EXPECT_EQ(SlotTable[TitleFadeSlot].Interval, 0);
  EXPECT_TRUE(headless::Boxes().empty());

  // Lines 12 rows apart: seven bands of the 81-row box, the last cut short, each reaching
  // further right than the one above; the eighth line lies below the box.
  ASSERT_EQ(firstBands.size(), 7u);
  for (size_t k = 0; k < firstBands.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "band " << k);
    EXPECT_GE(firstBands[k], 0);
    if (k > 0) {
      EXPECT_GT(firstBands[k], firstBands[k - 1] + 6);
    }
  }
  // Down the first square of every line the pattern of bright rows repeats every 12 rows.
  ASSERT_EQ(firstColumn.size(), size_t(kTitleBox.h));
  EXPECT_NE(std::count(firstColumn.begin(), firstColumn.end(), true), 0);
  EXPECT_NE(std::count(firstColumn.begin(), firstColumn.end(), false), 0);
  for (int y = 0; y + 12 < kTitleBox.h; ++y) EXPECT_EQ(firstColumn[y], firstColumn[y + 12]) << y;
}

TEST_F(WholeGame, MissingOrEmptyTitleLeavesTheTitleBoxEmptyAndTheGamePlays) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    Restart();
    fs::remove("dat/title.txt");
    if (!missing) WriteFile("dat/title.txt", "");
    Story({"はなし"});
    headless::ClickAt(kStart + 7'000, kMainX, kMainY);
    headless::CloseAt(kStart + 60'000);
    int titleLooks = 0;
    Watch([&] {
      if (!Form1 || !Form1->PageTitle->Showing()) return;
      EXPECT_TRUE(AllPx(kTitleBox, kPageGrey));
      ++titleLooks;
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_GT(titleLooks, 60);
    EXPECT_EQ(TitleBrightness, 68);  // the fade ran its course
    EXPECT_TRUE(headless::Boxes().empty());
    EXPECT_EQ(Typed(), Sjis({"はなし"}));
    EXPECT_TRUE(AtScriptEnd());
  }
}

// A title past its bound of 16 KiB: a box says so, and the title page shows the whole
// lines that lie within the bound, the line cut by it left out.
TEST_F(WholeGame, TitlePastItsBoundIsShownInABoxThenItsWholeLinesWithinTheBound) {
  // 200 lines of 101 bytes with CR LF: 162 of them (16362 bytes) within 16384, the 163rd cut.
  std::string title;
  Lines lines;
  for (int i = 0; i < 200; ++i) {
    std::string line = "title line " + std::to_string(i);
    line.resize(99, '.');
    lines.push_back(line);
    title += line + "\r\n";
  }
  WriteFile("dat/title.txt", title);
  Story({"はなし"});
  headless::CloseAt(kStart + 1'000);
  std::optional<Lines> titleShown;
  std::optional<size_t> boxesBeforeTitle;
  Watch([&] {
    if (titleShown || !Form1 || !Form1->PageTitle->Showing()) return;
    titleShown = TitleLines;
    boxesBeforeTitle = headless::Boxes().size();
  });
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "Quorvane");
  EXPECT_EQ(headless::Boxes()[0].text, "『dat\\title.txt』: ファイルが大きすぎます");
  EXPECT_EQ(boxesBeforeTitle, 1u) << "the title page waited before the box";
  ASSERT_TRUE(titleShown.has_value());
  EXPECT_EQ(*titleShown, Lines(lines.begin(), lines.begin() + 162));
}

// What keeps the game from starting is shown before the window opens, and the program
// ends with a failure status.
TEST_F(WholeGame, MissingOrBrokenFilesAtStartAreShownAndEndTheProgramAsAFailure) {
  struct Case {
    const char* name;
    void (*spoil)();
    const char* caption;
    std::string text;
  } cases[] = {
      {"story missing", [] { fs::remove("dat/story.txt"); }, "MyScript",
       "『dat\\story.txt』が見つかりません。終了します。"},
      {"story broken",
       [] { WriteScript("dat/story.txt", {"a b c d e f g h i j k l m n o p q"}); }, "MyScript",
       "『dat\\story.txt』1 行目: 範囲チェックエラー"},
      {"runner missing", [] { fs::remove("dat/kestrun.bmp"); }, "Quorvane",
       "『dat\\kestrun.bmp』を読み込めません（ファイルがありません）"},
      {"tortoise missing", [] { fs::remove("dat/tortoise.bmp"); }, "Quorvane",
       "『dat\\tortoise.bmp』を読み込めません（ファイルがありません）"},
      {"top label missing", [] { fs::remove("dat/iisugi.bmp"); }, "Quorvane",
       "『dat\\iisugi.bmp』を読み込めません（ファイルがありません）"},
      {"bottom label missing", [] { fs::remove("dat/tinmoku.bmp"); }, "Quorvane",
       "『dat\\tinmoku.bmp』を読み込めません（ファイルがありません）"},
      {"label a folder", [] { fs::remove("dat/tinmoku.bmp"); fs::create_directory("dat/tinmoku.bmp"); },
       "Quorvane", "『dat\\tinmoku.bmp』を読み込めません（ファイルではありません）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Story({"はなし"});
    c.spoil();
    headless::CloseAt(kStart + 10'000);
    std::vector<bool> windowShownAtBox;
    headless::OnMessageBox(
        [&](const headless::BoxRecord&) { windowShownAtBox.push_back(headless::WindowShown()); });
    EXPECT_EQ(RunProgram(), 1);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].caption, c.caption);
    EXPECT_EQ(headless::Boxes()[0].text, c.text);
    EXPECT_EQ(windowShownAtBox, std::vector<bool>{false});
    EXPECT_LT(headless::Now(), kStart + 10'000) << "the program went on running";
    EXPECT_FALSE(headless::WindowShown());
    EXPECT_FALSE(fs::exists("flag.txt"));
  }
}

TEST_F(WholeGame, StoryMissingWhenALossReturnsToTheTitleEndsTheProgramAsAFailure) {
  Story({"#PDown 50", "とてもながいはなしがつづきます"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kStart + 60'000);
  Watch([&] {
    if (InGame() && fs::exists("dat/story.txt")) fs::remove("dat/story.txt");
  });
  EXPECT_EQ(RunProgram(), 1);
  const auto& boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "沈黙");
  EXPECT_EQ(boxes[1].caption, "MyScript");
  EXPECT_EQ(boxes[1].text, "『dat\\story.txt』が見つかりません。終了します。");
  EXPECT_EQ(boxes[2].caption, "敗北");
  EXPECT_LT(headless::Now(), kStart + 2'000) << "the program went on running";
}

// A chained script that is missing, there but broken, no regular file or too large, or a
// name that leaves dat/, is shown in its box and ends the program at once with a failure
// status; nothing outside dat/ is read.
TEST_F(WholeGame, ChainedScriptMissingOrBrokenIsShownAndEndsTheProgramAsAFailure) {
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "w ";
  struct Case {
    const char* name;
    std::string target;          // the name on the "#FileGoto" line
    std::function<void()> make;  // what stands at dat/part2.txt
    std::string box;
  } const cases[] = {
      {"missing", "part2.txt", [] {}, "『dat\\part2.txt』が見つかりません。終了します。"},
      {"broken", "part2.txt", [&] { WriteScript(Path("dat/part2.txt"), {"@start", seventeen}); },
       "『dat\\part2.txt』2 行目: 範囲チェックエラー"},
#ifndef _WIN32  // no FIFO, no /dev
      {"FIFO", "part2.txt", [] { ASSERT_EQ(mkfifo("dat/part2.txt", 0644), 0); },
       "『dat\\part2.txt』が見つかりません。終了します。"},
      {"link to a device", "part2.txt", [] { fs::create_symlink("/dev/zero", "dat/part2.txt"); },
       "『dat\\part2.txt』が見つかりません。終了します。"},
#endif
      {"too large", "part2.txt", [] { WriteFile("dat/part2.txt", std::string(5 << 20, 'x')); },
       "『dat\\part2.txt』: ファイルが大きすぎます"},
      {"outside dat", "..\\..\\..\\..\\etc\\passwd", [] {},
       "『dat\\story.txt』1 行目: #FileGoto: dat フォルダーの中のファイルしか読み込めません"
       "（「..」を含む名前）。終了します。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove("dat/part2.txt");
    c.make();
    Story({"#FileGoto " + c.target + " @start", "never"});
    headless::ClickAt(kClickAt, kMainX, kMainY);
    headless::CloseAt(kStart + 60'000);
    EXPECT_EQ(RunProgram(), 1);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
    EXPECT_EQ(headless::Boxes()[0].text, c.box);
    EXPECT_TRUE(Typed().empty());
    EXPECT_LT(headless::Now(), kClickAt + 1'000) << "the program went on running";
  }
}

// Tests run as root, whom a read-only folder does not stop, so the note is kept from its
// place by a folder at flag.txt. The folder holds a file, so that nothing may simply
// remove it.
TEST_F(WholeGame, NoteThatCannotBeWrittenIsShownTheGameGoesOnAndTheModeStaysLocked) {
  fs::create_directories(fs::path("flag.txt") / "keep");
  WriteFile(fs::path("flag.txt") / "keep" / "file", "mine");
  Story({"#Win", "おわり"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kStart + 60'000);
  std::vector<int32_t> stateAtBox;
  headless::OnMessageBox([&](const headless::BoxRecord&) { stateAtBox.push_back(GameState); });
  EXPECT_EQ(RunProgram(), 0);

  const auto& boxes = headless::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Quorvane");
  const std::string head =
      "『flag.txt』を書き込めませんでした。観戦モードは解放されません。\nI/O エラー (";
  EXPECT_EQ(boxes[0].text.substr(0, head.size()), head) << boxes[0].text;
  EXPECT_EQ(stateAtBox, std::vector<int32_t>{Won});
  EXPECT_EQ(Typed(), Sjis({"おわり"}));
  EXPECT_TRUE(AtScriptEnd());
  EXPECT_EQ(ReadFile(fs::path("flag.txt") / "keep" / "file"), "mine");
  EXPECT_FALSE(fs::is_regular_file("flag.txt"));
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_FALSE(entry.path().filename().string().starts_with("flag.txt."))
        << entry.path() << " was left behind";
  EXPECT_FALSE(SpectatorButtonAtNextStart());
}

TEST_F(WholeGame, ErrorInAStoryLineIsShownAndTheGameGoesOn) {
  Story({"#PDown x", "つぎ"});
  headless::ClickAt(kClickAt, kMainX, kMainY);
  headless::CloseAt(kStart + 60'000);
  std::vector<bool> inGameAtBox;
  headless::OnMessageBox([&](const headless::BoxRecord&) { inGameAtBox.push_back(InGame()); });
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].caption, "MyScript");
  EXPECT_EQ(headless::Boxes()[0].text,
            "『dat\\story.txt』1 行目: 'x' は整数ではありません");
  EXPECT_EQ(inGameAtBox, std::vector<bool>{true});
  EXPECT_EQ(Typed(), Sjis({"つぎ"}));
  EXPECT_EQ(DrainRate, 5);
  EXPECT_TRUE(AtScriptEnd());
}

int ThrowerCalls = 0;
void ThrowGameError() {
  if (ThrowerCalls++ == 0) throw plat::Error(plat::Sjis("わざと起こしたエラー"));
}
void ThrowStdError() {
  if (ThrowerCalls++ == 0) throw std::runtime_error("thrown on purpose");
}

TEST_F(WholeGame, ErrorOutOfATimedCallbackIsShownAndTheLoopGoesOn) {
  struct Case {
    SlotCallback thrower;
    std::string text;
  } cases[] = {
      {ThrowGameError, plat::Sjis("わざと起こしたエラー")},
      {ThrowStdError, "thrown on purpose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Restart();
    ThrowerCalls = 0;
    Story({"#PDown 0", "ひとつめ", "ふたつめ"});
    headless::ClickAt(kClickAt, kMainX, kMainY);
    headless::CloseAt(kStart + 60'000);
    Watch([&] {
      if (InGame() && (SlotTable.size() <= 6 || !SlotTable[6].Callback)) SetSlot(6, 10, c.thrower);
    });
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].caption, "Quorvane");
    EXPECT_EQ(plat::Sjis(headless::Boxes()[0].text), c.text);
    EXPECT_GT(ThrowerCalls, 10);
    EXPECT_EQ(Typed(), Sjis({"ひとつめ", "ふたつめ"}));
    EXPECT_TRUE(AtScriptEnd());
  }
}

}  // namespace
}  // namespace gametest
