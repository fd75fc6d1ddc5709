#include "platform/Random.h"

#include <chrono>
#include <random>

namespace plat {

namespace {
std::mt19937_64 generator{0x5eed};
}

void Randomize(uint64_t seed) { generator.seed(seed); }

void RandomizeFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Randomize(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int32_t>(0, n - 1)(generator);
}

}  // namespace plat
