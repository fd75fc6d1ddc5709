// Windows BMP reader. Takes the 12-byte core header and the 40, 52, 56, 108 and 124-byte
// info headers; 1, 4 and 8 bits through a palette, 16 and 32 bits plain or through bit-field
// masks, 24 bits, and RLE8/RLE4. Every size read from a header is checked against the data
// before it is used, all offsets are computed in 64 bits, and nothing is allocated until the
// image is known to fit the limit (and, for uncompressed pixels, the file). Left out: JPEG
// or PNG inside a BMP, the OS/2 2.x header, 2-bit and 64-bit pixels, colour profiles.
#include "platform/BmpLoader.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/GameTexts.h"
#include "platform/Text.h"

namespace plat {
namespace {

// A picture file is read no further than this, as a tune is: over five million pixels at
// 24 bits, far more than a game's picture needs. The pixel limit is for pictures in memory.
constexpr size_t kMaxFileBytes = size_t{16} << 20;

constexpr size_t kFileHeaderSize = 14;

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitFields = 6,
};

[[noreturn]] void Refuse(std::string_view utf8Reason) { throw Error(GameText(utf8Reason)); }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

using Bgr = std::array<uint8_t, 3>;
// Every index has an entry: those the file's palette does not reach stay black.
using Palette = std::array<Bgr, 256>;

// One colour component picked out of a 16 or 32-bit pixel by its mask and stretched to
// 0..255, so that the largest value of a field of any width becomes 255 (5-bit 31 -> 255).
class Channel {
 public:
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = static_cast<unsigned>(std::countr_zero(mask));
    unsigned bits = static_cast<unsigned>(std::bit_width(mask >> shift_));
    max_ = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    if (bits <= 16) {
      lut_.resize(size_t{max_} + 1);
      for (uint32_t v = 0; v <= max_; ++v) lut_[v] = Scale(v);
    }
  }

  uint8_t operator()(uint32_t pixel) const {
    if (mask_ == 0) return 0;
    uint32_t v = (pixel & mask_) >> shift_;
    return lut_.empty() ? Scale(v) : lut_[v];
  }

 private:
  uint8_t Scale(uint32_t v) const {
    return static_cast<uint8_t>((uint64_t{v} * 255 + max_ / 2) / max_);
  }

  uint32_t mask_;
  unsigned shift_ = 0;
  uint32_t max_ = 0;
  std::vector<uint8_t> lut_;
};

struct Layout {
  uint32_t headerSize = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  bool topDown = false;
  unsigned bpp = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  uint64_t paletteStart = 0;      // where the palette (if any) begins
  unsigned paletteEntrySize = 4;
  uint64_t pixelStart = 0;
};

bool KnownHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

Layout ReadLayout(const uint8_t* data, size_t size, uint64_t maxPixels) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M') Refuse("BMP 形式ではありません");
  if (size < kFileHeaderSize + 4) Refuse("ヘッダーが途中で切れています");
  Layout l;
  l.pixelStart = U32(data + 10);
  l.headerSize = U32(data + 14);
  if (!KnownHeaderSize(l.headerSize)) Refuse("未対応のヘッダー形式です");
  if (size < kFileHeaderSize + l.headerSize) Refuse("ヘッダーが途中で切れています");
  const uint8_t* h = data + kFileHeaderSize;

  int64_t width = 0;
  int64_t height = 0;
  if (l.headerSize == 12) {
    width = U16(h + 4);
    height = U16(h + 6);
    l.bpp = U16(h + 10);
    l.paletteEntrySize = 3;
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 24) Refuse("未対応のビット数です");
  } else {
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    l.bpp = U16(h + 14);
    l.compression = U32(h + 16);
    l.colorsUsed = U32(h + 32);
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32)
      Refuse("未対応のビット数です");
  }
  if (width <= 0) Refuse("幅が正しくありません");
  if (height == 0) Refuse("高さが 0 です");
  l.topDown = height < 0;
  l.width = static_cast<uint64_t>(width);
  l.height = static_cast<uint64_t>(height < 0 ? -height : height);
  if (l.width * l.height > maxPixels) Refuse("画像が大きすぎます");

  uint64_t masksSize = 0;
  switch (l.compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (l.bpp != (l.compression == kRle8 ? 8u : 4u)) Refuse("圧縮形式とビット数が合いません");
      // Runs and deltas move up the picture from its bottom row; there is no top-down form.
      if (l.topDown) Refuse("上から下への RLE 画像は不正です");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (l.bpp != 16 && l.bpp != 32) Refuse("圧縮形式とビット数が合いません");
      // A 40-byte header is followed by the masks; longer headers hold them inside.
      if (l.headerSize == 40) masksSize = l.compression == kBitFields ? 12 : 16;
      if (size < kFileHeaderSize + l.headerSize + masksSize) Refuse("ヘッダーが途中で切れています");
      for (int i = 0; i < 3; ++i) l.masks[i] = U32(h + 40 + 4 * i);
      break;
    case kJpeg:
    case kPng:
      Refuse("BMP 内の JPEG・PNG には対応していません");
    default:
      Refuse("未対応の圧縮形式です");
  }
  if (l.compression == kRgb && l.bpp == 16) {
    l.masks[0] = 0x7C00;  // 5-5-5
    l.masks[1] = 0x03E0;
    l.masks[2] = 0x001F;
  } else if (l.compression == kRgb && l.bpp == 32) {
    l.masks[0] = 0xFF0000;
    l.masks[1] = 0x00FF00;
    l.masks[2] = 0x0000FF;
  }
  l.paletteStart = kFileHeaderSize + l.headerSize + masksSize;
  if (l.pixelStart < l.paletteStart || l.pixelStart > size) Refuse("画素データの位置が不正です");
  return l;
}

