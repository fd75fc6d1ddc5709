#include "GameFixture.h"

#include <unistd.h>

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

std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(b" << int(p.b) << " g" << int(p.g) << " r" << int(p.r) << ")";
}

Image::Image(int width, int height, Px fill)
    : w(width), h(height), px(size_t(width) * height, fill) {}

namespace {

constexpr int kMaxWaits = 200'000;

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

void WriteBmp(const fs::path& path, const Image& image) {
  const uint32_t stride = (uint32_t(image.w) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * uint32_t(image.h);
  std::string s = "BM";
  Put32(s, 54 + dataSize);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, uint32_t(image.w));
  Put32(s, uint32_t(image.h));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, dataSize);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = image.h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.w; ++x) {
      const Px& p = image.px[size_t(y) * image.w + x];
      row += char(p.b);
      row += char(p.g);
      row += char(p.r);
    }
    row.resize(stride, '\0');
    s += row;
  }
  WriteFile(path, s);
}

Image Sprite(Px key, Px body) {
  Image image(320, 240, key);
  for (int y = 60; y < 180; ++y)
    for (int x = 100; x < 220; ++x) image.at(x, y) = body;
  return image;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteScript(const fs::path& path, const Lines& utf8Lines) {
  std::string text;
  for (const auto& line : utf8Lines) text += plat::Sjis(line) + "\r\n";
  WriteFile(path, Descramble(text));
}

Px FramePx(int x, int y) {
  const auto& f = headless::FramePixels();
  const size_t i = (size_t(y) * headless::FrameWidth() + x) * 3;
  if (i + 2 >= f.size()) return {};
  return {f[i], f[i + 1], f[i + 2]};
}

int CountPx(const Rect& r, Px colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += FramePx(x, y) == colour;
  return n;
}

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
  constexpr uint8_t v = column * 255 * 2 / 48;
  const Px empty{v, v, v}, full{v, v, 255};
  int level = 0;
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
  for (int k = 0; k < 4; ++k) rows[k] = CountPx({kText.x, kText.y + 15 * k, kText.w, 15}, kWhite) > 0;
  return rows;
}

bool SpriteOnScene() {
  return CountPx(kScene, kRunnerBody) > 0 || CountPx(kScene, kTortoiseBody) > 0;
}

void GameTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "qv-game-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  dir_ = pattern;
  oldDir_ = fs::current_path();
  fs::current_path(dir_);
  fs::create_directories("dat");
  WriteBmp("dat/kestrun.bmp", Sprite(kRunnerKey, kRunnerBody));
  WriteBmp("dat/tortoise.bmp", Sprite(kTortoiseKey, kTortoiseBody));
  Image label(64, 18, Px{0, 0, 0});
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 18; ++y) label.at(x, y) = Px{255, 255, 255};
  WriteBmp("dat/iisugi.bmp", label);
  WriteBmp("dat/tinmoku.bmp", label);
  fs::copy_file(fs::path(QV_SOURCE_DIR) / "dat" / "flame.mid", "dat/flame.mid");
  WriteFile("dat/title.txt", plat::Sjis("■■■■\r\n■■"));
  Restart();
}

void GameTest::Restart() {
  headless::Reset(kStart);
  typed_.clear();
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
  std::error_code ec;
  fs::current_path(oldDir_, ec);
  fs::remove_all(dir_, ec);
}

bool GameTest::SpectatorButtonAtNextStart() {
  headless::Reset(kStart);
  std::optional<bool> shown;
  headless::OnWait([&] {
    if (shown || !Form1) return;
    shown = Form1->BtnTitle2->Showing();
    EXPECT_EQ(*shown, !AllPx(kWatchButton, kPageGrey)) << "the frame disagrees with the button";
    headless::CloseAt(headless::Now());
  });
  headless::CloseAt(kStart + 10'000);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(headless::Boxes().empty());
  EXPECT_TRUE(shown.has_value()) << "the program never waited on its title page";
  return shown.value_or(false);
}

}  // namespace gametest
