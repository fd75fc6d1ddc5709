#include "backend/FramePixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_SSSE3_WIDENING 1
#endif

namespace backend {

namespace {

#ifdef QV_SSSE3_WIDENING
// Four pixels, the low twelve bytes of twelve, as four words, or as eight with each
// pixel twice.
__attribute__((target("ssse3"))) inline void PutFour(__m128i twelve, __m128i opaque,
                                                     bool doubled, uint32_t* out) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i four = _mm_or_si128(_mm_shuffle_epi8(twelve, spread), opaque);
  if (!doubled) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), four);
    return;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(four, four));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi32(four, four));
}

// Sixteen pixels a step: 48 bytes in three loads, each four pixels' bytes moved into their
// words by one byte shuffle; doubled puts every pixel twice (the window at 2x). Returns
// how many pixels it did (a multiple of sixteen).
__attribute__((target("ssse3"))) int ExpandUsualSixteens(const uint8_t* p, uint32_t* out,
                                                          int n, uint32_t alpha, bool doubled) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
  const int quad = doubled ? 8 : 4;  // words four pixels take
  int i = 0;
  for (; i + 16 <= n; i += 16, p += 48, out += 4 * quad) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    PutFour(a, opaque, doubled, out);                                  // bytes 0-11
    PutFour(_mm_alignr_epi8(b, a, 12), opaque, doubled, out + quad);      // bytes 12-23
    PutFour(_mm_alignr_epi8(c, b, 8), opaque, doubled, out + 2 * quad);   // bytes 24-35
    PutFour(_mm_srli_si128(c, 4), opaque, doubled, out + 3 * quad);       // bytes 36-47
  }
  return i;
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

// Red at 16, green at 8, blue at 0 on a little-endian machine is the frame's own blue,
// green, red with a fourth byte after every three: four pixels are three words.
void ExpandUsual(const uint8_t* p, uint32_t* out, int n, uint32_t alpha) {
  int i = 0;
#ifdef QV_SSSE3_WIDENING
  if (kHasSsse3) {
    i = ExpandUsualSixteens(p, out, n, alpha, false);
    p += 3 * static_cast<size_t>(i);
    out += i;
  }
#endif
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
  int n = x1 - x0;
  const bool usual = rs == 16 && gs == 8 && bs == 0 && std::endian::native == std::endian::little;
  if (usual && scale == 1) {
    ExpandUsual(p, out, n, alpha);
  } else if (usual) {
#ifdef QV_SSSE3_WIDENING
    if (scale == 2 && kHasSsse3) {
      const int done = ExpandUsualSixteens(p, out, n, alpha, true);
      p += 3 * static_cast<size_t>(done);
      out += 2 * static_cast<size_t>(done);
      n -= done;
    }
#endif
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
