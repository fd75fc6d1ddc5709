// Reading Windows BMP files into 24-bit blue, green, red pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, 3 * width bytes each, blue green red
};

// Images of more pixels than this are refused: 64 Mpixel, at most 192 MB decoded.
inline constexpr uint64_t kBmpMaxPixels = uint64_t{64} << 20;

// Decodes a BMP held in memory. Throws plat::Error with a short reason (no file name)
// when the data is malformed, truncated, larger than maxPixels or of an unsupported form.
// A palette index beyond the file's palette gives black.
BmpImage DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels = kBmpMaxPixels);

// Reads and decodes the file at a game path ("dat\kestrun.bmp"). Throws plat::Error whose
// text names the file as the game wrote it, in Japanese, with the reason.
BmpImage LoadBmpFile(const std::string& path);

}  // namespace plat
