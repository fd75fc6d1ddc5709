// Widening the frame into a device's 32-bit pixels at a whole scale: every frame pixel
// (blue, green, red bytes) becomes a scale x scale block of 32-bit words in the layout the
// device asks for. Device-free; a back end whose screen or canvas takes 32-bit pixels
// uses it and only says where its pixels are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "backend/FrameLayout.h"

namespace backend {

// Where a 32-bit pixel keeps its 8-bit colours, and the bits set in every pixel (an
// opaque alpha). Red at 16, green at 8, blue at 0 is the usual layout of X11 and Windows
// surfaces; a canvas's RGBA bytes are red at 0, green at 8, blue at 16, alpha 0xFF000000
// on a little-endian machine.
struct PixelFormat32 {
  int redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t alpha = 0;
};

// Columns [x0, x1) of one frame row as 32-bit pixels, each repeated scale times: out
// takes (x1 - x0) * scale words.
void WidenRow(const uint8_t* row, int x0, int x1, int scale, const PixelFormat32& format,
              uint32_t* out);

// A device's pixels: pitch bytes from one row to the next.
struct DevicePixels {
  uint8_t* data = nullptr;
  int width = 0, height = 0;
  size_t pitch = 0;
};

// Puts a rectangle of the frame on a 32-bit target, each pixel as a scale x scale block,
// with the frame's corner at (left, top); what falls outside the target is cut off.
void PutScaled(const uint8_t* frame, size_t stride, FrameRect rect, int scale, int left,
               int top, const PixelFormat32& format, const DevicePixels& target);

// Fills out with columns [x0, x1) of one frame row in a device's pixels, each pixel
// repeated scale times.
using RowWidener = std::function<void(const uint8_t* row, int x0, int x1, uint8_t* out)>;

// PutScaled for a target of any pixel size, which widen knows how to fill.
void PutScaledWith(const uint8_t* frame, size_t stride, FrameRect rect, int scale, int left,
                   int top, int bytesPerPixel, const DevicePixels& target,
                   const RowWidener& widen);

}  // namespace backend
