#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/BmpLoader.h"
#include "platform/FontEngine.h"
#include "platform/Text.h"

namespace plat {

// ---- Bitmap ----------------------------------------------------------------------------

Bitmap::Bitmap() { canvas_.Attach(this, 0, 0, 0, 0); }

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

void Bitmap::SetWidth(int w) { SetSize(w, h_); }
void Bitmap::SetHeight(int h) { SetSize(w_, h); }

void Bitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == w_ && h == h_) return;
  // Rows are padded to four bytes, as the desktop's device-independent bitmaps are.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> data(stride * h, 0);
  const int keepRows = std::min(h, h_);
  const size_t keepBytes = static_cast<size_t>(std::min(w, w_)) * 3;
  if (keepBytes > 0)
    for (int y = 0; y < keepRows; ++y)
      std::memcpy(data.data() + stride * y, data_.data() + stride_ * y, keepBytes);
  data_.swap(data);
  w_ = w;
  h_ = h;
  stride_ = stride;
  canvas_.Attach(this, 0, 0, w, h);
}

void Bitmap::LoadFromFile(const std::string& path) {
  BmpImage image = LoadBmpFile(path);
  SetSize(0, 0);
  SetSize(image.width, image.height);
  const size_t rowBytes = static_cast<size_t>(w_) * 3;
  for (int y = 0; y < h_; ++y)
    std::memcpy(ScanLine(y), image.pixels.data() + rowBytes * y, rowBytes);
}

// ---- Canvas ----------------------------------------------------------------------------

void Canvas::Attach(Bitmap* target, int left, int top, int w, int h,
                    std::function<bool()> shown, std::function<void()> changed) {
  target_ = target;
  ox_ = left;
  oy_ = top;
  w_ = w;
  h_ = h;
  shown_ = std::move(shown);
  changed_ = std::move(changed);
}

namespace {

// AND or OR a run of bytes, 32 at a time in the widest registers every build has (the
// compiler's vectors, two SSE2 registers on a PC): a scene frame is mostly these two.
template <class Op>
void Combine(uint8_t* out, const uint8_t* in, size_t n, Op op) {
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    Bytes16 a0, a1, b0, b1;
    std::memcpy(&a0, out + k, 16);
    std::memcpy(&a1, out + k + 16, 16);
    std::memcpy(&b0, in + k, 16);
    std::memcpy(&b1, in + k + 16, 16);
    a0 = op(a0, b0);
    a1 = op(a1, b1);
    std::memcpy(out + k, &a0, 16);
    std::memcpy(out + k + 16, &a1, 16);
  }
  for (; k < n; ++k) out[k] = static_cast<uint8_t>(op(out[k], in[k]));
}

struct Rect {
  int x, y, w, h;
};

// The part of (x, y, w, h) inside the canvas and inside its bitmap, in canvas coordinates.
Rect ClipToCanvas(const Canvas& c, int x, int y, int w, int h) {
  int x0 = std::max({x, 0, -c.OriginX()});
  int y0 = std::max({y, 0, -c.OriginY()});
  int x1 = std::min({x + w, c.Width(), c.Target()->Width() - c.OriginX()});
  int y1 = std::min({y + h, c.Height(), c.Target()->Height() - c.OriginY()});
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

uint8_t* PixelAt(const Canvas& c, int x, int y) {
  return c.Target()->ScanLine(c.OriginY() + y) + 3 * static_cast<size_t>(c.OriginX() + x);
}

}  // namespace

void Canvas::FillRect(int x, int y, int w, int h, Colour colour) {
  if (!Drawable()) return;
  const Rect r = ClipToCanvas(*this, x, y, w, h);
  if (r.w == 0 || r.h == 0) return;
  for (int row = 0; row < r.h; ++row) {
    uint8_t* p = PixelAt(*this, r.x, r.y + row);
    for (int i = 0; i < r.w; ++i, p += 3) {
      p[0] = colour.b;
      p[1] = colour.g;
      p[2] = colour.r;
    }
  }
  Changed();
}

