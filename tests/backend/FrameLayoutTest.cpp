// The device-free pieces every back end shares: where the frame lies on a larger area,
// pointers mapped back to frame pixels, the changed parts of a frame, and the frame widened
// into 32-bit device pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "backend/FrameLayout.h"
#include "backend/FramePixels.h"

namespace {

using backend::FrameRect;
using backend::Placement;

TEST(FitFrame, LargestWholeScaleCentredAndOneWhenTheAreaIsSmaller) {
  struct Case {
    int w, h;
    Placement p;
  } cases[] = {
      {400, 312, {0, 0, 1}},        {800, 624, {0, 0, 2}},  {1920, 1080, {360, 72, 3}},
      {1000, 2000, {100, 688, 2}},  {399, 312, {0, 0, 1}},  {300, 200, {-50, -56, 1}},
      {0, 0, {-200, -156, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const Placement p = backend::FitFrame(c.w, c.h, 400, 312);
    EXPECT_EQ(p.left, c.p.left);
    EXPECT_EQ(p.top, c.p.top);
    EXPECT_EQ(p.scale, c.p.scale);
  }
  const Placement none = backend::FitFrame(800, 600, 0, 0);
  EXPECT_EQ(none.scale, 1);
  EXPECT_EQ(none.left, 0);
}

TEST(ToFrame, RoundsTowardMinusInfinitySoNothingOutsideLandsOnTheFrame) {
  struct Case {
    int v, origin, scale, frame;
  } cases[] = {
      {0, 0, 1, 0},   {5, 0, 1, 5},   {5, 0, 2, 2},    {6, 0, 2, 3},    {10, 10, 3, 0},
      {9, 10, 3, -1}, {7, 10, 3, -1}, {6, 10, 3, -2},  {-1, 0, 2, -1},  {-3, 0, 2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.v << " from " << c.origin << " at " << c.scale);
    EXPECT_EQ(backend::ToFrame(c.v, c.origin, c.scale), c.frame);
  }
}

// A frame of w x h with every pixel's blue byte set from its place.
std::vector<uint8_t> Frame(int w, int h, uint8_t seed) {
  std::vector<uint8_t> f(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + seed);
  return f;
}

TEST(FrameChanges, GivesTheChangedColumnsOfEachBandAndJoinsEqualNeighbours) {
  const int w = 40, h = 48;
  backend::FrameChanges changes;
  changes.Reset(w, h);
  std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3, 0);
  EXPECT_TRUE(changes.Take(frame.data(), w * 3).empty());  // the same black as kept

  auto set = [&](int x, int y) { frame[(static_cast<size_t>(y) * w + x) * 3 + 1] ^= 0xFF; };
  set(3, 2);
  set(9, 40);  // another band, other columns
  std::vector<FrameRect> rects = changes.Take(frame.data(), w * 3);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].x0, 3);
  EXPECT_EQ(rects[0].x1, 4);
  EXPECT_EQ(rects[0].y0, 2);
  EXPECT_EQ(rects[0].y1, 3);
  EXPECT_EQ(rects[1].y0, 40);
  EXPECT_EQ(rects[1].x0, 9);
  EXPECT_TRUE(changes.Take(frame.data(), w * 3).empty());  // kept: nothing new

  // The same columns in three bands in a row make one rectangle down all of them.
  for (int y = 5; y < 40; ++y) set(20, y);
  rects = changes.Take(frame.data(), w * 3);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x0, 20);
  EXPECT_EQ(rects[0].x1, 21);
  EXPECT_EQ(rects[0].y0, 5);
  EXPECT_EQ(rects[0].y1, 40);
  EXPECT_EQ(std::vector<uint8_t>(changes.Pixels(), changes.Pixels() + frame.size()), frame);
}

