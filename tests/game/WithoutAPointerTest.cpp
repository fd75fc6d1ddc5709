// The game played without a pointer: Space and Return press the main button while the
// unseen holder has the focus (always after a click), Tab shows the focus on the title
// page's buttons, a controller's A and X press the main and the spectator button, Back
// mutes, and the device's own main button (a touch screen's thumb button) presses the
// main button, whose caption the device is told. Each case is played twice, once with its
// keys and once with the clicks a player would make instead, and must end the same. And a
// calmer screen on request.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/ScopedEnv.h"
#include "GameFixture.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "story/UnitStory.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using backend::InputEvent;
using backend::Key;
using backend::PadButton;
using K = InputEvent::Kind;

struct Outcome {
  bool titlePage;
  int32_t gameState, power;
  bool muted;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << (o.titlePage ? "title page" : "game page") << ", state " << o.gameState << ", power "
      << o.power << (o.muted ? ", muted" : "");
}

// A key held down from `at` for `heldMs`, repeating every 30 ms as a keyboard does.
void HoldKey(int64_t at, Key key, int64_t heldMs) {
  headless::Schedule(at, {K::KeyDown, 0, 0, key});
  for (int64_t t = at + 30; t < at + heldMs; t += 30) {
    InputEvent repeat{K::KeyDown, 0, 0, key};
    repeat.repeat = true;
    headless::Schedule(t, repeat);
  }
  headless::Schedule(at + heldMs, {K::KeyUp, 0, 0, key});
}

// Mute and motion are settings: they go to a folder of the test's own. The story is one
// long page that never drains.
class OwnSettings : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "APPDATA"})
      settings_.emplace_back(std::make_unique<ScopedEnv>(name, Path("config").string().c_str()));
    Story({"#PDown 0", "とてもながいはなしがまだまだつづきます"});
  }
  void TearDown() override {
    settings_.clear();
    GameTest::TearDown();
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> settings_;
};