int Canvas::TextWidth(const std::string& sjis) const { return MeasureText(font, ToUtf8(sjis)); }

int Canvas::TextHeight() const { return CellHeight(font); }

namespace {

// The shapes of the texts drawn lately. A text is often drawn again unchanged (the title
// while it fades, a caption repainted), and rasterising it is most of the cost of drawing
// it; the colour is applied afterwards, so it is not part of the key. Kept small: when
// full, it starts afresh.
const TextImage& RenderCached(const Font& font, const std::string& sjis, bool mono) {
  struct Key {
    int height;
    bool bold, italic, mono;
    std::string text;
    bool operator<(const Key& o) const {
      return std::tie(height, bold, italic, mono, text) <
             std::tie(o.height, o.bold, o.italic, o.mono, o.text);
    }
  };
  static std::map<Key, TextImage> cache;
  Key key{font.height, font.bold, font.italic, mono, sjis};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= 32) cache.clear();
  return cache.emplace(std::move(key), RenderText(font, ToUtf8(sjis), mono)).first->second;
}

}  // namespace

void Canvas::TextOut(int x, int y, const std::string& sjis) {
  if (!Drawable()) return;
  const bool clear = brush.style == BrushStyle::Clear;
  const TextImage& image = RenderCached(font, sjis, clear);
  if (!clear) FillRect(x, y, image.width, image.height, brush.colour);
  const Rect r = ClipToCanvas(*this, x, y, image.width, image.height);
  const Colour c = font.colour;
  for (int row = 0; row < r.h; ++row) {
    const uint8_t* cover = image.coverage.data() +
                           static_cast<size_t>(r.y + row - y) * image.width + (r.x - x);
    uint8_t* p = PixelAt(*this, r.x, r.y + row);
    for (int i = 0; i < r.w; ++i, p += 3) {
      const unsigned a = cover[i];
      if (a == 0) continue;
      // Blending over the cell colour (solid brush) or painting whole pixels (clear
      // brush, a is 0 or 255): either way drawing again gives the same pixels.
      p[0] = static_cast<uint8_t>((c.b * a + p[0] * (255 - a) + 127) / 255);
      p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a) + 127) / 255);
      p[2] = static_cast<uint8_t>((c.r * a + p[2] * (255 - a) + 127) / 255);
    }
  }
  Changed();
}

// ---- Block transfer -----------------------------------------------------------------

void BitBlt(Canvas& dst, int dx, int dy, int w, int h, const Canvas& src, int sx, int sy,
            RasterOp op) {
  if (!dst.Drawable() || !src.Target() || w <= 0 || h <= 0) return;
  // Clip against the source, then the destination, moving both origins together.
  const Rect s = ClipToCanvas(src, sx, sy, w, h);
  dx += s.x - sx;
  dy += s.y - sy;
  sx = s.x;
  sy = s.y;
  const Rect d = ClipToCanvas(dst, dx, dy, s.w, s.h);
  sx += d.x - dx;
  sy += d.y - dy;
  if (d.w == 0 || d.h == 0) return;

  const size_t bytes = static_cast<size_t>(d.w) * 3;
  // Within one bitmap a band moved down must be copied bottom row first.
  const bool sameBitmap = dst.Target() == src.Target();
  const bool upward = !(sameBitmap && dst.OriginY() + d.y > src.OriginY() + sy);
  for (int i = 0; i < d.h; ++i) {
    const int row = upward ? i : d.h - 1 - i;
    uint8_t* out = PixelAt(dst, d.x, d.y + row);
    const uint8_t* in = PixelAt(src, sx, sy + row);
    switch (op) {
      case SRCCOPY:
        std::memmove(out, in, bytes);
        break;
      case SRCAND:
        Combine(out, in, bytes, [](auto a, auto b) { return a & b; });
        break;
      case SRCPAINT:
        Combine(out, in, bytes, [](auto a, auto b) { return a | b; });
        break;
    }
  }
  dst.Changed();
}

}  // namespace plat
