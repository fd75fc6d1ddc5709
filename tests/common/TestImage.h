// Pictures made in memory by tests, and the small 24-bit BMP files they write from them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/BmpWriter.h"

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

// Writes the picture as the 24-bit BMP the game ships (plat::WriteBmpFile).
inline void WriteBmp(const std::filesystem::path& path, const Image& image) {
  plat::BmpImage bmp{image.w, image.h, {}};
  for (const Px& p : image.px) bmp.pixels.insert(bmp.pixels.end(), {p.b, p.g, p.r});
  if (plat::WriteBmpFile(path.string(), bmp) != 0)
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testimage
