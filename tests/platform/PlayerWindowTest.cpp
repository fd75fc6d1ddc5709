// The player's window: the scale it opens at, the window's own keys, the remembered
// settings file, and message boxes as the platform draws them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "../common/ScopedEnv.h"
#include "backend/headless/Headless.h"
#include "platform/MessageBoxFace.h"
#include "platform/PlayerSettings.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "platform/PlayerWindow.h"
#include "platform/WindowKeys.h"

namespace {

namespace fs = std::filesystem;
using backend::InputEvent;
using backend::Key;

TEST(StartScale, LargestWholeScaleWithinSixTenthsOfTheUsableArea) {
  struct Case {
    int w, h, scale;
  } cases[] = {
      {1024, 768, 1}, {1366, 768, 1},  {1920, 1080, 2}, {2560, 1440, 2},
      {3840, 2160, 4}, {2000, 1560, 3}, {1999, 1560, 2}, {2000, 1559, 2},  // 0.6 exactly
      {640, 480, 1},   {300, 200, 1},  // too small for even 1: still 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(plat::StartScale(c.w, c.h, 400, 312), c.scale);
  }
}

TEST(SettingsFile, ReadsWhatItWritesAndRefusesAnythingElseWhole) {
  using plat::Motion;
  plat::PlayerSettings read;
  std::string error;
  for (const plat::PlayerSettings& s : {plat::PlayerSettings{3, true, true},
                                        plat::PlayerSettings{1, false, false, Motion::Reduced},
                                        plat::PlayerSettings{2, false, true, Motion::Full}}) {
    ASSERT_TRUE(plat::ParseSettings(plat::FormatSettings(s), read, error)) << error;
    EXPECT_EQ(read, s);
  }
  // The system's choice is not written down, so that a later change there is followed.
  EXPECT_EQ(plat::FormatSettings({3, true, true}).find("motion"), std::string::npos);
  ASSERT_TRUE(plat::ParseSettings("motion=reduced\nmotion = system\n", read, error));
  EXPECT_EQ(read.motion, Motion::System);
  ASSERT_TRUE(plat::ParseSettings("\r\n# note\n[window]\n scale = 2 \r\nmuted=yes\n", read, error));
  EXPECT_EQ(read, (plat::PlayerSettings{2, false, true}));

  const std::string broken[] = {"scale=0",      "scale=65",     "scale=2x",
                                "scale=",       "scale",        "zoom=2",
                                "muted=maybe",  "fullscreen=2", std::string("scale=2\0", 8),
                                "motion=calm",  "motion=",      "motion=Reduced"};
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    plat::PlayerSettings kept{5, true, false};
    EXPECT_FALSE(plat::ParseSettings("muted=1\n" + text, kept, error));
    EXPECT_EQ(kept, (plat::PlayerSettings{5, true, false}));  // nothing taken from a bad file
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// A window on the headless back end with its settings in a folder of the test's own.
class PlayerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-settings-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    // The settings folder's parent, as each system names it.
    for (const char* name : {"XDG_CONFIG_HOME", "APPDATA"})
      env_.emplace_back(std::make_unique<ScopedEnv>(name, dir_.string().c_str()));
    headless::Reset(1000);
    headless::SetScreenSize(1920, 1080);
  }
  void TearDown() override {
    window.reset();
    env_.clear();
    fs::remove_all(dir_);
  }
  fs::path SettingsFile() const { return dir_ / "quorvane" / "settings.ini"; }
  std::string Settings() const {
    std::ifstream in(SettingsFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteSettings(const std::string& text) {
    fs::create_directories(dir_ / "quorvane");
    std::ofstream(SettingsFile()) << text;
  }
  // The window with one button that has the focus and counts its clicks.
  void Open() {
    window.reset();
    plat::ApplicationInitialize();
    window = std::make_unique<plat::Window>(400, 312);
    button = window->Add<plat::Button>(nullptr, 100, 100, 64, 40, "GO", plat::Font{}, true, 0);
    button->OnClick = [this] { ++clicks; };
    window->Show();
  }
  void Press(Key key, int mods = 0) {
    headless::KeyAt(headless::Now(), key, mods);
    plat::ProcessMessages();
  }

  fs::path dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<plat::Window> window;
  plat::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(PlayerWindow, ScaleKeysStepWithinWhatFitsAndAreRemembered) {
  Open();
  EXPECT_EQ(headless::WindowScale(), 2);
  EXPECT_EQ(window->OuterWidth(), 806);  // the game centres the window at its scale
  EXPECT_FALSE(fs::exists(SettingsFile()));  // nothing written until something changes
  Press(Key::Plus, backend::kModCtrl);
  EXPECT_EQ(headless::WindowScale(), 3);
  Press(Key::Plus, backend::kModCtrl);  // 4x would be 1606 x 1280 with its frame
  EXPECT_EQ(headless::WindowScale(), 3);
  EXPECT_NE(Settings().find("scale=3\n"), std::string::npos) << Settings();
  Press(Key::Minus);  // the main block's - without Ctrl does nothing
  EXPECT_EQ(headless::WindowScale(), 3);
  for (int i = 0; i < 3; ++i) Press(Key::Minus, backend::kModKeypad);  // the keypad's needs no Ctrl
  EXPECT_EQ(headless::WindowScale(), 1);
  EXPECT_NE(Settings().find("scale=1\n"), std::string::npos) << Settings();

  Open();  // the next start
  EXPECT_EQ(headless::WindowScale(), 1);
}

TEST_F(PlayerWindow, FullscreenMuteAndCopyToggleAndPressNoButton) {
  Open();
  std::string copied = plat::Sjis("カメさん、こんにちは");
  plat::SetCopyTextSource([&] { return copied; });
  Press(Key::F11);
  EXPECT_TRUE(backend::Fullscreen());
  Press(Key::Plus, backend::kModCtrl);  // fullscreen shows the largest scale anyway
  EXPECT_EQ(headless::WindowScale(), 2);
  Press(Key::Return, backend::kModAlt);
  EXPECT_FALSE(backend::Fullscreen());
  Press(Key::M);
  EXPECT_TRUE(headless::Muted());
  Press(Key::C);  // without Ctrl: nothing
  EXPECT_EQ(headless::ClipboardText(), "");
  Press(Key::C, backend::kModCtrl);
  EXPECT_EQ(headless::ClipboardText(), "カメさん、こんにちは");
  EXPECT_EQ(clicks, 0);  // none of the window's keys pressed the focused button
  Press(Key::Return);
  Press(Key::Space);
  EXPECT_EQ(clicks, 2);  // the game's keys keep their meaning
  EXPECT_NE(Settings().find("muted=1\n"), std::string::npos) << Settings();
  EXPECT_NE(Settings().find("fullscreen=0\n"), std::string::npos) << Settings();
  plat::SetCopyTextSource({});
}

// A held key sends one press, then auto-repeats until it is let go: every key acts once
// per press, whatever the repeats.
TEST_F(PlayerWindow, AHeldKeyActsOnceHoweverOftenItRepeats) {
  Open();
  auto hold = [](Key key, int mods) {
    using K = InputEvent::Kind;
    const int64_t t = headless::Now();
    headless::Schedule(t, {K::KeyDown, 0, 0, key, mods});
    for (int i = 0; i < 5; ++i) headless::Schedule(t, {K::KeyDown, 0, 0, key, mods, true});
    headless::Schedule(t, {K::KeyUp, 0, 0, key, mods});
    plat::ProcessMessages();
  };
  hold(Key::M, 0);
  EXPECT_TRUE(headless::Muted());
  hold(Key::F11, 0);
  EXPECT_TRUE(backend::Fullscreen());
  hold(Key::Return, backend::kModAlt);
  EXPECT_FALSE(backend::Fullscreen());
  hold(Key::Plus, backend::kModCtrl);
  EXPECT_EQ(headless::WindowScale(), 3);
  hold(Key::Minus, backend::kModKeypad);
  EXPECT_EQ(headless::WindowScale(), 2);
  EXPECT_EQ(clicks, 0);
  hold(Key::Space, 0);
  hold(Key::Return, 0);
  EXPECT_EQ(clicks, 2);  // the focused button is clicked once per press
}

TEST_F(PlayerWindow, RememberedSettingsApplyAtTheStartAndAScaleThatNoLongerFitsShrinks) {
  WriteSettings("scale=9\nfullscreen=1\nmuted=1\n");
  headless::SetScreenSize(1024, 768);
  Open();
  EXPECT_EQ(headless::WindowScale(), 2);  // 806 x 656 is the most that fits 1024 x 768
  EXPECT_TRUE(backend::Fullscreen());
  EXPECT_TRUE(headless::Muted());
}

TEST_F(PlayerWindow, ABrokenOrUnreadableFileIsIgnoredAndReplacedAtTheNextChange) {
  WriteSettings("scale=3\n\x01\x02garbage\n");
  ::testing::internal::CaptureStderr();
  Open();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(headless::WindowScale(), 2);
  EXPECT_NE(said.find("settings.ini line 2"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  Press(Key::M);
  plat::PlayerSettings read;
  std::string error;
  EXPECT_TRUE(plat::ParseSettings(Settings(), read, error)) << Settings();
  EXPECT_EQ(read, (plat::PlayerSettings{2, false, true}));
  EXPECT_EQ(std::distance(fs::directory_iterator(SettingsFile().parent_path()),
                          fs::directory_iterator()),
            1) << "a temporary file was left beside settings.ini";

  // A folder where the file should be: read as nothing, written never, no crash.
  fs::remove(SettingsFile());
  fs::create_directory(SettingsFile());
  ::testing::internal::CaptureStderr();
  Open();
  Press(Key::M);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(headless::WindowScale(), 2);
  EXPECT_NE(told.find("cannot read"), std::string::npos) << told;
  EXPECT_NE(told.find("cannot write"), std::string::npos) << told;
  EXPECT_TRUE(headless::Muted());  // the change itself still happens
}

// The face's pixels: text is any pixel darker than the box's grey and the button's.
int DarkPixels(const backend::MessageBoxView& v, const std::vector<uint8_t>& face, int top,
               int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < v.width; ++x) {
      const uint8_t* p = &face[(static_cast<size_t>(y) * v.width + x) * 3];
      n += p[0] + p[1] + p[2] < 300;
    }
  return n;
}

TEST(MessageBoxFace, ShowsTheTextInTheGamesFontAboveAnOkButton) {
  const backend::MessageBoxView v =
      plat::DrawMessageBox(plat::Sjis("返す言葉を失った・・・"), plat::Sjis("沈黙"));
  EXPECT_EQ(v.captionUtf8, "沈黙");
  EXPECT_EQ(v.textUtf8, "返す言葉を失った・・・");
  ASSERT_EQ(v.face.size(), static_cast<size_t>(v.width) * v.height * 3);
  ASSERT_EQ(v.facePressed.size(), v.face.size());
  EXPECT_GT(DarkPixels(v, v.face, 0, v.okTop), 100);  // the text
  EXPECT_GT(DarkPixels(v, v.face, v.okTop, v.okTop + v.okHeight), 20);  // "OK" and its edge
  EXPECT_GE(v.okTop + v.okHeight, v.height - 20);
  EXPECT_NEAR(v.okLeft + v.okWidth / 2, v.width / 2, 1);
  // Held down, only the button changes.
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const bool onOk = x >= v.okLeft && x < v.okLeft + v.okWidth && y >= v.okTop &&
                        y < v.okTop + v.okHeight;
      if (onOk) continue;
      const size_t i = (static_cast<size_t>(y) * v.width + x) * 3;
      ASSERT_EQ(v.face[i], v.facePressed[i]) << x << "," << y;
    }
  EXPECT_NE(v.face, v.facePressed);
}

TEST(MessageBoxFace, LongTextWrapsAndLineEndsBreak) {
  const auto one = plat::DrawMessageBox(plat::Sjis("あ"), "");
  const auto two = plat::DrawMessageBox(plat::Sjis("あ\r\nい"), "");
  EXPECT_GT(two.height, one.height);
  std::string longText;
  for (int i = 0; i < 20; ++i) longText += "dat\\story.txt is missing ";
  const auto wide = plat::DrawMessageBox(longText + plat::Sjis("ファイルがありません"), "");
  EXPECT_LE(wide.width, 400);
  EXPECT_GT(wide.height, one.height + 5 * 12);  // five more lines at least
  // A line of double-byte text wider than the box breaks between characters.
  std::string kana;
  for (int i = 0; i < 80; ++i) kana += plat::Sjis("カ");
  const auto wrapped = plat::DrawMessageBox(kana, "");
  EXPECT_LE(wrapped.width, 400);
  EXPECT_GT(wrapped.height, one.height);
}

// A name of any length (one word, no blank to wrap at) leaves the box on the screen with
// its OK button: the middle gives way to an ellipsis, the end of the message stays, and the
// text a system box would show is cut the same way. Short texts are untouched.
TEST(MessageBoxFace, AnyTextFitsTheScreenWithItsOkButton) {
  for (const int screenHeight : {768, 480}) {
    for (const size_t nameBytes : {5000u, 100000u}) {
      SCOPED_TRACE(std::to_string(screenHeight) + " " + std::to_string(nameBytes));
      headless::Reset(1000);
      headless::SetScreenSize(1024, screenHeight);
      const std::string text = plat::Sjis("『dat\\") + std::string(nameBytes, 'n') +
                               plat::Sjis("』が見つかりません。終了します。");
      const auto v = plat::DrawMessageBox(text, "MyScript");
      EXPECT_LE(v.width, 400);
      EXPECT_LE(v.height, screenHeight - 80);
      EXPECT_LE(v.okTop + v.okHeight, v.height);
      EXPECT_GT(DarkPixels(v, v.face, v.okTop, v.okTop + v.okHeight), 20);
      EXPECT_LT(v.textUtf8.size(), 5000u);
      EXPECT_TRUE(v.textUtf8.starts_with("『dat\\nnn")) << v.textUtf8;
      std::string joined = v.textUtf8;
      std::erase(joined, '\n');
      EXPECT_TRUE(joined.ends_with("nn』が見つかりません。終了します。")) << v.textUtf8;
      EXPECT_NE(v.textUtf8.find("n…\n"), std::string::npos) << v.textUtf8;
      // Without a font the system's box gets the text cut alike.
      const std::string plain = plat::ToUtf8(plat::ShortenedForBox(text));
      EXPECT_LT(plain.size(), 1000u);
      EXPECT_TRUE(plain.ends_with("nn』が見つかりません。終了します。")) << plain;
    }
  }
  EXPECT_EQ(plat::DrawMessageBox(plat::Sjis("あ\nい"), "").textUtf8, "あ\nい");
  EXPECT_EQ(plat::ShortenedForBox(plat::Sjis("あ\nい")), plat::Sjis("あ\nい"));
}

TEST(MessageBoxes, AskedToEndWhileABoxIsOpenTheProgramEndsWithoutMoreBoxes) {
  headless::Reset(1000);
  plat::ApplicationInitialize();
  auto window = std::make_unique<plat::Window>(400, 312);
  window->Show();
  headless::SetBoxEnd(backend::BoxEnd::Close);
  plat::MessageBox(plat::Sjis("一つ目"), "A");
  headless::SetBoxEnd(backend::BoxEnd::Answered);
  plat::MessageBox(plat::Sjis("二つ目"), "B");
  plat::ProcessMessages();
  EXPECT_TRUE(plat::ApplicationTerminated());
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].text, "一つ目");
}

}  // namespace
