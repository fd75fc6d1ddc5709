// Writing 16-bit PCM wave files: the win sound's synthesiser makes the shipped one, the
// web build's renderer the page's tunes, and tests make the sounds they play.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// The bytes of a 16-bit PCM wave file (RIFF, one "fmt " and one "data" chunk) at the given
// sample rate; `samples` holds the channels' samples interleaved, frame by frame.
std::vector<uint8_t> PcmWaveFile(int rate, int channels, const std::vector<int16_t>& samples);

inline std::vector<uint8_t> MonoWaveFile(int rate, const std::vector<int16_t>& samples) {
  return PcmWaveFile(rate, 1, samples);
}

}  // namespace plat
