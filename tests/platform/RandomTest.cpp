// The game's random draws: the same numbers for a seed on every system, each in range.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace {

// Pinned once from the generator's standard output: a standard library whose own
// distribution maps differently (libc++ in the browser build) must still draw these.
TEST(RandomTest, ASeedDrawsTheSameNumbersOnEverySystem) {
  plat::Randomize(42);
  const int32_t ranges[] = {5, 192, 128, 1000000007, 2147483647, 7, 1, 2};
  const int32_t want[] = {1, 104, 10, 608644555, 464477813, 6, 0, 0};
  for (size_t i = 0; i < std::size(ranges); ++i) {
    SCOPED_TRACE(ranges[i]);
    EXPECT_EQ(want[i], plat::Random(ranges[i]));
  }
}

TEST(RandomTest, DrawsStayInRangeAndEmptyRangesGiveZero) {
  plat::Randomize(7);
  for (int32_t n : {1, 2, 3, 5, 192, 1 << 30, 2147483647}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 2000; ++i) {
      const int32_t r = plat::Random(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
    }
  }
  EXPECT_EQ(0, plat::Random(0));
  EXPECT_EQ(0, plat::Random(-5));
}

// A skewed mapping (a plain remainder of a narrower draw, say) shows as uneven counts.
TEST(RandomTest, EveryValueOfASmallRangeIsAboutEquallyLikely) {
  plat::Randomize(1);
  std::vector<int> counts(5);
  const int draws = 50000;
  for (int i = 0; i < draws; ++i) ++counts[plat::Random(5)];
  for (int c : counts) EXPECT_NEAR(c, draws / 5, draws / 50);
}

}  // namespace
