#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "gfx/UnitBmp.h"
#include "platform/Errors.h"
#include "platform/Random.h"

namespace gfxtest {
namespace {

constexpr Px Black{0, 0, 0}, White{255, 255, 255};

TEST_F(GfxTest, CreateAndFreeImagesManageThirteenDistinctBitmaps) {
  plat::Bitmap* all[] = {SpriteImage[0], SpriteImage[1], SpriteMask[0], SpriteMask[1],
                         NoiseStrip,     TextCanvas,     TextBackdrop,  GaugeCanvas,
                         GaugeEmpty,     GaugeFull,      GuideBuffer,   GuideImage0,
                         GuideImage1};
  for (size_t i = 0; i < std::size(all); ++i) {
    ASSERT_NE(all[i], nullptr) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]);
  }
  ScrollX = 40;
  FreeImages();
  EXPECT_EQ(SpriteImage[0], nullptr);
  EXPECT_EQ(SpriteMask[1], nullptr);
  EXPECT_EQ(GuideImage1, nullptr);
  UnitBmpInit();
  EXPECT_EQ(ScrollX, 0);
}

TEST_F(GfxTest, BuiltBitmapsHaveTheirSizes) {
  BuildImages();
  struct Case {
    const char* name;
    plat::Bitmap* bmp;
    int w, h;
  } cases[] = {
      {"SpriteImage0", SpriteImage[0], 320, 240},
      {"SpriteImage1", SpriteImage[1], 320, 240}, {"SpriteMask0", SpriteMask[0], 320, 240},
      {"SpriteMask1", SpriteMask[1], 320, 240}, {"NoiseStrip", NoiseStrip, 632, 236},
      {"TextCanvas", TextCanvas, 300, 60},      {"TextBackdrop", TextBackdrop, 300, 60},
      {"GaugeCanvas", GaugeCanvas, 48, 200},    {"GaugeEmpty", GaugeEmpty, 48, 200},
      {"GaugeFull", GaugeFull, 48, 200},        {"GuideBuffer", GuideBuffer, 64, 18},
      {"GuideImage0", GuideImage0, 64, 18},     {"GuideImage1", GuideImage1, 64, 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bmp->Width(), c.w) << c.name;
    EXPECT_EQ(c.bmp->Height(), c.h) << c.name;
  }
}

// Pixels of a runner whose key colour is magenta, and what keying makes of them.
TEST_F(GfxTest, KeyingMakesExactlyTheKeyColourTransparent) {
  Image runner(40, 30, RunnerKey);
  struct Case {
    int x, y;
    Px in;
    Px sprite;  // after keying
    Px mask;
  } cases[] = {
      {0, 0, RunnerKey, Black, White},               // the key itself
      {39, 29, RunnerKey, Black, White},             // far corner
      {20, 15, RunnerKey, Black, White},             // inside the figure, same colour
      {10, 10, {254, 0, 255}, {254, 0, 255}, Black},  // blue one unit off
      {11, 10, {255, 1, 255}, {255, 1, 255}, Black},  // green one unit off
      {12, 10, {255, 0, 254}, {255, 0, 254}, Black},  // red one unit off
      {13, 10, Black, Black, Black},                  // opaque black stays opaque
      {14, 10, White, White, Black},
      {15, 10, {1, 2, 3}, {1, 2, 3}, Black},
  };
  for (const Case& c : cases) runner.at(c.x, c.y) = c.in;
  WriteBmp(Dat("kestrun.bmp"), runner);
  BuildImages();
  for (const Case& c : cases) {
    EXPECT_EQ(PixelOf(*SpriteImage[0], c.x, c.y), c.sprite) << c.x << "," << c.y;
    EXPECT_EQ(PixelOf(*SpriteMask[0], c.x, c.y), c.mask) << c.x << "," << c.y;
  }
  // Everywhere else the picture was the key colour.
  int transparent = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) transparent += PixelOf(*SpriteMask[0], x, y) == White;
  EXPECT_EQ(transparent, 40 * 30 - 6);
}

