#include <gtest/gtest.h>

#include <climits>

#include "GfxFixture.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "story/UnitStory.h"

namespace gfxtest {
namespace {

constexpr Px Black{0, 0, 0}, White{255, 255, 255};

// Each frame copies the noise from the offset ScrollX held before it; the window moves
// 20 pixels left per frame and wraps every 79 frames.
TEST_F(GfxTest, SceneScrollsThroughTheNoiseTwentyPixelsPerFrame) {
  BuildImages();
  GameState = Won;  // backdrop only, so the scene is the noise window itself
  struct Case {
    int frame, offset;
  } cases[] = {{0, 0},    {1, 296},  {2, 276},  {3, 256},  {14, 36}, {15, 16},
               {16, 312}, {17, 292}, {78, 20},  {79, 0},   {80, 296}};
  int frame = 0;
  for (const Case& c : cases) {
    for (; frame < c.frame; ++frame) {
      DrawScene();
      ASSERT_TRUE(ScrollX >= 0 && ScrollX <= 312 && ScrollX % 4 == 0) << ScrollX;
    }
    ASSERT_EQ(ScrollX, c.offset) << "before frame " << c.frame;
    DrawScene();
    ++frame;
    EXPECT_TRUE(BoxShows(Form1->PntMain, *NoiseStrip, c.offset, 0, 316, 236))
        << "frame " << c.frame;
  }
}

// The labels above and below the gauge are laid over the noise at the scroll of the next
// frame: the upper one's black ground shows the noise and its white stays white, the
// lower one's white ground shows the noise and its black stays black.
TEST_F(GfxTest, GuidesShowTheNoiseAtTheScrollOfTheNextFrame) {
  BuildImages();
  ResetScroll();
  DrawScene();
  ASSERT_EQ(ScrollX, 296);
  int black = 0, white = 0;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 64; ++x) {
      const Px noise = PixelOf(*NoiseStrip, 296 + x, y);
      const Px label0 = PixelOf(*GuideImage0, x, y), label1 = PixelOf(*GuideImage1, x, y);
      const Px upper = BoxPixel(Form1->PntGuide0, x, y), lower = BoxPixel(Form1->PntGuide1, x, y);
      if (label0 == Black || label0 == White) {
        EXPECT_EQ(upper, label0 == Black ? noise : White) << x << "," << y;
      }
      if (label1 == Black || label1 == White) {
        EXPECT_EQ(lower, label1 == White ? noise : Black) << x << "," << y;
      }
      black += label0 == Black;
      white += label1 == White;
    }
  EXPECT_GT(black, 100);
  EXPECT_GT(white, 100);
  // Pixels of other colours, worked out by hand for the fixture's seed: the noise at
  // (297, 0) is blue 200, green 93, red 150 and the labels there blue 4, green 0, red 3;
  // at (307, 5) the noise is 162, 71, 180 and the labels 44, 70, 48.
  EXPECT_EQ(PixelOf(*NoiseStrip, 297, 0), (Px{200, 93, 150}));
  EXPECT_EQ(BoxPixel(Form1->PntGuide0, 1, 0), (Px{204, 93, 151}));
  EXPECT_EQ(BoxPixel(Form1->PntGuide1, 1, 0), (Px{0, 0, 2}));
  EXPECT_EQ(PixelOf(*NoiseStrip, 307, 5), (Px{162, 71, 180}));
  EXPECT_EQ(BoxPixel(Form1->PntGuide0, 11, 5), (Px{174, 71, 180}));
  EXPECT_EQ(BoxPixel(Form1->PntGuide1, 11, 5), (Px{32, 70, 48}));
}

// The sprite is drawn, and the two shake offsets drawn from the shared generator, in
// every state but Won and Halted.
TEST_F(GfxTest, SpriteIsLeftOutOnlyWhenWonOrHalted) {
  BuildImages();
  struct Case {
    int32_t state;
    bool sprite;
  } cases[] = {{Playing, true}, {Won, false}, {Watching, true}, {Paused, true}, {Halted, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    for (int32_t speaker : {0, 1}) {
      GameState = c.state;
      Speaker = speaker;
      ResetScroll();
      plat::Randomize(7);
      DrawScene();
      // The figure covers the scene's centre at any shake.
      const Px body = speaker == 0 ? RunnerBody : TortoiseBody;
      EXPECT_EQ(BoxPixel(Form1->PntMain, 158, 118),
                c.sprite ? body : PixelOf(*NoiseStrip, 158, 118));
      // The corner is transparent: backdrop in every state.
      EXPECT_EQ(BoxPixel(Form1->PntMain, 0, 0), PixelOf(*NoiseStrip, 0, 0));
      const int32_t next = plat::Random(1 << 30);
      plat::Randomize(7);
      if (c.sprite) {
        plat::Random(5);
        plat::Random(5);
      }
      EXPECT_EQ(next, plat::Random(1 << 30)) << "random draws of one frame";
    }
  }
}

// A one-pixel figure lands at (x - rx, y - ry) for the offsets drawn in the order rx, ry;
// an opaque black pixel shows black.
TEST_F(GfxTest, SpriteShakesByTheDrawnOffsets) {
  Image runner(320, 240, RunnerKey);
  runner.at(10, 10) = RunnerBody;
  runner.at(30, 20) = Black;
  WriteBmp(Dat("kestrun.bmp"), runner);
  BuildImages();
  bool sawUnequal = false;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    plat::Randomize(seed);
    const int rx = plat::Random(5), ry = plat::Random(5);
    sawUnequal |= rx != ry;
    ResetScroll();
    plat::Randomize(seed);
    DrawScene();
    EXPECT_EQ(BoxPixel(Form1->PntMain, 10 - rx, 10 - ry), RunnerBody) << seed;
    EXPECT_EQ(BoxPixel(Form1->PntMain, 30 - rx, 20 - ry), Black) << seed;
    // Everything else is the untouched backdrop.
    int changed = 0;
    for (int y = 0; y < 236; ++y)
      for (int x = 0; x < 316; ++x)
        changed += !(BoxPixel(Form1->PntMain, x, y) == PixelOf(*NoiseStrip, x, y));
    EXPECT_EQ(changed, 2) << seed;
  }
  EXPECT_TRUE(sawUnequal);
}

// Where a sprite smaller than the scene has no pixels, the backdrop shows.
TEST_F(GfxTest, SmallSpriteLeavesTheBackdropWhereItHasNoPixels) {
  Image tortoise(100, 50, TortoiseKey);
  for (int y = 1; y < 50; ++y)
    for (int x = 1; x < 100; ++x) tortoise.at(x, y) = TortoiseBody;
  WriteBmp(Dat("tortoise.bmp"), tortoise);
  BuildImages();
  Speaker = 1;
  plat::Randomize(3);
  const int rx = plat::Random(5), ry = plat::Random(5);
  plat::Randomize(3);
  DrawScene();
  for (int y = 0; y < 236; ++y)
    for (int x = 0; x < 316; ++x) {
      const int sx = x + rx, sy = y + ry;
      const bool figure = sx >= 1 && sx < 100 && sy >= 1 && sy < 50;
      ASSERT_EQ(BoxPixel(Form1->PntMain, x, y), figure ? TortoiseBody : PixelOf(*NoiseStrip, x, y))
          << x << "," << y;
    }
}

TEST_F(GfxTest, SpeakerOutsideZeroOrOneIsARangeError) {
  BuildImages();
  for (int32_t s : {-1, 2}) {
    Speaker = s;
    EXPECT_THROW(DrawScene(), plat::RangeError) << s;
  }
}

// The gauge fills from the bottom, one row per unit of Power; a Power outside 0..200 is
// drawn as the nearer end and nothing outside the gauge changes.
TEST_F(GfxTest, GaugeShowsPowerClampedToItsEnds) {
  BuildImages();
  struct Case {
    int32_t power;
    int fullRows;
  } cases[] = {{0, 0},      {1, 1},     {100, 100},    {199, 199},     {200, 200},
               {-30, 0},    {260, 200}, {INT32_MIN, 0}, {INT32_MAX, 200}};
  plat::PaintBox* box = Form1->PntPower;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    // Something else in the gauge first, so that every row must be drawn.
    Power = c.fullRows < 100 ? 200 : 0;
    DrawGauge();
    const std::vector<uint8_t> before = FrameBytes();
    Power = c.power;
    DrawGauge();
    for (int y = 0; y < 200; ++y) {
      const bool full = y >= 200 - c.fullRows;
      ASSERT_TRUE(SameRect(Form1->Frame(), box->ClientLeft(), box->ClientTop() + y,
                           full ? *GaugeFull : *GaugeEmpty, 0, y, 48, 1))
          << y;
      ASSERT_TRUE(SameRect(*GaugeCanvas, 0, y, full ? *GaugeFull : *GaugeEmpty, 0, y, 48, 1));
    }
    EXPECT_TRUE(FrameSameOutside(before, box));
    EXPECT_EQ(Power, c.power) << "drawing does not change Power";
  }
}

// The game rules draw the gauge and tick the text from tests that never build the images
// or open a window: there is then nothing to draw on, and the story still moves.
TEST_F(GfxTest, WithoutImagesOrWindowDrawingDoesNothingAndTheStoryMoves) {
  for (bool window : {true, false}) {
    SCOPED_TRACE(window);
    FreeImages();
    const std::vector<uint8_t> before = FrameBytes();
    Form1 = window ? form_.get() : nullptr;
    Power = 50;
    DrawGauge();
    DrawScene();
    WriteStory({"ab"});
    TextTick();
    EXPECT_EQ(ShownLine, "a");
    EXPECT_EQ(ScrollX, 296);
    Form1 = form_.get();
    EXPECT_EQ(FrameBytes(), before);
    ResetScroll();
  }
}

}  // namespace
}  // namespace gfxtest
