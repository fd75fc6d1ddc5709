// The game's 24-bit pictures as a canvas's ImageData takes them: RGBA bytes, opaque.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/FrameLayout.h"

namespace backend::web {

// Rows of blue, green, red bytes, stride apart, into width * height canvas pixels.
void ToCanvas(const uint8_t* pixels, size_t stride, int width, int height,
              std::vector<uint32_t>& out);

// Only the rectangle rect of such a frame, width pixels wide, into out, which already
// holds the frame's width * height canvas pixels; the rest of out is left as it is.
void ToCanvas(const uint8_t* pixels, size_t stride, int width, FrameRect rect,
              std::vector<uint32_t>& out);

}  // namespace backend::web
