// Feeds arbitrary bytes to the BMP decoder: it must refuse with plat::Error or decode,
// never read outside the data, overflow or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "platform/BmpLoader.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    // A small pixel limit keeps each run fast; the checks before it are the same.
    plat::BmpImage image = plat::DecodeBmp(data, size, uint64_t{1} << 20);
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) __builtin_trap();
  } catch (const plat::Error&) {
  }
  return 0;
}
