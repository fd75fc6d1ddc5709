// Writing 16-bit PCM wave files: the win sound's synthesiser makes the shipped one, and
// tests make the sounds they play.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// The bytes of a mono 16-bit PCM wave file (RIFF, one "fmt " and one "data" chunk) at the
// given sample rate.
std::vector<uint8_t> MonoWaveFile(int rate, const std::vector<int16_t>& samples);

}  // namespace plat