TEST_F(GfxTest, BlackKeyColourLeavesSpritePixelsAndMaskTellsThemApart) {
  Image tortoise(30, 20, Black);
  tortoise.at(5, 5) = Px{9, 9, 9};
  tortoise.at(6, 5) = Px{0, 0, 1};
  WriteBmp(Dat("tortoise.bmp"), tortoise);
  BuildImages();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const Px in = tortoise.at(x, y);
      ASSERT_EQ(PixelOf(*SpriteImage[1], x, y), in) << x << "," << y;
      ASSERT_EQ(PixelOf(*SpriteMask[1], x, y), in == Black ? White : Black) << x << "," << y;
    }
}

// Each sprite is keyed over its own size with a mask of its own size, whatever the
// other one measures.
TEST_F(GfxTest, SpritesOfDifferentSizesAreEachKeyedWhole) {
  struct Case {
    int rw, rh, tw, th;
  } cases[] = {{320, 240, 100, 50}, {320, 240, 330, 250}, {50, 40, 320, 240}, {7, 300, 400, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rw << "x" << c.rh << " / " << c.tw << "x" << c.th);
    Image runner(c.rw, c.rh, RunnerKey), tortoise(c.tw, c.th, TortoiseKey);
    runner.at(c.rw / 2, c.rh / 2) = RunnerBody;
    tortoise.at(c.tw / 2, c.th / 2) = TortoiseBody;
    WriteBmp(Dat("kestrun.bmp"), runner);
    WriteBmp(Dat("tortoise.bmp"), tortoise);
    FreeImages();
    CreateImages();
    BuildImages();
    const int w[2] = {c.rw, c.tw}, h[2] = {c.rh, c.th};
    const Px body[2] = {RunnerBody, TortoiseBody};
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(SpriteImage[k]->Width(), w[k]);
      ASSERT_EQ(SpriteMask[k]->Width(), w[k]);
      ASSERT_EQ(SpriteMask[k]->Height(), h[k]);
      EXPECT_EQ(PixelOf(*SpriteImage[k], w[k] - 1, h[k] - 1), Black) << k;
      EXPECT_EQ(PixelOf(*SpriteMask[k], w[k] - 1, h[k] - 1), White) << k;
      EXPECT_EQ(PixelOf(*SpriteImage[k], w[k] / 2, h[k] / 2), body[k]) << k;
      EXPECT_EQ(PixelOf(*SpriteMask[k], w[k] / 2, h[k] / 2), Black) << k;
    }
  }
}

TEST_F(GfxTest, NoiseStripHasTwoEqualHalvesWithinTheChannelRanges) {
  BuildImages();
  int lowest[3] = {255, 255, 255}, highest[3] = {0, 0, 0};
  for (int y = 0; y < 236; ++y)
    for (int x = 0; x < 316; ++x) {
      const Px p = PixelOf(*NoiseStrip, x, y);
      ASSERT_EQ(p, PixelOf(*NoiseStrip, x + 316, y)) << x << "," << y;
      const int ch[3] = {p.b, p.g, p.r};
      for (int i = 0; i < 3; ++i) {
        lowest[i] = std::min(lowest[i], ch[i]);
        highest[i] = std::max(highest[i], ch[i]);
      }
    }
  // 74576 draws per channel reach both ends of each range.
  EXPECT_EQ(lowest[0], 64);
  EXPECT_EQ(highest[0], 255);
  EXPECT_EQ(lowest[1], 64);
  EXPECT_EQ(highest[1], 191);
  EXPECT_EQ(lowest[2], 64);
  EXPECT_EQ(highest[2], 191);
}

