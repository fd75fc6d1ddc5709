#include "backend/web/Canvas.h"

#include "backend/FramePixels.h"

namespace backend::web {

void ToCanvas(const uint8_t* pixels, size_t stride, int width, int height,
              std::vector<uint32_t>& out) {
  // A canvas keeps red, green, blue, alpha in byte order: red lowest on little-endian wasm.
  static constexpr PixelFormat32 kCanvas{0, 8, 16, 0xFF000000u};
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    WidenRow(pixels + static_cast<size_t>(y) * stride, 0, width, 1, kCanvas,
             out.data() + static_cast<size_t>(y) * width);
}

}  // namespace backend::web
