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

// Decodes a BMP held in memory. Throws plat::Error with a short reason (no file name)
// when the data is malformed, truncated, absurdly large or of an unsupported form.
BmpImage DecodeBmp(const uint8_t* data, size_t size);

// Reads and decodes the file at a game path ("dat\kestrun.bmp"). Throws plat::Error whose
// text names the file as the game wrote it, in Japanese, with the reason.
BmpImage LoadBmpFile(const std::string& path);

}  // namespace plat