class KeysAndPads : public OwnSettings {
 protected:
  // Plays from the title page with the given input (times from the first click's moment),
  // closes at 1.5 s and says where the game stood.
  Outcome Play(const std::function<void()>& input) {
    Restart();
    input();
    headless::CloseAt(kClickAt + 1'500);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(headless::Boxes().empty());
    return {!GaugeLevel().has_value(), GameState, Power, headless::Muted()};
  }
};

TEST_F(KeysAndPads, EachKeyOrButtonEndsAsTheClicksItStandsFor) {
  const auto key = [](int64_t t, Key k) { headless::KeyAt(kClickAt + t, k); };
  const auto pad = [](int64_t t, PadButton b) { headless::PadAt(kClickAt + t, b); };
  const auto main = [](int64_t t) { headless::ClickAt(kClickAt + t, kMainX, kMainY); };
  const auto watch = [](int64_t t) { headless::ClickAt(kClickAt + t, kWatchX, kWatchY); };
  const auto thumb = [](int64_t t) { headless::MainButtonAt(kClickAt + t); };
  struct Case {
    const char* name;
    bool unlocked;  // the spectator button is offered
    std::function<void()> keys, clicks;
  };
  const std::vector<Case> cases = {
      {"Space starts", false, [&] { key(0, Key::Space); }, [&] { main(0); }},
      {"Return starts", false, [&] { key(0, Key::Return); }, [&] { main(0); }},
      {"A starts", false, [&] { pad(0, PadButton::South); }, [&] { main(0); }},
      {"Space starts and fires twice", false,
       [&] { key(0, Key::Space), key(150, Key::Space), key(250, Key::Return); },
       [&] { main(0), main(150), main(250); }},
      {"A starts and fires twice", false,
       [&] { pad(0, PadButton::South), pad(150, PadButton::South), pad(250, PadButton::South); },
       [&] { main(0), main(150), main(250); }},
      {"a held Space presses once", false,
       [&] { HoldKey(kClickAt, Key::Space, 100), HoldKey(kClickAt + 150, Key::Space, 600); },
       [&] { main(0), main(150); }},
      {"keys after a click press the main button", false,
       [&] { main(0), key(150, Key::Space), key(250, Key::Return); },
       [&] { main(0), main(150), main(250); }},
      {"Tab shows START's focus and Space presses it", false,
       [&] { key(0, Key::Tab), key(100, Key::Space); }, [&] { main(100); }},
      {"Tab twice comes back to the holder without the spectator button", false,
       [&] { key(0, Key::Tab), key(20, Key::Tab), key(100, Key::Space); }, [&] { main(100); }},
      {"X without the spectator button does nothing", false,
       [&] { pad(0, PadButton::West); }, [] {}},
      {"X watches", true, [&] { pad(0, PadButton::West); }, [&] { watch(0); }},
      {"Tab, Tab and Space watch", true,
       [&] { key(0, Key::Tab), key(20, Key::Tab), key(100, Key::Space); }, [&] { watch(100); }},
      {"Space pauses and resumes the story watched", true,
       [&] { pad(0, PadButton::West), key(200, Key::Space), key(400, Key::Space),
             key(600, Key::Space); },
       [&] { watch(0), main(200), main(400), main(600); }},
      {"the device's main button starts and fires twice", false,
       [&] { thumb(0), thumb(150), thumb(250); }, [&] { main(0), main(150), main(250); }},
      {"the device's main button pauses and resumes the story watched", true,
       [&] { watch(0), thumb(200), thumb(400), thumb(600); },
       [&] { watch(0), main(200), main(400), main(600); }},
      {"the device's main button after a key fires", false,
       [&] { key(0, Key::Space), thumb(150); }, [&] { main(0), main(150); }},
      {"B, Y and Start press nothing in a game", false,
       [&] { pad(0, PadButton::South), pad(100, PadButton::East), pad(200, PadButton::North),
             pad(300, PadButton::Start); },
       [&] { main(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("flag.txt");
    if (c.unlocked) WriteFile("flag.txt", UnlockNote);
    const Outcome byClicks = Play(c.clicks);
    const Outcome byKeys = Play(c.keys);
    EXPECT_EQ(byKeys, byClicks);
  }
}

// The cases above must be able to tell a press from none.
TEST_F(KeysAndPads, AFiredGameDiffersFromAnUnfiredOne) {
  const Outcome fired = Play([] {
    headless::KeyAt(kClickAt, Key::Space);
    headless::KeyAt(kClickAt + 150, Key::Space);
  });
  const Outcome started = Play([] { headless::KeyAt(kClickAt, Key::Space); });
  EXPECT_FALSE(fired.titlePage);
  EXPECT_GT(fired.power, started.power);
  EXPECT_TRUE(Play([] {}).titlePage);
}

TEST_F(KeysAndPads, TabShowsTheFocusOnTheTitlePageButtons) {
  WriteFile("flag.txt", UnlockNote);
  std::vector<std::vector<uint8_t>> start, watch;
  Restart();
  int looked = 0;
  Watch([&] {
    if (looked < 4 && headless::Now() >= kClickAt + 100 * looked) {
      start.push_back(RectBytes(kMainButton));
      watch.push_back(RectBytes(kWatchButton));
      headless::KeyAt(headless::Now(), Key::Tab);
      ++looked;
    }
  });
  headless::CloseAt(kClickAt + 1'000);
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(looked, 4);
  // Unseen at first; then on START; then on the spectator button; then unseen again.
  EXPECT_NE(start[1], start[0]);
  EXPECT_EQ(watch[1], watch[0]);
  EXPECT_EQ(start[2], start[0]);
  EXPECT_NE(watch[2], watch[0]);
  EXPECT_EQ(start[3], start[0]);
  EXPECT_EQ(watch[3], watch[0]);
}

// The device is told the caption of the button at the main position as the game shows it,
// none once it is gone, and whether a game is in progress; each only when it changes.
TEST_F(KeysAndPads, TheDeviceIsToldTheMainButtonAndWhetherAGameIsOn) {
  const auto thumb = [](int64_t t) { headless::MainButtonAt(kClickAt + t); };
  const auto watch = [](int64_t t) { headless::ClickAt(kClickAt + t, kWatchX, kWatchY); };
  struct Case {
    const char* name;
    bool unlocked;
    Lines story;  // empty: the long page that never drains
    std::function<void()> input;
    std::vector<std::string> captions;  // "" for none
    std::vector<bool> playing;
  };
  const std::vector<Case> cases = {
      {"a game", false, {}, [&] { thumb(0), thumb(150); }, {"START", "FIRE!!"}, {false, true}},
      {"a story watched, paused and resumed", true, {},
       [&] { watch(0), thumb(200), thumb(400); }, {"START", "STOP", "GO!", "STOP"},
       {false, true}},
      {"a win takes the button away", false, {"#Win", "おわり"}, [&] { thumb(0); },
       {"START", "FIRE!!", ""}, {false, true}},
      {"a loss goes back to the title page", false, {"#PDown 200", "だまっていよう"},
       [&] { thumb(0); }, {"START", "FIRE!!", "START"}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("flag.txt");
    if (c.unlocked) WriteFile("flag.txt", UnlockNote);
    Story(c.story.empty() ? Lines{"#PDown 0", "とてもながいはなしがまだまだつづきます"} : c.story);
    Restart();
    c.input();
    headless::CloseAt(kClickAt + 1'500);
    EXPECT_EQ(RunProgram(), 0);
    std::vector<std::string> captions;
    for (const headless::MainButtonCall& call : headless::MainButtonCalls()) {
      EXPECT_EQ(call.shown, !call.caption.empty());
      captions.push_back(call.shown ? call.caption : "");
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(headless::PlayingCalls(), c.playing);
  }
}

// The story's last page after a win ends the program at a press of the device's main
// button, as at a click (the button is gone by then, but a press may be on its way).
TEST_F(KeysAndPads, TheDeviceMainButtonEndsTheLastPage) {
  Story({"#Win", "おわり"});
  Restart();
  headless::MainButtonAt(kClickAt);
  constexpr int64_t kCloseAt = kClickAt + 60'000;
  headless::CloseAt(kCloseAt);
  int64_t pressedAt = -1;
  Watch([&] {
    if (StoryOver && pressedAt < 0) {
      pressedAt = headless::Now() + 100;
      headless::MainButtonAt(pressedAt);
    }
  });
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_GT(pressedAt, 0) << "the story's last page never came";
  EXPECT_LT(headless::Now(), kCloseAt);
}

TEST_F(KeysAndPads, BackMutesAndUnmutesOncePerPress) {
  EXPECT_TRUE(Play([] { headless::PadAt(kClickAt, PadButton::Back); }).muted);
  EXPECT_FALSE(Play([] { headless::PadAt(kClickAt, PadButton::Back); }).muted);
}

// With reduced motion the scene stands still (the backdrop does not scroll, the runner
// does not shake) while the text types on; without it the scene moves every frame.
class ReducedMotion : public OwnSettings {
 protected:
  struct Looks {
    std::vector<uint8_t> scene0, scene1;
    std::array<bool, 4> rows0{}, rows1{};
    std::vector<uint8_t> text0, text1;
  };
  Looks TwoLooks200MsApart(bool systemAsks) {
    Restart();
    headless::SetSystemReducedMotion(systemAsks);
    Looks looks;
    const int64_t first = kClickAt + 1'000, second = first + 200;
    Watch([&] {
      const int64_t now = headless::Now();
      if (looks.scene0.empty() && now >= first) {
        looks.scene0 = RectBytes(kScene);
        looks.text0 = RectBytes(kText);
      } else if (looks.scene1.empty() && now >= second) {
        looks.scene1 = RectBytes(kScene);
        looks.text1 = RectBytes(kText);
      }
    });
    headless::ClickAt(kClickAt, kMainX, kMainY);
    headless::CloseAt(second + 100);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(SpriteOnScene());
    return looks;
  }
  void Settings(const std::string& text) {
    fs::create_directories(Path("config/quorvane"));
    WriteFile(Path("config/quorvane/settings.ini"), text);
  }
};

TEST_F(ReducedMotion, TheSceneStandsStillWhileTheTextTypesOn) {
  struct Case {
    const char* name;
    const char* settings;  // nullptr: none
    bool systemAsks;
    bool calm;
  } cases[] = {
      {"nobody asks", nullptr, false, false},
      {"the settings ask", "motion=reduced\n", false, true},
      {"the system asks", nullptr, true, true},
      {"the system asks, the settings say full", "motion=full\n", true, false},
      {"the system asks, the settings leave it to the system", "motion=system\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("config"));
    if (c.settings) Settings(c.settings);
    const Looks looks = TwoLooks200MsApart(c.systemAsks);
    ASSERT_FALSE(looks.scene1.empty()) << "the game never reached the second look";
    EXPECT_EQ(looks.scene0 == looks.scene1, c.calm);
    EXPECT_NE(looks.text0, looks.text1) << "the text stopped typing";
  }
}

}  // namespace
}  // namespace gametest
