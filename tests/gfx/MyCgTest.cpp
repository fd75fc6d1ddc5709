#include <gtest/gtest.h>

#include "gfx/MyCg.h"

namespace {

TEST(MyCg, SetupBitmapSizesAndTablePointsAtEachRowTopFirst) {
  plat::Bitmap bmp;
  APT rows{nullptr, nullptr};  // a stale table is replaced, not appended to
  SetupBitmap(bmp, rows, 5, 3);
  EXPECT_EQ(bmp.Width(), 5);
  EXPECT_EQ(bmp.Height(), 3);
  ASSERT_EQ(rows.size(), 3u);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(rows[y], bmp.ScanLine(y)) << y;

  // Writing through the table lands on the row the bitmap shows at that height.
  rows[2][3 * 4 + 1] = 77;
  EXPECT_EQ(bmp.ScanLine(2)[3 * 4 + 1], 77);

  SetupBitmap(bmp, rows, 2, 7);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[6], bmp.ScanLine(6));
  SetupBitmap(bmp, rows, 0, 0);
  EXPECT_TRUE(rows.empty());
}

TEST(MyCg, SameColourComparesEveryChannelExactly) {
  const uint8_t base[3] = {10, 20, 30};
  struct Case {
    uint8_t other[3];
    bool same;
  } cases[] = {
      {{10, 20, 30}, true},  {{11, 20, 30}, false}, {{10, 19, 30}, false},
      {{10, 20, 31}, false}, {{30, 20, 10}, false}, {{0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameColour(base, c.other), c.same)
        << int(c.other[0]) << " " << int(c.other[1]) << " " << int(c.other[2]);
    EXPECT_EQ(SameColour(c.other, base), c.same);
  }
}

}  // namespace
