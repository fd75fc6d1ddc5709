/*
 * Builds a whole 16-bit PCM wave file in memory: the RIFF header, a "fmt " chunk and a "data"
 * chunk, written in that order by helpers that append little-endian integers and four-character
 * tags.
 */
#include "platform/WaveWriter.h"

namespace plat {

namespace {

// Writes the low `bytes` bytes of v, least significant first, as RIFF's little-endian fields need.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> PcmWaveFile(int rate, int channels, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t frameBytes = static_cast<uint32_t>(channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for the data header,
  // then the samples.
  Put(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, 16, 4);  // fmt chunk size
  Put(out, 1, 2);   // PCM
  Put(out, channels, 2);
  Put(out, rate, 4);
  Put(out, rate * frameBytes, 4);  // bytes per second
  Put(out, frameBytes, 2);
  Put(out, 16, 2);  // bits per sample
  PutTag(out, "data");
  Put(out, dataBytes, 4);
  for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace plat
