// Pictures made in memory by tests, and the small 24-bit BMP files they write from them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testimage {

struct Px {
  uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Px&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(b" << int(p.b) << " g" << int(p.g) << " r" << int(p.r) << ")";
}

// A picture, rows top to bottom.
struct Image {
  int w = 0, h = 0;
  std::vector<Px> px;
  Image(int width, int height, Px fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  Px& at(int x, int y) { return px[size_t(y) * w + x]; }
};

// Writes a 24-bit uncompressed, bottom-up Windows BMP (BITMAPINFOHEADER).
inline void WriteBmp(const std::filesystem::path& path, const Image& image) {
  auto put16 = [](std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  const uint32_t stride = (uint32_t(image.w) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * uint32_t(image.h);
  std::string s = "BM";
  for (uint32_t v : {54 + dataSize, 0u, 54u, 40u, uint32_t(image.w), uint32_t(image.h)})
    put32(s, v);
  put16(s, 1);   // planes
  put16(s, 24);  // bits per pixel
  for (uint32_t v : {0u /* BI_RGB */, dataSize, 2835u, 2835u, 0u, 0u}) put32(s, v);
  for (int y = image.h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.w; ++x) {
      const Px& p = image.px[size_t(y) * image.w + x];
      row += char(p.b);
      row += char(p.g);
      row += char(p.r);
    }
    row.resize(stride, '\0');
    s += row;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(s.data(), std::streamsize(s.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testimage
