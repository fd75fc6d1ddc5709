// Fixtures of the graphics tests: small BMP files written into a temporary dat folder,
// a headless window whose frame the tests read back, and pixel helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "../common/TestImage.h"
#include "app/Unit1.h"
#include "platform/Bitmap.h"

namespace gfxtest {

using testimage::Image;
using testimage::Px;
using testimage::WriteBmp;

Px PixelOf(const plat::Bitmap& bmp, int x, int y);
// Pixel (x, y) of a paint box as the window's frame shows it.
Px BoxPixel(plat::PaintBox* box, int x, int y);
// True when the w x h rectangle of `a` at (ax, ay) equals that of `b` at (bx, by);
// the first difference is reported.
::testing::AssertionResult SameRect(const plat::Bitmap& a, int ax, int ay, const plat::Bitmap& b,
                                    int bx, int by, int w, int h);
// The same for a paint box on the window's frame against a bitmap.
::testing::AssertionResult BoxShows(plat::PaintBox* box, const plat::Bitmap& b, int bx, int by,
                                    int w, int h);

// A copy of the window's frame, and a check that nothing outside one paint box changed
// since that copy was taken.
std::vector<uint8_t> FrameBytes();
::testing::AssertionResult FrameSameOutside(const std::vector<uint8_t>& before,
                                            plat::PaintBox* box);

// Runs each test in a fresh temporary folder holding dat/ with the four images (a runner
// and a tortoise of 320 x 240 and two 64 x 18 labels), with a headless window showing the
// game page and the images created; the test then calls BuildImages itself, so that it
// can change the files first.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Dat(const std::string& name) const { return dir_ / "dat" / name; }
  // Writes dat/story.txt, scrambled, one line per entry, and loads it with InitStory.
  void WriteStory(const std::vector<std::string>& lines);

  // Colours of the default pictures.
  static constexpr Px RunnerKey{255, 0, 255};
  static constexpr Px RunnerBody{20, 180, 40};
  static constexpr Px TortoiseKey{0, 255, 0};
  static constexpr Px TortoiseBody{200, 60, 10};
  // The figures fill x 100..219, y 60..179, far enough from the edges to cover the
  // scene's centre at any shake.
  static Image DefaultSprite(Px key, Px body);
  static Image GuidePattern(bool blackGround);

  std::optional<TempDir> temp_;
  std::filesystem::path dir_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace gfxtest
