// Writing 24-bit Windows BMP files, the form the loader reads and the game ships: no
// palette, no compression, rows bottom to top, 72 dots per inch.
#pragma once
#include <string>

#include "platform/BmpLoader.h"

namespace plat {

// The whole file: BITMAPFILEHEADER, BITMAPINFOHEADER and the padded rows.
std::string EncodeBmp(const BmpImage& image);

// Encodes the image and writes it with WriteFileAtomic. Returns 0 or an errno-style code.
int WriteBmpFile(const std::string& nativePath, const BmpImage& image);

}  // namespace plat