// The changed span of a row is found eight bytes at a time and then byte by byte: a
// change in any byte of any column, in a row whose length is no multiple of eight, gives
// that column alone, and the kept frame takes it.
TEST(FrameChanges, FindsAChangeInEveryByteOfEveryColumn) {
  const int w = 13, h = 2;  // 39 bytes a row
  for (int x = 0; x < w; ++x)
    for (int byte = 0; byte < 3; ++byte) {
      SCOPED_TRACE(::testing::Message() << "column " << x << ", byte " << byte);
      backend::FrameChanges changes;
      changes.Reset(w, h);
      std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3, 0);
      frame[static_cast<size_t>(w + x) * 3 + byte] = 1;  // second row
      const std::vector<FrameRect> rects = changes.Take(frame.data(), w * 3);
      ASSERT_EQ(rects.size(), 1u);
      EXPECT_EQ(rects[0].x0, x);
      EXPECT_EQ(rects[0].x1, x + 1);
      EXPECT_EQ(rects[0].y0, 1);
      EXPECT_EQ(rects[0].y1, 2);
      EXPECT_EQ(std::vector<uint8_t>(changes.Pixels(), changes.Pixels() + frame.size()), frame);
    }
  // Two changes far apart in one row: everything between them is kept too.
  backend::FrameChanges changes;
  changes.Reset(w, h);
  std::vector<uint8_t> frame = Frame(w, h, 3);
  const std::vector<FrameRect> rects = changes.Take(frame.data(), w * 3);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x0, 0);
  EXPECT_EQ(rects[0].x1, w);
  EXPECT_EQ(std::vector<uint8_t>(changes.Pixels(), changes.Pixels() + frame.size()), frame);
}

// Only the damage is looked at, except right after a reset, when nothing is kept yet.
TEST(FrameChanges, LooksOnlyWithinTheDamageOnceSomethingIsKept) {
  const int w = 40, h = 30;
  backend::FrameChanges changes;
  changes.Reset(w, h);
  const std::vector<uint8_t> first = Frame(w, h, 1);
  const std::vector<FrameRect> all = changes.Take(first.data(), w * 3, {FrameRect{5, 5, 6, 6}});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ((std::array{all[0].x0, all[0].y0, all[0].x1, all[0].y1}), (std::array{0, 0, w, h}));
  struct Case {
    const char* what;
    std::vector<FrameRect> damage;
    std::vector<std::array<int, 4>> changed;
  } cases[] = {
      {"none", {}, {}},
      {"one area", {{2, 3, 9, 5}}, {{2, 3, 9, 5}}},
      {"cut at the edges", {{-4, 28, 3, 99}}, {{0, 28, 3, 30}}},
      // Two areas side by side in the same rows: compared from the left one's left
      // edge to the right one's right edge.
      {"two in a row", {{0, 0, 2, 1}, {30, 0, 32, 1}}, {{0, 0, 32, 1}}},
      {"outside", {{50, 0, 60, 10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    changes.Reset(w, h);
    changes.Take(first.data(), w * 3);
    const std::vector<uint8_t> next = Frame(w, h, 2);  // every pixel differs
    std::vector<std::array<int, 4>> got;
    for (const FrameRect& r : changes.Take(next.data(), w * 3, c.damage))
      got.push_back({r.x0, r.y0, r.x1, r.y1});
    EXPECT_EQ(got, c.changed);
    // The kept frame took the new pixels where it looked and nowhere else.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool inside = false;
        for (const auto& r : c.changed) inside |= x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
        const size_t at = (static_cast<size_t>(y) * w + x) * 3;
        ASSERT_EQ(changes.Pixels()[at], (inside ? next : first)[at]) << x << "," << y;
      }
  }
}

TEST(PutScaled, WidensEveryPixelIntoABlockInTheDevicesLayoutAndCutsAtTheEdges) {
  // 39 columns: two steps of sixteen, one of four and a rest of three.
  const int w = 39, h = 3;
  const std::vector<uint8_t> frame = Frame(w, h, 11);
  auto pixel = [&](int x, int y, const backend::PixelFormat32& f) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * w + x) * 3];
    return (uint32_t{p[2]} << f.redShift) | (uint32_t{p[1]} << f.greenShift) |
           (uint32_t{p[0]} << f.blueShift) | f.alpha;
  };
  const backend::PixelFormat32 formats[] = {{16, 8, 0, 0}, {16, 8, 0, 0xFF000000},
                                            {0, 8, 16, 0xFF000000}, {24, 16, 8, 0xFF}};
  // Each layout's words for two frame pixels, as the devices name them (XRGB8888,
  // ARGB8888, ABGR8888, RGBA8888): (0, 0) is blue 0x0B, green 0x12, red 0x19, and (6, 2)
  // blue 0xEF, green 0xF6, red 0xFD.
  const uint32_t firstWords[][2] = {{0x0019120B, 0x00FDF6EF}, {0xFF19120B, 0xFFFDF6EF},
                                    {0xFF0B1219, 0xFFEFF6FD}, {0x19120BFF, 0xFDF6EFFF}};
  for (size_t i = 0; i < std::size(formats); ++i) {
    SCOPED_TRACE(::testing::Message() << "layout " << i);
    std::vector<uint32_t> target(static_cast<size_t>(w) * h);
    backend::PutScaled(
        frame.data(), w * 3, {0, 0, w, h}, 1, 0, 0, formats[i],
        {reinterpret_cast<uint8_t*>(target.data()), w, h, static_cast<size_t>(w) * 4});
    EXPECT_EQ(target[0], firstWords[i][0]);
    EXPECT_EQ(target[2 * w + 6], firstWords[i][1]);
  }
  // Every place and layout against the words put together from the shifts.
  struct Place {
    int scale, left, top, tw, th;
  } places[] = {{1, 0, 0, w, h}, {3, 0, 0, 3 * w, 3 * h}, {2, 5, 4, 90, 12}, {3, -4, -2, 10, 5}};
  for (const auto& f : formats)
    for (const Place& pl : places) {
      SCOPED_TRACE(::testing::Message() << "red at " << f.redShift << ", scale " << pl.scale
                                        << " at " << pl.left << "," << pl.top);
      const uint32_t untouched = 0x12345678;
      std::vector<uint32_t> target(static_cast<size_t>(pl.tw) * pl.th, untouched);
      backend::PutScaled(frame.data(), w * 3, {0, 0, w, h}, pl.scale, pl.left, pl.top, f,
                         {reinterpret_cast<uint8_t*>(target.data()), pl.tw, pl.th,
                          static_cast<size_t>(pl.tw) * 4});
      for (int y = 0; y < pl.th; ++y)
        for (int x = 0; x < pl.tw; ++x) {
          const int fx = backend::ToFrame(x, pl.left, pl.scale);
          const int fy = backend::ToFrame(y, pl.top, pl.scale);
          const bool on = fx >= 0 && fx < w && fy >= 0 && fy < h;
          ASSERT_EQ(target[static_cast<size_t>(y) * pl.tw + x], on ? pixel(fx, fy, f) : untouched)
              << "at " << x << "," << y;
        }
    }
}

