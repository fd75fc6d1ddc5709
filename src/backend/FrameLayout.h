// Where the frame lies on a back end's drawing area, and which parts of it changed: the
// device-free arithmetic every back end with a window or a canvas needs. A back end
// includes this beside Backend.h and keeps only what touches its device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/Backend.h"

namespace backend {

// The frame's top-left corner on the area and the whole scale it is shown at.
struct Placement {
  int left = 0, top = 0, scale = 1;
};

// The frame at the largest whole scale that fits an area of the given size, centred; an
// area smaller than the frame shows it at 1, centred and cut at the edges (left or top
// then negative). A frame of no size is shown at 1 in the corner.
Placement FitFrame(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

// One coordinate on the area to frame pixels, rounding toward minus infinity, so a point
// left of or above the frame (a drag captured outside the window) never lands on its
// first pixel.
int ToFrame(int v, int origin, int scale);

// Copies the rectangles (cut to the frame) of one frame of width x height pixels into
// another, each with its own row pitch: for a back end that keeps the frame to draw later.
void CopyRects(const uint8_t* from, size_t fromStride, int width, int height,
               const std::vector<FrameRect>& rects, uint8_t* to, size_t toStride);

// The last frame put on the device, and the parts of a new one that differ from it. A
// back end that sends only what changed keeps one of these.
class FrameChanges {
 public:
  // Starts again at the given size with a black frame kept.
  void Reset(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The kept frame: rows of blue, green, red, width * 3 bytes each, top down.
  const uint8_t* Pixels() const { return kept_.data(); }
  size_t Stride() const { return static_cast<size_t>(width_) * 3; }
  bool Empty() const { return kept_.empty(); }
  // The parts of a new frame of the kept size that differ from the kept one, as a few
  // rectangles, and keeps the new frame. The frame is cut into bands of rows, each
  // band's changed columns make one rectangle, and neighbouring bands with the same
  // columns are joined: the scene, the gauge and the text box change at different
  // times, and one box round all of them would send much that did not change.
  std::vector<FrameRect> Take(const uint8_t* pixels, size_t stride);
  // The same, where only the damage can differ: each row is compared between the
  // leftmost and the rightmost damage on it, and a row with none is not read. Right
  // after Reset the whole frame is compared, since nothing of it is kept yet.
  std::vector<FrameRect> Take(const uint8_t* pixels, size_t stride,
                              const std::vector<FrameRect>& damage);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> kept_;
  bool fresh_ = false;  // reset, and nothing taken since
  std::vector<int> spanLeft_, spanRight_;  // per row, the columns a Take compares
};

}  // namespace backend
