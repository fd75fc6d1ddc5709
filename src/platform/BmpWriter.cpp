/*
 * Encodes a BmpImage as an uncompressed 24-bit BMP in memory and writes it to disk through
 * WriteFileAtomic. EncodeBmp puts out the 14-byte file header and the 40-byte info header with
 * PutLe, then the pixel rows, each padded to a multiple of four bytes.
 */
#include "platform/BmpWriter.h"

#include <cstdint>

#include "platform/Files.h"

namespace plat {

namespace {

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string EncodeBmp(const BmpImage& image) {
  const uint32_t w = static_cast<uint32_t>(image.width);
  const uint32_t h = static_cast<uint32_t>(image.height);
  // Each row is rounded up to a multiple of four bytes: a width of 5 gives 15 bytes, plus 3 is 18,
  // masked down to 16, so one zero byte pads each row.
  const uint32_t stride = (w * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * h;
  constexpr uint32_t kHeaders = 14 + 40;
  std::string out = "BM";
  out.reserve(kHeaders + dataSize);
  PutLe(out, kHeaders + dataSize, 4);  // file size
  PutLe(out, 0, 4);                    // reserved
  PutLe(out, kHeaders, 4);             // offset of the pixels
  PutLe(out, 40, 4);                   // BITMAPINFOHEADER
  PutLe(out, w, 4);
  PutLe(out, h, 4);  // positive: rows bottom to top
  PutLe(out, 1, 2);  // planes
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, dataSize, 4);
  PutLe(out, 2835, 4);  // 72 dots per inch
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);  // no palette
  PutLe(out, 0, 4);
  for (uint32_t row = 0; row < h; ++row) {
    // The image keeps its rows top to bottom, but a positive height in the header means the file
    // holds them bottom first, so the first row written is the image's last.
    const size_t y = h - 1 - row;
    out.append(reinterpret_cast<const char*>(image.pixels.data()) + y * w * 3, w * 3);
    out.append(stride - w * 3, '\0');
  }
  return out;
}

int WriteBmpFile(const std::string& nativePath, const BmpImage& image) {
  return WriteFileAtomic(nativePath, EncodeBmp(image));
}

}  // namespace plat
