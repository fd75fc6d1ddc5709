// The shipped pictures: made by the tool from assets/art, loadable by the game, and fit
// for the scene (crisp sprites of one size, a key colour only around the figure, a dark
// edge that reads over the random-colour backdrop, labels in two colours).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <queue>
#include <utility>

#include "ArtFile.h"
#include "IconData.h"  // drawn into the build folder by the build
#include "platform/BmpLoader.h"

namespace draw {
namespace {

const std::string kSource = QV_SOURCE_DIR;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

struct Shipped {
  Art art;
  plat::BmpImage bmp;
  Rgb At(int x, int y) const {
    const uint8_t* p = &bmp.pixels[(static_cast<size_t>(y) * bmp.width + x) * 3];
    return {p[2], p[1], p[0]};
  }
};

Shipped Load(const std::string& name) {
  Shipped s{LoadArt(kSource + "/assets/art/" + name + ".art"), {}};
  std::vector<uint8_t> bytes = ReadBytes(kSource + "/dat/" + name + ".bmp");
  EXPECT_EQ(bytes, EncodeBmp(s.art.image)) << "dat/" << name << ".bmp is not what assets/art/"
                                           << name << ".art draws; run quorvane-draw";
  s.bmp = plat::DecodeBmp(bytes.data(), bytes.size());
  return s;
}

TEST(ShippedArt, SpritesAreCrispFiguresOnTheKeyColour) {
  for (const char* name : {"kestrun", "tortoise"}) {
    SCOPED_TRACE(name);
    Shipped s = Load(name);
    ASSERT_EQ(s.bmp.width, 320);
    ASSERT_EQ(s.bmp.height, 240);
    const Rgb key = s.At(0, 0);
    ASSERT_EQ(s.art.key, key);
    const int w = s.bmp.width, h = s.bmp.height;
    auto isKey = [&](int x, int y) { return s.At(x, y) == key; };

    int figure = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb c = s.At(x, y);
        // Only the description's own colours: no blend of any two of them.
        ASSERT_NE(std::find(s.art.palette.begin(), s.art.palette.end(), c), s.art.palette.end())
            << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << " at " << x << ","
            << y;
        if (c == key) continue;
        ++figure;
        // The scene shows a 316x236 window shaken by 0..4 pixels: the figure stays inside
        // the part that every window shows, with a margin.
        ASSERT_TRUE(x >= 8 && x < 312 && y >= 8 && y < 232) << "figure pixel at " << x << "," << y;
        // Where the figure meets the backdrop its edge is dark, darker in every channel
        // than any backdrop colour (no channel of the noise is below 64).
        bool edge = (x > 0 && isKey(x - 1, y)) || (x + 1 < w && isKey(x + 1, y)) ||
                    (y > 0 && isKey(x, y - 1)) || (y + 1 < h && isKey(x, y + 1));
        if (edge) {
          ASSERT_TRUE(c.r < 64 && c.g < 64 && c.b < 64) << "light edge pixel at " << x << "," << y;
        }
      }
    EXPECT_GT(figure, w * h / 6) << "the figure fills a good part of the scene";

    // Every key pixel is backdrop reachable from the border: no pinholes of key colour
    // inside the figure, where the noise would flicker through.
    std::vector<bool> seen(static_cast<size_t>(w) * h);
    std::queue<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !isKey(x, y)) return;
      seen[y * w + x] = true;
      todo.push({x, y});
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
      auto [x, y] = todo.front();
      todo.pop();
      visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
    }
    int enclosed = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) enclosed += isKey(x, y) && !seen[y * w + x];
    EXPECT_EQ(enclosed, 0) << "key-coloured pixels inside the figure";
  }
}

TEST(ShippedArt, GaugeLabelsAreTwoColoursFillingTheirHeight) {
  struct Case {
    const char* name;
    Rgb background, lettering;
  };
  for (Case c :
       {Case{"iisugi", {0, 0, 0}, {255, 255, 255}}, Case{"tinmoku", {255, 255, 255}, {0, 0, 0}}}) {
    SCOPED_TRACE(c.name);
    Shipped s = Load(c.name);
    ASSERT_EQ(s.bmp.width, 64);
    ASSERT_EQ(s.bmp.height, 18);
    int top = 18, bottom = -1, ink = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 64; ++x) {
        Rgb px = s.At(x, y);
        ASSERT_TRUE(px == c.background || px == c.lettering) << x << "," << y;
        if (px == c.lettering) {
          ++ink;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    EXPECT_GE(bottom - top + 1, 14) << "lettering fills the label's height";
    EXPECT_GT(ink, 64 * 18 / 6);
    EXPECT_LT(ink, 64 * 18 / 2) << "enough background left for the backdrop to show";
  }
}

// The icon pixel at x, y of the header the build drew: R, G, B, A.
using Rgba = std::array<int, 4>;
Rgba IconPx(int x, int y) {
  const unsigned char* p = &kIconRGBA[(y * kIconWidth + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The header the build drew, as the back end compiles it in, against the description
// drawn here: each pixel is the picture's colour and opaque, or all zero where the
// picture has its key colour.
TEST(ShippedArt, TheBuildsIconIsTheDescriptionsPictureClearAtItsKey) {
  const Art icon = LoadArt(kSource + "/assets/art/icon.art");
  ASSERT_TRUE(icon.key);
  ASSERT_EQ(icon.image.Width(), 32);
  ASSERT_EQ(icon.image.Height(), 32);
  ASSERT_EQ(kIconWidth, 32);
  ASSERT_EQ(kIconHeight, 32);
  int clear = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgb c = icon.image.At(x, y);
      const bool key = c == *icon.key;
      clear += key;
      const Rgba want = key ? Rgba{0, 0, 0, 0} : Rgba{c.r, c.g, c.b, 255};
      EXPECT_EQ(IconPx(x, y), want) << "at " << x << "," << y;
    }
  // The head stands on a clear ground: the corners are clear, and so is a good part of the
  // square, but not most of it.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
    EXPECT_EQ(IconPx(x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
  EXPECT_GT(clear, 32 * 32 / 8);
  EXPECT_LT(clear, 32 * 32 / 2);
  // A pixel of the face, in the skin colour the description names (#f2b98c).
  EXPECT_EQ(IconPx(14, 22), (Rgba{0xf2, 0xb9, 0x8c, 255}));
}

}  // namespace
}  // namespace draw
