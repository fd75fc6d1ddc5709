// The wave files the game's tools write, byte for byte: the header describes the rate and
// channels it is given, and the samples follow it little-endian, interleaved as given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WaveWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(WaveWriter, WritesTheHeaderOfItsRateAndChannels) {
  const struct {
    int rate, channels;
    std::vector<int16_t> samples;
    std::string expected;
  } cases[] = {
      {22050, 1, {-1},
       std::string("RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24) +
           std::string("\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data\x02\0\0\0\xFF\xFF", 22)},
      {8000, 2, {1, -2},
       std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24) +
           std::string("\x40\x1F\0\0\x00\x7D\0\0\x04\0\x10\0data\x04\0\0\0\x01\0\xFE\xFF", 24)},
      {44100, 2, {},
       std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24) +
           std::string("\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data\0\0\0\0", 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
    EXPECT_EQ(plat::PcmWaveFile(c.rate, c.channels, c.samples), Bytes(c.expected));
  }
  EXPECT_EQ(plat::MonoWaveFile(22050, {-1}), Bytes(cases[0].expected));
}

}  // namespace
