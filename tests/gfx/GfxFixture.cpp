/*
 * Supplies the graphics tests' pixel helpers and the GfxTest fixture. PixelOf reads bitmaps
 * directly; BoxPixel and BoxShows read a paint box where the headless window's frame shows it.
 * FrameBytes and FrameSameOutside snapshot and compare that frame. SetUp writes the four BMPs into
 * a fresh temporary dat folder, resets the headless backend, seeds the shared generator,
 * initialises the units, opens the window on the game page and creates the images. Tests then call
 * BuildImages. TearDown frees the images before dropping the window and the folder.
 */
#include "GfxFixture.h"

#include <algorithm>
#include <fstream>

#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Random.h"
#include "script/MyCrypt.h"
#include "story/UnitStory.h"

namespace gfxtest {

Px PixelOf(const plat::Bitmap& bmp, int x, int y) {
  // Pixels are three bytes each, returned in stored order; no padding between pixels within a row.
  const uint8_t* p = bmp.ScanLine(y) + 3 * size_t(x);
  return {p[0], p[1], p[2]};
}

Px BoxPixel(plat::PaintBox* box, int x, int y) {
  return PixelOf(Form1->Frame(), box->ClientLeft() + x, box->ClientTop() + y);
}

::testing::AssertionResult SameRect(const plat::Bitmap& a, int ax, int ay, const plat::Bitmap& b,
                                    int bx, int by, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Px pa = PixelOf(a, ax + x, ay + y), pb = PixelOf(b, bx + x, by + y);
      if (!(pa == pb))
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") of the rectangle: " << pa << " vs " << pb;
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult BoxShows(plat::PaintBox* box, const plat::Bitmap& b, int bx, int by,
                                    int w, int h) {
  return SameRect(Form1->Frame(), box->ClientLeft(), box->ClientTop(), b, bx, by, w, h);
}

std::vector<uint8_t> FrameBytes() {
  const plat::Bitmap& f = Form1->Frame();
  // Relies on rows lying contiguously from row 0, Stride bytes apart; FrameSameOutside indexes the
  // copy with the same layout.
  return std::vector<uint8_t>(f.ScanLine(0), f.ScanLine(0) + f.Stride() * size_t(f.Height()));
}

::testing::AssertionResult FrameSameOutside(const std::vector<uint8_t>& before,
                                            plat::PaintBox* box) {
  const plat::Bitmap& f = Form1->Frame();
  const int left = box->ClientLeft(), top = box->ClientTop();
  for (int y = 0; y < f.Height(); ++y)
    for (int x = 0; x < f.Width(); ++x) {
      // The skipped area is the box's full Width by Height at its client origin.
      if (x >= left && x < left + box->Width() && y >= top && y < top + box->Height()) continue;
      const uint8_t* now = f.ScanLine(y) + 3 * size_t(x);
      const uint8_t* was = before.data() + size_t(y) * f.Stride() + 3 * size_t(x);
      if (!std::equal(now, now + 3, was))
        return ::testing::AssertionFailure() << "frame pixel (" << x << ", " << y << ") changed";
    }
  return ::testing::AssertionSuccess();
}

Image GfxTest::DefaultSprite(Px key, Px body) {
  Image img(320, 240, key);
  for (int y = 60; y < 180; ++y)
    for (int x = 100; x < 220; ++x) img.at(x, y) = body;
  return img;
}

// Labels with pixels of many colours, some of them black or white.
Image GfxTest::GuidePattern(bool blackGround) {
  // Pixels where (x*7 + y*3) % 5 == 0 keep the ground: (0, 0) stays ground, while (1, 0) gets 4,
  // 0, 3.
  Image img(64, 18, blackGround ? Px{0, 0, 0} : Px{255, 255, 255});
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x * 7 + y * 3) % 5 != 0)
        img.at(x, y) = Px{uint8_t(x * 4), uint8_t(y * 14), uint8_t((x + y) * 3)};
  return img;
}

void GfxTest::SetUp() {
  temp_.emplace();
  dir_ = temp_->Path();
  std::filesystem::create_directories(dir_ / "dat");

  WriteBmp(Dat("kestrun.bmp"), DefaultSprite(RunnerKey, RunnerBody));
  WriteBmp(Dat("tortoise.bmp"), DefaultSprite(TortoiseKey, TortoiseBody));
  WriteBmp(Dat("iisugi.bmp"), GuidePattern(true));
  WriteBmp(Dat("tinmoku.bmp"), GuidePattern(false));

  headless::Reset();
  // A fixed seed makes the noise, and so the hand-worked colours in the tests, repeatable.
  plat::Randomize(1234);
  UnitBmpInit();
  UnitCoreInit();
  UnitStoryInit();
  form_ = std::make_unique<TForm1>();
  // Form1 must point at the window before CreateImages runs.
  Form1 = form_.get();
  Form1->PageTitle->SetVisible(false);
  Form1->PageMain->SetVisible(true);
  Power = 100;
  Speaker = 0;
  GameState = Playing;
  CreateImages();
}

void GfxTest::TearDown() {
  // Images are freed while the window still exists.
  FreeImages();
  Form1 = nullptr;
  form_.reset();
  temp_.reset();
}

void GfxTest::WriteStory(const std::vector<std::string>& lines) {
  std::string plain;
  for (const std::string& line : lines) plain += line + "\r\n";
  const std::string scrambled = Descramble(plain);
  // Binary mode keeps each CRLF byte for byte.
  std::ofstream out(Dat("story.txt"), std::ios::binary);
  out.write(scrambled.data(), std::streamsize(scrambled.size()));
  // Closing flushes the file before InitStory reads it.
  out.close();
  InitStory();
}

}  // namespace gfxtest
