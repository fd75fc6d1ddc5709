// The game's 24-bit pictures as a canvas's ImageData takes them: RGBA bytes, opaque.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace backend::web {

// Rows of blue, green, red bytes, stride apart, into width * height canvas pixels.
void ToCanvas(const uint8_t* pixels, size_t stride, int width, int height,
              std::vector<uint32_t>& out);

}  // namespace backend::web