// Any pixel size: a 16-bit target widened by the caller, whole and cut at each edge,
// every scaled line of a frame row the same and nothing outside the frame touched.
TEST(PutScaled, PutsPixelsOfAnySizeTheCallerWidens) {
  const int w = 5, h = 3;
  const std::vector<uint8_t> frame = Frame(w, h, 5);
  auto value = [&](int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * w + x) * 3];
    return static_cast<uint16_t>(p[0] | (p[2] << 8));
  };
  struct Place {
    int scale, left, top, tw, th;
  } places[] = {{1, 0, 0, w, h}, {2, 1, 1, 12, 8}, {3, -4, -2, 8, 6}, {2, 3, 0, 9, 4}};
  for (const Place& pl : places) {
    SCOPED_TRACE(::testing::Message() << "scale " << pl.scale << " at " << pl.left << ","
                                      << pl.top);
    const uint16_t untouched = 0xABCD;
    std::vector<uint16_t> target(static_cast<size_t>(pl.tw) * pl.th, untouched);
    backend::PutScaledWith(
        frame.data(), w * 3, {0, 0, w, h}, pl.scale, pl.left, pl.top, 2,
        {reinterpret_cast<uint8_t*>(target.data()), pl.tw, pl.th, static_cast<size_t>(pl.tw) * 2},
        [&](const uint8_t* row, int x0, int x1, uint8_t* out) {
          for (const uint8_t* p = row + 3 * x0; p < row + 3 * x1; p += 3)
            for (int i = 0; i < pl.scale; ++i, out += 2) {
              const uint16_t v = static_cast<uint16_t>(p[0] | (p[2] << 8));
              std::memcpy(out, &v, 2);
            }
        });
    for (int y = 0; y < pl.th; ++y)
      for (int x = 0; x < pl.tw; ++x) {
        const int fx = backend::ToFrame(x, pl.left, pl.scale);
        const int fy = backend::ToFrame(y, pl.top, pl.scale);
        const bool on = fx >= 0 && fx < w && fy >= 0 && fy < h;
        ASSERT_EQ(target[static_cast<size_t>(y) * pl.tw + x], on ? value(fx, fy) : untouched)
            << "at " << x << "," << y;
      }
  }
}

}  // namespace
