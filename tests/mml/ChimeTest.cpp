// The win chime, quorvane-chime: a 16-bit PCM wave file that the game plays once on a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunTool.h"

namespace {

// Reads n bytes at the given offset as an unsigned little-endian number, starting from the highest
// byte and shifting each lower one in below it, so the bytes 10 00 00 00 give 16; b.at throws past
// the end.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | b.at(at + k);
  return v;
}

// The four bytes at the offset as text, for chunk names; callers use it only after the size check
// below.
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

// The tool's output must match the checked-in dat/open.wav byte for byte, and then the fixed
// 44-byte header is checked field by field.
TEST(Chime, IsAShortUnclippedPcmWaveThatStartsAndEndsInSilence) {
  toolrun::Scratch s;
  toolrun::Outcome o = toolrun::Run(s, "chime", "open.wav");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<uint8_t> b = toolrun::ReadBytes(s / "open.wav");
  EXPECT_EQ(b, toolrun::ReadBytes(std::string(QV_SOURCE_DIR) + "/dat/open.wav"))
      << "dat/open.wav is out of date";

  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(Tag(b, 0), "RIFF");
  // The RIFF size counts everything after its own tag and size field, which take 8 bytes.
  EXPECT_EQ(LE(b, 4, 4), b.size() - 8);
  EXPECT_EQ(Tag(b, 8), "WAVE");
  EXPECT_EQ(Tag(b, 12), "fmt ");
  EXPECT_EQ(LE(b, 16, 4), 16u);
  EXPECT_EQ(LE(b, 20, 2), 1u) << "PCM";
  const uint32_t channels = LE(b, 22, 2), rate = LE(b, 24, 4);
  EXPECT_TRUE(channels == 1 || channels == 2) << channels;
  EXPECT_TRUE(rate == 44100 || rate == 22050) << rate;
  EXPECT_EQ(LE(b, 28, 4), rate * channels * 2) << "bytes per second";
  EXPECT_EQ(LE(b, 32, 2), channels * 2) << "bytes per frame";
  EXPECT_EQ(LE(b, 34, 2), 16u);
  EXPECT_EQ(Tag(b, 36), "data");
  // Asserted because the sample loops below take the data chunk to run to the end of the file.
  ASSERT_EQ(LE(b, 40, 4), b.size() - 44);

  std::vector<int> samples;
  for (size_t at = 44; at + 1 < b.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(LE(b, at, 2)));
  }
  // Samples count every channel, so 132300 stereo samples at 44100 Hz give 1.5 seconds.
  const double seconds = double(samples.size()) / channels / rate;
  EXPECT_GE(seconds, 1.0);
  EXPECT_LE(seconds, 2.0);

  int peak = 0;
  for (int v : samples) peak = std::max(peak, std::abs(v));
  EXPECT_LT(peak, 32767) << "clipped";
  EXPECT_GT(peak, 32767 / 4) << "too quiet to hear over the game";

  // No click at either end: the first millisecond and the last ten stay near zero.
  const size_t ms = rate * channels / 1000;
  for (size_t k = 0; k < ms; ++k) EXPECT_LT(std::abs(samples[k]), peak / 8) << "sample " << k;
  // The tail limit, peak/50, is stricter than the opening one. The duration check of at least a
  // second keeps samples.size() above 10*ms.
  for (size_t k = samples.size() - 10 * ms; k < samples.size(); ++k) {
    EXPECT_LT(std::abs(samples[k]), peak / 50) << "sample " << k;
  }
}

TEST(Chime, ReportsAFileItCannotWrite) {
  toolrun::Scratch s;
  toolrun::Outcome o = toolrun::Run(s, "chime", "no-such-folder/open.wav");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no-such-folder/open.wav: cannot write"), std::string::npos) << o.err;

  // An empty argument must make the tool fail and print its usage.
  toolrun::Outcome usage = toolrun::Run(s, "chime", "");
  EXPECT_NE(usage.status, 0);
  EXPECT_NE(usage.err.find("usage"), std::string::npos);
}

}  // namespace
