// The browser's table codec against the Linux build's iconv, over every code.
#include <gtest/gtest.h>

#include "backend/Unicode.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/cp932/Cp932.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Every byte and every pair of bytes, alone and followed by a byte that must be read on
// its own again: the conversions, the U+FFFD of an unconverted byte and where conversion
// goes on after it are the same.
TEST(Cp932Test, EveryByteAndPairDecodesAsIconvDoes) {
  int differ = 0;
  for (int lead = 0; lead < 256; ++lead) {
    const std::string one = Bytes({lead});
    if (plat::cp932::ToUtf8(one) != plat::ToUtf8(one) && ++differ < 10)
      ADD_FAILURE() << "byte " << std::hex << lead;
    for (int trail = 0; trail < 256; ++trail)
      for (const std::string& s : {Bytes({lead, trail}), Bytes({lead, trail, 'A'})})
        if (plat::cp932::ToUtf8(s) != plat::ToUtf8(s) && ++differ < 10)
          ADD_FAILURE() << "bytes " << std::hex << lead << " " << trail << " (" << s.size() << ")";
  }
  EXPECT_EQ(0, differ);
}

std::string Utf8(char32_t cp) {
  std::string s;
  backend::AppendUtf8(s, cp);
  return s;
}

// What iconv makes of text, or where it stops.
std::string IconvEncode(const std::string& utf8) {
  try {
    return "ok:" + plat::FromUtf8(utf8);
  } catch (const plat::Error& e) {
    return std::string("fails: ") + e.what();
  }
}

std::string TableEncode(const std::string& utf8) {
  std::string out;
  size_t failedAt = 0;
  if (plat::cp932::FromUtf8(utf8, out, &failedAt)) return "ok:" + out;
  return "fails: no CP932 form for the text at byte " + std::to_string(failedAt);
}

// Every code point, where several codes decode to one character the one iconv picks.
TEST(Cp932Test, EveryCodePointEncodesAsIconvDoes) {
  int differ = 0;
  for (uint32_t cp = 0; cp < 0x10000 + 0x400; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    const std::string s = "a" + Utf8(cp) + "b";
    if (TableEncode(s) != IconvEncode(s) && ++differ < 10)
      ADD_FAILURE() << "U+" << std::hex << cp << ": " << TableEncode(s) << " / " << IconvEncode(s);
  }
  EXPECT_EQ(0, differ);
}

TEST(Cp932Test, BrokenUtf8StopsWhereIconvStops) {
  const std::string cases[] = {
      Bytes({'x', 0x80}),                    // a lone continuation byte
      Bytes({'x', 0xE3, 0x81}),              // cut short at the end
      Bytes({'x', 0xE3, 0x41, 0x42}),        // cut short by an ASCII byte
      Bytes({'x', 0xC0, 0xAF}),              // overlong
      Bytes({'x', 0xED, 0xA0, 0x80}),        // a surrogate
      Bytes({'x', 0xF4, 0x90, 0x80, 0x80}),  // beyond U+10FFFF
      Bytes({'x', 0xFF}),
  };
  for (const std::string& s : cases) {
    SCOPED_TRACE(testing::PrintToString(s));
    EXPECT_EQ(IconvEncode(s), TableEncode(s));
  }
}

}  // namespace