// The noise comes from the shared generator, blue then green then red, pixel by pixel
// along each row, so a seeded run always shows the same backdrop. The first two pixels
// for seed 99 were worked out apart from the game, from the standard's mt19937_64 (blue
// 64 + x % 192, then green and red 64 + x % 128); the others pin the rest of the strip.
TEST_F(GfxTest, NoiseDrawsBlueGreenRedInRowOrder) {
  plat::Randomize(99);
  BuildImages();
  struct Case {
    int x, y;
    Px px;  // blue, green, red
  } cases[] = {
      {0, 0, {223, 131, 157}},    {1, 0, {134, 151, 104}},    {315, 0, {135, 149, 83}},
      {0, 1, {135, 124, 70}},     {158, 117, {238, 122, 135}}, {315, 235, {188, 145, 87}},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelOf(*NoiseStrip, c.x, c.y), c.px) << c.x << "," << c.y;
}

TEST_F(GfxTest, GaugeGradientsHaveTheirColumnValues) {
  BuildImages();
  const int v[24] = {0,   10,  21,  31,  42,  53,  63,  74,  85,  95,  106, 116,
                     127, 138, 148, 159, 170, 180, 191, 201, 212, 223, 233, 244};
  for (int j = 0; j < 24; ++j) {
    const auto c = uint8_t(v[j]);
    for (int x : {j, 47 - j})
      for (int y = 0; y < 200; ++y) {
        ASSERT_EQ(PixelOf(*GaugeEmpty, x, y), (Px{c, c, c})) << x << "," << y;
        ASSERT_EQ(PixelOf(*GaugeFull, x, y), (Px{c, c, 255})) << x << "," << y;
      }
  }
  // The ends named in the design, spelled out.
  EXPECT_EQ(PixelOf(*GaugeEmpty, 0, 0), Black);
  EXPECT_EQ(PixelOf(*GaugeEmpty, 23, 199), (Px{244, 244, 244}));
  EXPECT_EQ(PixelOf(*GaugeFull, 47, 5), (Px{0, 0, 255}));
  EXPECT_EQ(PixelOf(*GaugeFull, 24, 100), (Px{244, 244, 255}));
}

TEST_F(GfxTest, TextBackdropIsGrey68AndTextCanvasDrawsWhiteBoldUnfilled) {
  BuildImages();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(PixelOf(*TextBackdrop, x, y), (Px{68, 68, 68}));
  const plat::Canvas& c = TextCanvas->GetCanvas();
  EXPECT_EQ(c.font.colour, (plat::Colour{255, 255, 255}));
  EXPECT_TRUE(c.font.bold);
  EXPECT_FALSE(c.font.italic);
  EXPECT_EQ(c.font.height, 15);
  EXPECT_EQ(c.brush.style, plat::BrushStyle::Clear);
}

TEST_F(GfxTest, GuideImagesAreLoadedUntouched) {
  BuildImages();
  const Image g0 = GuidePattern(true), g1 = GuidePattern(false);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(PixelOf(*GuideImage0, x, y), g0.px[size_t(y) * 64 + x]);
      ASSERT_EQ(PixelOf(*GuideImage1, x, y), g1.px[size_t(y) * 64 + x]);
    }
}

// A missing image stops the build with the loader's error naming the file; what comes
// after it is not built.
TEST_F(GfxTest, MissingImageRaisesErrorNamingTheFile) {
  struct Case {
    const char* file;
    plat::Bitmap** firstUnbuilt;
  } cases[] = {
      {"kestrun.bmp", &SpriteMask[0]},
      {"tortoise.bmp", &NoiseStrip},
      {"iisugi.bmp", &GuideImage0},
      {"tinmoku.bmp", &GuideImage1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::rename(Dat(c.file), Dat("moved.bmp"));
    FreeImages();
    CreateImages();
    try {
      BuildImages();
      ADD_FAILURE() << "no error";
    } catch (const plat::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
    EXPECT_EQ((*c.firstUnbuilt)->Width(), 0);
    std::filesystem::rename(Dat("moved.bmp"), Dat(c.file));
  }
}

}  // namespace
}  // namespace gfxtest
