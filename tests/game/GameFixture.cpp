/*
 * Builds each game test's world and reads the headless back end's presented frame. SetUp fills
 * dat/ with generated sprites and labels, copied sound files and a Shift-JIS title, then calls
 * Restart, which resets the back end and installs the wait hook through Watch. That hook, run at
 * every wait, notes fully typed lines in typed_ before calling the test's own look. All frame
 * readers go through FramePx, so any pixel outside the frame reads as a default Px.
 */
#include "GameFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "platform/Text.h"
#include "script/MyCrypt.h"
#include "story/UnitStory.h"

namespace fs = std::filesystem;

namespace gametest {

namespace {

// When the wait count reaches this, Watch fails the test and closes the game.
constexpr int kMaxWaits = 200'000;


}  // namespace

Image Sprite(Px key, Px body) {
  // Starts with the key colour everywhere, then paints a 120x120 body square in the middle.
  Image image(320, 240, key);
  for (int y = 60; y < 180; ++y)
    for (int x = 100; x < 220; ++x) image.at(x, y) = body;
  return image;
}

// By the path's UTF-8 name: a Japanese name stays itself on every system.
void WriteFile(const fs::path& path, const std::string& bytes) {
  // u8string keeps the name's bytes as UTF-8 whatever the system's narrow encoding is.
  const std::u8string name = path.u8string();
  PutFile(std::string(name.begin(), name.end()), bytes);
}

std::string ReadFile(const fs::path& path) { return GetFile(path.string()); }

void WriteScript(const fs::path& path, const Lines& utf8Lines) {
  std::string text;
  // Every line, the last included, ends in CR LF; the joined text goes through Descramble before
  // it is written.
  for (const auto& line : utf8Lines) text += plat::Sjis(line) + "\r\n";
  WriteFile(path, Descramble(text));
}

Px FramePx(int x, int y) {
  const auto& f = headless::FramePixels();
  const size_t i = (size_t(y) * headless::FrameWidth() + x) * 3;
  // Reads past the frame's end give a default Px instead of failing, so rectangles off the frame
  // simply match nothing else.
  if (i + 2 >= f.size()) return {};
  return {f[i], f[i + 1], f[i + 2]};
}

int CountPx(const Rect& r, Px colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += FramePx(x, y) == colour;
  return n;
}

// An empty rectangle has a count of 0 and an area of 0, so it gives true.
bool AllPx(const Rect& r, Px colour) { return CountPx(r, colour) == r.w * r.h; }

int MaxChannel(const Rect& r) {
  int m = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Px p = FramePx(x, y);
      m = std::max({m, int(p.b), int(p.g), int(p.r)});
    }
  return m;
}

std::vector<uint8_t> RectBytes(const Rect& r) {
  std::vector<uint8_t> bytes;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Px p = FramePx(x, y);
      bytes.insert(bytes.end(), {p.b, p.g, p.r});
    }
  return bytes;
}

// Column 10 of the gauge: grey 106 where empty, the same with full red where filled.
std::optional<int> GaugeLevel() {
  constexpr int column = 10;
  // 10*255*2/48 = 5100/48 = 106.25, truncated to 106.
  constexpr uint8_t v = column * 255 * 2 / 48;
  const Px empty{v, v, v}, full{v, v, 255};
  int level = 0;
  // Rows run top to bottom, so the filled rows must all sit below the empty ones: 150 empty rows
  // then 50 full ones gives 50.
  for (int row = 0; row < kGauge.h; ++row) {
    const Px p = FramePx(kGauge.x + column, kGauge.y + row);
    if (p == full) {
      ++level;
    } else if (p != empty || level > 0) {
      return std::nullopt;  // not a gauge, or an empty row below a filled one
    }
  }
  return level;
}

std::array<bool, 4> TextRows() {
  std::array<bool, 4> rows{};
  // Row k covers kText.y + 15k to 15 pixels lower; one white pixel marks it as showing text.
  for (int k = 0; k < 4; ++k) rows[k] = CountPx({kText.x, kText.y + 15 * k, kText.w, 15}, kWhite) > 0;
  return rows;
}

bool SpriteOnScene() {
  return CountPx(kScene, kRunnerBody) > 0 || CountPx(kScene, kTortoiseBody) > 0;
}

void GameTest::SetUp() {
  temp_.emplace();
  dir_ = temp_->Path();
  fs::create_directories("dat");
  WriteBmp("dat/kestrun.bmp", Sprite(kRunnerKey, kRunnerBody));
  WriteBmp("dat/tortoise.bmp", Sprite(kTortoiseKey, kTortoiseBody));
  // Black, with the left 32 columns white.
  Image label(64, 18, Px{0, 0, 0});
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 18; ++y) label.at(x, y) = Px{255, 255, 255};
  WriteBmp("dat/iisugi.bmp", label);
  WriteBmp("dat/tinmoku.bmp", label);
  fs::copy_file(fs::path(QV_SOURCE_DIR) / "dat" / "flame.mid", "dat/flame.mid");
  fs::copy_file(fs::path(QV_SOURCE_DIR) / "dat" / "open.wav", "dat/open.wav");
  WriteFile("dat/title.txt", plat::Sjis("■■■■\r\n■■"));
  Restart();
}

void GameTest::Restart() {
  headless::Reset(kStart);
  typed_.clear();
  // An empty look still keeps the hook that notes typed lines.
  Watch({});
}

void GameTest::Watch(std::function<void()> look) {
  headless::OnWait([this, look] {
    // A game whose clock no longer moves (a look that clicks at every wait, say) would
    // never reach its closing time.
    if (headless::WaitCount() == kMaxWaits) {
      ADD_FAILURE() << "the game waited " << kMaxWaits << " times; closing it";
      headless::CloseAt(headless::Now());
    }
    // A message typed out in full waits at least one tick before the next step clears it.
    if (PendingMessage.empty() && !ShownLine.empty() &&
        (typed_.empty() || typed_.back() != ShownLine))
      typed_.push_back(ShownLine);
    if (look) look();
  });
}

Lines GameTest::Sjis(const Lines& utf8Lines) {
  Lines lines;
  for (const auto& line : utf8Lines) lines.push_back(plat::Sjis(line));
  return lines;
}

void GameTest::TearDown() {
  headless::Reset(kStart);  // drops the tests' handlers with what they captured
  temp_.reset();
}

bool GameTest::SpectatorButtonAtNextStart() {
  headless::Reset(kStart);
  std::optional<bool> shown;
  headless::OnWait([&] {
    // Samples only the first wait after Form1 exists, then asks the game to close.
    if (shown || !Form1) return;
    shown = Form1->BtnTitle2->Showing();
    EXPECT_EQ(*shown, !AllPx(kWatchButton, kPageGrey)) << "the frame disagrees with the button";
    headless::CloseAt(headless::Now());
  });
  // Closes the game even if no wait ever sees Form1.
  headless::CloseAt(kStart + 10'000);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(headless::Boxes().empty());
  EXPECT_TRUE(shown.has_value()) << "the program never waited on its title page";
  return shown.value_or(false);
}

}  // namespace gametest
