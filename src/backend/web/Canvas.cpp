#include "backend/web/Canvas.h"

#include "backend/FramePixels.h"

namespace backend::web {

namespace {
// A canvas keeps red, green, blue, alpha in byte order: red lowest on little-endian wasm.
constexpr PixelFormat32 kCanvas{0, 8, 16, 0xFF000000u};
}  // namespace

void ToCanvas(const uint8_t* pixels, size_t stride, int width, int height,
              std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(width) * height);
  ToCanvas(pixels, stride, width, FrameRect{0, 0, width, height}, out);
}

void ToCanvas(const uint8_t* pixels, size_t stride, int width, FrameRect rect,
              std::vector<uint32_t>& out) {
  for (int y = rect.y0; y < rect.y1; ++y)
    WidenRow(pixels + static_cast<size_t>(y) * stride, rect.x0, rect.x1, 1, kCanvas,
             out.data() + static_cast<size_t>(y) * width + rect.x0);
}

}  // namespace backend::web
