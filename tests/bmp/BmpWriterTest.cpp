// The BMP writer: what it writes, the loader reads back pixel for pixel, whatever the row
// padding; the file is replaced whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "platform/BmpLoader.h"
#include "platform/BmpWriter.h"

namespace {

plat::BmpImage Pattern(int w, int h) {
  plat::BmpImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  uint8_t* p = image.pixels.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = uint8_t(x * 7);
      p[1] = uint8_t(y * 13);
      p[2] = uint8_t(x ^ y);
    }
  return image;
}

// Widths 1 to 4 give every amount of row padding (3, 2, 1, 0 bytes).
TEST(BmpWriter, LoaderReadsBackEveryPixelForEveryRowPadding) {
  for (int w : {1, 2, 3, 4, 5, 64}) {
    SCOPED_TRACE(w);
    const plat::BmpImage image = Pattern(w, 3);
    const std::string bytes = plat::EncodeBmp(image);
    const size_t stride = (w * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 54 + stride * 3);
    const plat::BmpImage back =
        plat::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

TEST(BmpWriter, FileIsReplacedWholeAndNothingIsLeftBeside) {
  TempDir dir;
  PutFile("a.bmp", std::string(100000, 'x'));
  ASSERT_EQ(plat::WriteBmpFile("a.bmp", Pattern(2, 2)), 0);
  EXPECT_EQ(GetFile("a.bmp"), plat::EncodeBmp(Pattern(2, 2)));
  auto entries = [] {
    return std::distance(std::filesystem::directory_iterator("."),
                         std::filesystem::directory_iterator());
  };
  EXPECT_EQ(entries(), 1) << "a temporary file was left beside a.bmp";
  // A folder in the way: an error, and the folder is untouched.
  std::filesystem::create_directories("d.bmp/keep");
  EXPECT_NE(plat::WriteBmpFile("d.bmp", Pattern(2, 2)), 0);
  EXPECT_TRUE(std::filesystem::is_directory("d.bmp/keep"));
  EXPECT_EQ(entries(), 2) << "a temporary file was left beside d.bmp";
}

}  // namespace