// The palette runs from the end of the headers to the pixels at most; it holds biClrUsed
// entries, or all 2^bpp when that is 0. Entries are blue, green, red (and one spare byte
// except after a core header).
Palette ReadPalette(const uint8_t* data, const Layout& l) {
  Palette palette{};
  uint64_t count = uint64_t{1} << l.bpp;
  if (l.colorsUsed != 0 && l.colorsUsed < count) count = l.colorsUsed;
  count = std::min<uint64_t>(count, (l.pixelStart - l.paletteStart) / l.paletteEntrySize);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = data + l.paletteStart + i * l.paletteEntrySize;
    palette[i] = {e[0], e[1], e[2]};
  }
  return palette;
}

void Put(uint8_t* dst, const Bgr& c) { std::memcpy(dst, c.data(), 3); }

// Rows are padded to 4 bytes. The last row's padding may be missing; its pixels may not.
uint64_t Stride(const Layout& l) { return (l.width * l.bpp + 31) / 32 * 4; }

bool RowsFit(const Layout& l, size_t size) {
  return size - l.pixelStart >= Stride(l) * (l.height - 1) + (l.width * l.bpp + 7) / 8;
}

// Called only once RowsFit has passed.
void DecodeRows(const uint8_t* data, const Layout& l, const Palette& palette, uint8_t* out) {
  const uint64_t stride = Stride(l);
  const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
  const size_t w = static_cast<size_t>(l.width);
  for (uint64_t r = 0; r < l.height; ++r) {
    const uint8_t* src = data + l.pixelStart + r * stride;
    uint64_t outRow = l.topDown ? r : l.height - 1 - r;
    uint8_t* dst = out + outRow * w * 3;
    switch (l.bpp) {
      case 1:
        for (size_t x = 0; x < w; ++x) Put(dst + 3 * x, palette[(src[x >> 3] >> (7 - (x & 7))) & 1]);
        break;
      case 4:
        for (size_t x = 0; x < w; ++x)
          Put(dst + 3 * x, palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]);
        break;
      case 8:
        for (size_t x = 0; x < w; ++x) Put(dst + 3 * x, palette[src[x]]);
        break;
      case 24:
        std::memcpy(dst, src, w * 3);
        break;
      case 16:
      case 32:
        for (size_t x = 0; x < w; ++x) {
          uint32_t p = l.bpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
          dst[3 * x] = blue(p);
          dst[3 * x + 1] = green(p);
          dst[3 * x + 2] = red(p);
        }
        break;
    }
  }
}

