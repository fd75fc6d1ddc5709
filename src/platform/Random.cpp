#include "platform/Random.h"

#include <chrono>
#include <random>

namespace plat {

namespace {
// The engine's output is fixed by the C++ standard; the standard library's distributions
// are not (libstdc++ and libc++ map the same output to different numbers), so the range
// mapping below is the game's own and a seed draws the same numbers on every system.
std::mt19937_64 generator{0x5eed};
}

void Randomize(uint64_t seed) { generator.seed(seed); }

void RandomizeFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Randomize(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

// Uniform by rejection: outputs at or above the largest multiple of n are drawn again, so
// every remainder is equally likely.
int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  const uint64_t range = static_cast<uint64_t>(n);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t x;
  do {
    x = generator();
  } while (x >= limit);
  return static_cast<int32_t>(x % range);
}

}  // namespace plat
