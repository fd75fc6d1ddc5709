// The wave files the game's tools write: the header describes the channels it is given,
// and the samples follow it little-endian, interleaved as given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WaveWriter.h"

namespace {

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | b.at(at + k);
  return v;
}

std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WaveWriter, HeaderDescribesRateChannelsAndData) {
  const struct {
    int rate, channels;
    std::vector<int16_t> samples;
  } cases[] = {
      {22050, 1, {0, 1, -1}},
      {44100, 2, {100, -100, 32767, -32768}},
      {8000, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
    const std::vector<uint8_t> b = plat::PcmWaveFile(c.rate, c.channels, c.samples);
    ASSERT_EQ(b.size(), 44 + 2 * c.samples.size());
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(LE(b, 4, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(LE(b, 16, 4), 16u);
    EXPECT_EQ(LE(b, 20, 2), 1u) << "PCM";
    EXPECT_EQ(LE(b, 22, 2), uint32_t(c.channels));
    EXPECT_EQ(LE(b, 24, 4), uint32_t(c.rate));
    EXPECT_EQ(LE(b, 28, 4), uint32_t(c.rate * c.channels * 2)) << "bytes per second";
    EXPECT_EQ(LE(b, 32, 2), uint32_t(c.channels * 2)) << "bytes per frame";
    EXPECT_EQ(LE(b, 34, 2), 16u);
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(LE(b, 40, 4), 2 * c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_EQ(static_cast<int16_t>(LE(b, 44 + 2 * i, 2)), c.samples[i]) << "sample " << i;
  }
  EXPECT_EQ(plat::MonoWaveFile(22050, {5, -5}), plat::PcmWaveFile(22050, 1, {5, -5}));
}

}  // namespace
