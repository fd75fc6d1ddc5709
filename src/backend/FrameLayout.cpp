/*
 * Places a frame of three-byte pixels on a drawing area at a whole scale, maps area coordinates
 * back to frame pixels, copies rectangles between buffers, and finds the changed rectangles of a
 * new frame. FrameChanges needs Reset before Take, and each Take writes the changed bytes into the
 * kept frame so that the next call compares against them.
 */
#include "backend/FrameLayout.h"

#include <algorithm>
#include <cstring>

namespace backend {

Placement FitFrame(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
  Placement p;
  if (frameWidth <= 0 || frameHeight <= 0) return p;
  // Whole-number division picks the largest scale that fits both ways, at least 1: 320x240 on
  // 1920x1080 gets min(6, 4) = 4, left (1920 - 1280) / 2 = 320, top (1080 - 960) / 2 = 60.
  p.scale = std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
  p.left = (areaWidth - frameWidth * p.scale) / 2;
  p.top = (areaHeight - frameHeight * p.scale) / 2;
  return p;
}

int ToFrame(int v, int origin, int scale) {
  const int d = v - origin;
  // Division truncates toward zero, so a negative offset is rounded down by hand: with scale 3, d
  // = -1 gives -1 rather than 0, and d = 5 gives 1.
  return d >= 0 ? d / scale : -((-d + scale - 1) / scale);
}

void CopyRects(const uint8_t* from, size_t fromStride, int width, int height,
               const std::vector<FrameRect>& rects, uint8_t* to, size_t toStride) {
  for (const FrameRect& r : rects) {
    const int x0 = std::max(r.x0, 0), x1 = std::min(r.x1, width);
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, height) && x0 < x1; ++y)
      std::memcpy(to + toStride * y + 3 * x0, from + fromStride * y + 3 * x0,
                  3 * static_cast<size_t>(x1 - x0));
  }
}

void FrameChanges::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  kept_.assign(static_cast<size_t>(width) * height * 3, 0);
  // Makes the next Take compare the whole frame against this zeroed copy, whatever damage it is
  // given.
  fresh_ = true;
}

namespace {

// The first byte at which a and b differ, looking eight bytes at a time; n when none.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  // On a differing word the loop stops with i at that word's start, and the byte loop below finds
  // the exact byte.
  for (uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// One past the last byte at which a and b differ, from the end; 0 when none.
size_t LastDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = n;
  for (uint64_t x, y; i >= 8; i -= 8) {
    std::memcpy(&x, a + i - 8, 8);
    std::memcpy(&y, b + i - 8, 8);
    if (x != y) break;
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

}  // namespace

std::vector<FrameRect> FrameChanges::Take(const uint8_t* pixels, size_t stride) {
  return Take(pixels, stride, {FrameRect{0, 0, width_, height_}});
}

std::vector<FrameRect> FrameChanges::Take(const uint8_t* pixels, size_t stride,
                                          const std::vector<FrameRect>& damage) {
  constexpr int kBand = 16;
  const size_t rowBytes = Stride();
  std::vector<FrameRect> rects;
  if (rowBytes == 0) return rects;
  // Each row starts with left at width and right at 0, an empty span, so a row that no damage
  // touches is skipped below.
  spanLeft_.assign(static_cast<size_t>(height_), width_);
  spanRight_.assign(static_cast<size_t>(height_), 0);
  auto look = [this](FrameRect r) {
    r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
    for (int y = r.y0; y < r.y1 && r.x0 < r.x1; ++y) {
      spanLeft_[y] = std::min(spanLeft_[y], r.x0);
      spanRight_[y] = std::max(spanRight_[y], r.x1);
    }
  };
  if (fresh_) look({0, 0, width_, height_});
  for (const FrameRect& r : damage) look(r);
  fresh_ = false;
  for (int top = 0; top < height_; top += kBand) {
    FrameRect band{width_, height_, 0, 0};
    for (int y = top; y < std::min(top + kBand, height_); ++y) {
      if (spanRight_[y] <= spanLeft_[y]) continue;
      const size_t from = 3 * static_cast<size_t>(spanLeft_[y]);
      const size_t bytes = 3 * static_cast<size_t>(spanRight_[y]) - from;
      const uint8_t* now = pixels + stride * y + from;
      uint8_t* kept = kept_.data() + rowBytes * y + from;
      if (std::memcmp(now, kept, bytes) == 0) continue;
      // Only the changed span of the row is scanned twice and kept anew: in play a few
      // hundred of a row's bytes change, and the rest is as kept.
      const size_t first = FirstDifference(now, kept, bytes);
      const size_t last = LastDifference(now, kept, bytes);
      band.x0 = std::min(band.x0, static_cast<int>((from + first) / 3));
      // last is one past the last changed byte, and adding 2 rounds up to a whole pixel: from 30,
      // first 4 and last 5 give columns 11 to 12.
      band.x1 = std::max(band.x1, static_cast<int>((from + last + 2) / 3));
      band.y0 = std::min(band.y0, y);
      band.y1 = y + 1;
      std::memcpy(kept + first, now + first, last - first);
    }
    if (band.y1 <= band.y0) continue;
    FrameRect* before = rects.empty() ? nullptr : &rects.back();
    // A band joins the previous rectangle only when it starts on the row where that one ends and
    // covers exactly the same columns.
    if (before && before->y1 == band.y0 && before->x0 == band.x0 && before->x1 == band.x1)
      before->y1 = band.y1;
    else
      rects.push_back(band);
  }
  return rects;
}

}  // namespace backend
