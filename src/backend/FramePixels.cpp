#include "backend/FramePixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace backend {

namespace {

// Red at 16, green at 8, blue at 0 on a little-endian machine is the frame's own blue,
// green, red with a fourth byte after every three: four pixels are three words.
void ExpandUsual(const uint8_t* p, uint32_t* out, int n, uint32_t alpha) {
  int i = 0;
  for (; i + 4 <= n; i += 4, p += 12, out += 4) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, p, 4);
    std::memcpy(&w1, p + 4, 4);
    std::memcpy(&w2, p + 8, 4);
    out[0] = (w0 & 0xFFFFFF) | alpha;
    out[1] = (((w0 >> 24) | (w1 << 8)) & 0xFFFFFF) | alpha;
    out[2] = (((w1 >> 16) | (w2 << 16)) & 0xFFFFFF) | alpha;
    out[3] = (w2 >> 8) | alpha;
  }
  for (; i < n; ++i, p += 3) *out++ = p[0] | (p[1] << 8) | (p[2] << 16) | alpha;
}

}  // namespace

void WidenRow(const uint8_t* row, int x0, int x1, int scale, const PixelFormat32& format,
              uint32_t* out) {
  if (x1 <= x0) return;
  const uint8_t* p = row + 3 * static_cast<size_t>(x0);
  // Held in locals: the stores below could otherwise alias the format's fields.
  const int rs = format.redShift, gs = format.greenShift, bs = format.blueShift;
  const uint32_t alpha = format.alpha;
  const int n = x1 - x0;
  const bool usual = rs == 16 && gs == 8 && bs == 0 && std::endian::native == std::endian::little;
  if (usual && scale == 1) {
    ExpandUsual(p, out, n, alpha);
  } else if (usual) {
    // Expanded at the frame's size at the row's end, then each pixel widened in place,
    // front to back: a pixel is read before the blocks written over it.
    uint32_t* narrow = out + static_cast<size_t>(n) * scale - n;
    ExpandUsual(p, narrow, n, alpha);
    for (int x = 0; x < n; ++x) {
      const uint32_t v = narrow[x];
      for (int i = 0; i < scale; ++i) *out++ = v;
    }
  } else {
    for (int x = 0; x < n; ++x, p += 3) {
      const uint32_t v =
          (uint32_t{p[2]} << rs) | (uint32_t{p[1]} << gs) | (uint32_t{p[0]} << bs) | alpha;
      for (int i = 0; i < scale; ++i) *out++ = v;
    }
  }
}

void PutScaledWith(const uint8_t* frame, size_t stride, FrameRect rect, int scale, int left,
                   int top, int bytesPerPixel, const DevicePixels& target,
                   const RowWidener& widen) {
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0 || scale < 1 || bytesPerPixel < 1) return;
  const int run = (rect.x1 - rect.x0) * scale;
  // The part of a scaled row that lies on the target.
  const int dx = left + rect.x0 * scale;
  const int from = std::max(0, -dx);
  const int to = std::min(run, target.width - dx);
  if (to <= from) return;
  const size_t size = static_cast<size_t>(bytesPerPixel);
  const size_t bytes = size * static_cast<size_t>(to - from);
  // A row that lies whole on the target is widened straight onto its first line there;
  // one cut at an edge is widened aside and its visible part copied.
  const bool whole = from == 0 && to == run;
  std::vector<uint8_t> aside(whole ? 0 : size * static_cast<size_t>(run));
  for (int y = rect.y0; y < rect.y1; ++y) {
    const uint8_t* put = nullptr;  // the row's first line on the target, once there
    for (int j = 0; j < scale; ++j) {
      const int dy = top + y * scale + j;
      if (dy < 0 || dy >= target.height) continue;
      uint8_t* line = target.data + static_cast<size_t>(dy) * target.pitch +
                      size * static_cast<size_t>(dx + from);
      if (put) {
        std::memcpy(line, put, bytes);
      } else if (whole) {
        widen(frame + stride * y, rect.x0, rect.x1, line);
      } else {
        widen(frame + stride * y, rect.x0, rect.x1, aside.data());
        std::memcpy(line, aside.data() + size * static_cast<size_t>(from), bytes);
      }
      put = line;
    }
  }
}

void PutScaled(const uint8_t* frame, size_t stride, FrameRect rect, int scale, int left,
               int top, const PixelFormat32& format, const DevicePixels& target) {
  PutScaledWith(frame, stride, rect, scale, left, top, 4, target,
                [&](const uint8_t* row, int x0, int x1, uint8_t* out) {
                  // A 32-bit surface's rows are four-byte aligned.
                  WidenRow(row, x0, x1, scale, format, reinterpret_cast<uint32_t*>(out));
                });
}

}  // namespace backend