// RLE8/RLE4 from the bottom row up; pixels the stream never sets are black. Some encoders
// (ImageMagick among them) compress whole rows with their padding to 4 bytes, so pixels
// that fall in the padding are dropped; a run or a delta that goes past the padded row or
// the picture is refused rather than wrapped.
// With out null the stream is only checked, so that a broken one is refused before the
// output (which a few bytes of RLE can make large) is allocated.
void DecodeRle(const uint8_t* data, size_t size, const Layout& l, const Palette& palette,
               uint8_t* out) {
  const uint8_t* s = data + l.pixelStart;
  const size_t n = size - static_cast<size_t>(l.pixelStart);
  const bool four = l.bpp == 4;
  const uint64_t paddedWidth = Stride(l) * 8 / l.bpp;
  size_t i = 0;
  uint64_t x = 0, y = 0;
  auto checkRun = [&](uint64_t count) {
    if (y >= l.height) Refuse("RLE データが画像の外にはみ出しています");
    if (x + count > paddedWidth) Refuse("RLE データが行の外にはみ出しています");
  };
  auto put = [&](uint8_t index) {
    if (out && x < l.width) Put(out + ((l.height - 1 - y) * l.width + x) * 3, palette[index]);
    ++x;
  };
  for (;;) {
    if (n - i < 2) {
      // A stream that stops after its last row without the end mark is still whole.
      if (y >= l.height) return;
      Refuse("画素データが途中で切れています");
    }
    uint8_t a = s[i], b = s[i + 1];
    i += 2;
    if (a != 0) {  // a pixels of b (RLE4: its two nibbles by turns)
      checkRun(a);
      for (unsigned k = 0; k < a; ++k) put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
      continue;
    }
    switch (b) {
      case 0:  // end of line
        x = 0;
        if (y < l.height) ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta: move right and up
        if (n - i < 2) Refuse("画素データが途中で切れています");
        x += s[i];
        y += s[i + 1];
        i += 2;
        if (x > paddedWidth || y > l.height) Refuse("RLE データが画像の外にはみ出しています");
        break;
      default: {  // b literal pixels, padded to a 16-bit boundary
        size_t bytes = four ? (b + 1u) / 2 : b;
        if (n - i < bytes) Refuse("画素データが途中で切れています");
        checkRun(b);
        for (unsigned k = 0; k < b; ++k)
          put(four ? ((k & 1) ? s[i + k / 2] & 15 : s[i + k / 2] >> 4) : s[i + k]);
        i += std::min(bytes + (bytes & 1), n - i);
        break;
      }
    }
  }
}

std::string CannotRead(const std::string& path, const std::string& sjisReason) {
  return GameText("『{0}』を読み込めません（{1}）", {path, sjisReason});
}

}  // namespace

BmpImage DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels) {
  if (data == nullptr) size = 0;
  Layout l = ReadLayout(data, size, maxPixels);
  Palette palette{};
  if (l.bpp <= 8) palette = ReadPalette(data, l);

  // Check the pixel data is whole and sound before allocating the output.
  bool rle = l.compression == kRle8 || l.compression == kRle4;
  if (rle)
    DecodeRle(data, size, l, palette, nullptr);
  else if (!RowsFit(l, size))
    Refuse("画素データが途中で切れています");

  BmpImage image;
  image.width = static_cast<int>(l.width);
  image.height = static_cast<int>(l.height);
  image.pixels.assign(static_cast<size_t>(l.width * l.height * 3), 0);
  if (rle)
    DecodeRle(data, size, l, palette, image.pixels.data());
  else
    DecodeRows(data, l, palette, image.pixels.data());
  return image;
}

// Read by native name through the platform, so a folder with a Japanese name works on
// every system; no further than a picture file can go.
BmpImage LoadBmpFile(const std::string& path) {
  std::string bytes;
  switch (const int error = ReadRegularFile(NativePath(path), kMaxFileBytes, bytes)) {
    case 0: break;
    case ENOENT: throw Error(CannotRead(path, GameText("ファイルがありません")));
    case ENODEV: throw Error(CannotRead(path, GameText("ファイルではありません")));
    case EFBIG: throw Error(CannotRead(path, GameText("ファイルが大きすぎます")));
    default:
      throw Error(CannotRead(path, error == EACCES ? GameText("ファイルを開けません")
                                                   : GameText("読み込みに失敗しました")));
  }
  try {
    return DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (const Error& e) {
    throw Error(CannotRead(path, e.Text()));
  }
}

}  // namespace plat
