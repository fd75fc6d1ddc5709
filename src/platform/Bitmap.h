// 24-bit bitmaps, drawing surfaces and block transfers.
//
// A Bitmap holds pixels of three bytes in the order blue, green, red, rows top to bottom.
// A Canvas is a place to draw: a whole bitmap, or a paint box's rectangle on the window's
// frame. Block transfers and text are clipped to both surfaces, so nothing outside either
// is ever read or written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class Bitmap;

enum RasterOp : uint32_t {
  SRCCOPY = 0xCC0020,   // destination := source
  SRCAND = 0x8800C6,    // destination := destination AND source
  SRCPAINT = 0xEE0086,  // destination := destination OR source
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// A font as the game asks for one. The face is always the platform's Japanese
// proportional face. height < 0: the character height in pixels; height > 0: the whole
// character cell (ascent + descent).
struct Font {
  int height = -12;
  bool bold = false;
  bool italic = false;
  Colour colour{};
  bool operator==(const Font&) const = default;
};

enum class BrushStyle { Solid, Clear };
struct Brush {
  BrushStyle style = BrushStyle::Solid;  // Solid: text cells are filled with colour
  Colour colour{255, 255, 255};
};

class Canvas {
 public:
  Font font;
  Brush brush;

  int Width() const { return w_; }
  int Height() const { return h_; }

  // Draws Shift-JIS text with its cell's top-left corner at (x, y), in font and brush.
  // With a clear brush the glyphs are drawn without anti-aliasing, so drawing a text over
  // itself gives exactly the pixels of drawing it once; with a solid brush the cell is
  // filled first and the glyphs are blended over it.
  void TextOut(int x, int y, const std::string& sjis);
  void FillRect(int x, int y, int w, int h, Colour c);
  // Width and cell height in pixels of a text in the current font.
  int TextWidth(const std::string& sjis) const;
  int TextHeight() const;

  // Used by the toolkit for paint boxes: a rectangle of a bitmap, drawn only while
  // shown() holds; changed() is told after every drawing.
  void Attach(Bitmap* target, int left, int top, int w, int h,
              std::function<bool()> shown = {}, std::function<void()> changed = {});
  bool Drawable() const { return target_ && (!shown_ || shown_()); }
  Bitmap* Target() const { return target_; }
  int OriginX() const { return ox_; }
  int OriginY() const { return oy_; }
  void Changed() const {
    if (changed_) changed_();
  }

 private:
  Bitmap* target_ = nullptr;
  int ox_ = 0, oy_ = 0, w_ = 0, h_ = 0;
  std::function<bool()> shown_;
  std::function<void()> changed_;
};

class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return w_; }
  int Height() const { return h_; }
  // Changing the size keeps the pixels of the overlap; new pixels are black.
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);

  // Row y from the top: Width() pixels of blue, green, red.
  uint8_t* ScanLine(int y) { return data_.data() + static_cast<size_t>(y) * stride_; }
  const uint8_t* ScanLine(int y) const { return data_.data() + static_cast<size_t>(y) * stride_; }
  size_t Stride() const { return stride_; }

  // Replaces size and pixels with those of a Windows BMP file ("dat\kestrun.bmp").
  // Throws plat::Error naming the file when it is missing, unreadable or malformed.
  void LoadFromFile(const std::string& path);

  Canvas& GetCanvas() { return canvas_; }

 private:
  int w_ = 0, h_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t> data_;
  Canvas canvas_;
};

// Windows-style BitBlt: a w x h rectangle from src at (sx, sy) combined into dst at
// (dx, dy). Either canvas may be a whole bitmap or a paint box; overlapping rectangles of
// one bitmap are handled as if the source were read first. Nothing is drawn on a canvas
// that is not shown.
void BitBlt(Canvas& dst, int dx, int dy, int w, int h, const Canvas& src, int sx, int sy,
            RasterOp op);

}  // namespace plat
