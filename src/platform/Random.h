// The one pseudo-random generator the whole game shares: random(n) draws a uniform
// integer from 0 to n - 1.
#pragma once
#include <cstdint>

namespace plat {

void Randomize(uint64_t seed);
// Seeds from the time of day.
void RandomizeFromClock();
int32_t Random(int32_t n);  // 0 when n <= 0

}  // namespace plat
