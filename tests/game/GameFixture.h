// Whole games on the headless back end: a fresh working folder with a small dat/ made
// here (scrambled scripts, small bitmaps, the shipped tune), and helpers that read the
// presented frame the way a player looks at the window.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "../common/TestImage.h"

namespace gametest {

using Lines = std::vector<std::string>;

// Where the program's clock starts, and a moment just after start-up for a first click.
constexpr int64_t kStart = 1'000'000;
constexpr int64_t kClickAt = kStart + 500;

// Places on the window's client area.
constexpr int kMainX = 358, kMainY = 276;      // START on the title page, BtnMain in a game
constexpr int kWatchX = 232, kWatchY = 276;    // the spectator button
struct Rect {
  int x, y, w, h;
};
constexpr Rect kScene{0, 0, 316, 236};
constexpr Rect kText{8, 244, 300, 60};
constexpr Rect kGauge{334, 18, 48, 200};
constexpr Rect kTitleBox{40, 56, 241, 81};
constexpr Rect kMainButton{326, 256, 64, 41};
constexpr Rect kWatchButton{176, 256, 113, 41};

using testimage::Image;
using testimage::Px;
using testimage::WriteBmp;

constexpr Px kPageGrey{68, 68, 68};
constexpr Px kWhite{255, 255, 255};
// The figures' colours lie outside the backdrop's noise (blue 64 and up, green and red
// 64 to 191), so a pixel of one of them on the scene is the figure itself.
constexpr Px kRunnerKey{255, 0, 255};
constexpr Px kRunnerBody{20, 180, 40};
constexpr Px kTortoiseKey{0, 255, 0};
constexpr Px kTortoiseBody{200, 60, 10};

// 320 x 240 with the key colour all round and the body in x 100..219, y 60..179.
Image Sprite(Px key, Px body);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// A script as the game reads it: lines given in UTF-8, stored as Shift-JIS with CR LF,
// scrambled.
void WriteScript(const std::filesystem::path& path, const Lines& utf8Lines);

// The presented frame.
Px FramePx(int x, int y);
int CountPx(const Rect& r, Px colour);
bool AllPx(const Rect& r, Px colour);
// The brightest channel in a rectangle.
int MaxChannel(const Rect& r);
// The pixels of a rectangle, row by row, three bytes each.
std::vector<uint8_t> RectBytes(const Rect& r);
// How many of the gauge's 200 rows are filled, read from the frame; nullopt when the
// gauge's column is not a gauge picture (not drawn yet, or drawn wrong).
std::optional<int> GaugeLevel();
// Which of the text box's four rows of 15 pixels show typed (white) text.
std::array<bool, 4> TextRows();
bool SpriteOnScene();

// Each test runs in a fresh folder holding dat/ with a story (written by the test), a
// title, the four images and the shipped tune; the headless back end starts afresh.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  void Story(const Lines& utf8Lines) { WriteScript(Path("dat/story.txt"), utf8Lines); }
  // The back end afresh for one more run, with no look at the game but the note of typed
  // lines.
  void Restart();
  // Looks at the game each time it is about to wait, after noting the typed lines.
  void Watch(std::function<void()> look);
  // The messages typed out in full so far, in Shift-JIS, in order.
  const Lines& Typed() const { return typed_; }
  static Lines Sjis(const Lines& utf8Lines);
  // Starts the program afresh in the same folder and closes it from the title page;
  // tells whether the spectator button was shown there, and checks that the frame agrees.
  bool SpectatorButtonAtNextStart();

  std::optional<TempDir> temp_;
  std::filesystem::path dir_;
  Lines typed_;
};

}  // namespace gametest
