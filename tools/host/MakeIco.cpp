// make-ico OUT.ico: writes the window icon as a Windows icon file, from the same pixels
// the SDL back end gives its window (one 32x32 image, 32-bit with alpha, and the mask
// that older systems draw with). Built and run with the build machine's own compiler.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "IconData.h"  // drawn by the build from assets/art/icon.art

namespace {

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-ico OUT.ico\n");
    return 2;
  }
  const int w = kIconWidth, h = kIconHeight;
  const int maskStride = ((w + 31) / 32) * 4;
  const uint32_t imageBytes = 40 + w * h * 4 + maskStride * h;
  std::vector<uint8_t> out;
  // The directory: one icon of one image.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.push_back(static_cast<uint8_t>(w));
  out.push_back(static_cast<uint8_t>(h));
  out.push_back(0);  // no palette
  out.push_back(0);
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, imageBytes);
  Put32(out, 6 + 16);
  // The image: a bitmap header whose height counts the colour rows and the mask rows.
  Put32(out, 40);
  Put32(out, w);
  Put32(out, 2 * h);
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // Colour rows bottom up, blue green red alpha.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = kIconRGBA + (static_cast<size_t>(y) * w + x) * 4;
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  // Mask rows bottom up: a set bit is a transparent pixel.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskStride, 0);
    for (int x = 0; x < w; ++x)
      if (kIconRGBA[(static_cast<size_t>(y) * w + x) * 4 + 3] < 128) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
