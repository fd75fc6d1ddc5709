// The one UTF-8 and UTF-16 codec: what a broken sequence is taken as (its maximal
// subpart), where a check stops, and the conversions as the Windows parts make them of
// names and texts: exact both ways for valid text, U+FFFD for what is not.
#include <gtest/gtest.h>

#include "backend/Unicode.h"

namespace {

TEST(Utf8Decode, ACharacterOrABrokenPartAtEachOffset) {
  const struct {
    std::string bytes;
    size_t pos;
    char32_t code;
    size_t length;
    bool valid;
  } cases[] = {
      {"A", 0, U'A', 1, true},
      {"x\xC3\xA9", 1, 0xE9, 2, true},
      {"\xE3\x81\x82", 0, 0x3042, 3, true},
      {"\xF0\x9F\x90\xA2", 0, 0x1F422, 4, true},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, true},
      {std::string(1, '\0'), 0, 0, 1, true},
      // Broken: the longest start that could still have become a character.
      {"\x80", 0, 0xFFFD, 1, false},              // a stray continuation byte
      {"\xC0\xAF", 0, 0xFFFD, 1, false},         // C0 starts nothing (overlong)
      {"\xE0\x80\x80", 0, 0xFFFD, 1, false},     // overlong three-byte form
      {"\xE3\x81", 0, 0xFFFD, 2, false},         // cut short at the end
      {"\xE3\x81z", 0, 0xFFFD, 2, false},        // cut short before another character
      {"\xE3z\x82", 0, 0xFFFD, 1, false},        // cut short at once
      {"\xF0\x9F\x90", 0, 0xFFFD, 3, false},
      {"\xED\xA0\x80", 0, 0xFFFD, 1, false},     // an encoded surrogate
      {"\xF4\x90\x80\x80", 0, 0xFFFD, 1, false}, // above U+10FFFF
      {"\xF5\x80", 0, 0xFFFD, 1, false},
      {"\xFF", 0, 0xFFFD, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const backend::Utf8Char ch = backend::DecodeUtf8At(c.bytes, c.pos);
    EXPECT_EQ(ch.code, c.code);
    EXPECT_EQ(ch.length, c.length);
    EXPECT_EQ(ch.valid, c.valid);
  }
}

TEST(Utf8Decode, ACheckStopsAtTheFirstBrokenPart) {
  const std::pair<std::string, size_t> cases[] = {
      {"", std::string::npos},
      {"plain", std::string::npos},
      {"\xEF\xBB\xBF\xE3\x81\x82", std::string::npos},
      {"a\xE3\x81\x82\x80", 4},
      {"a\xE3\x81", 1},
      {"\xC3\xA9\xED\xBF\xBF\x80", 2},
  };
  for (const auto& [bytes, offset] : cases) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_EQ(backend::FirstInvalidUtf8(bytes), offset);
  }
}

// Each length's first and last code point, and those beside the surrogates.
TEST(Utf8Encode, EveryLengthsEdgesDecodeBackToThemselves) {
  const std::pair<char32_t, size_t> cases[] = {
      {0, 1},      {0x7F, 1},   {0x80, 2},    {0x7FF, 2},     {0x800, 3},
      {0xD7FF, 3}, {0xE000, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4},
  };
  for (const auto& [code, length] : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(code));
    std::string bytes;
    backend::AppendUtf8(bytes, code);
    ASSERT_EQ(bytes.size(), length);
    const backend::Utf8Char ch = backend::DecodeUtf8At(bytes, 0);
    EXPECT_TRUE(ch.valid);
    EXPECT_EQ(ch.code, code);
    EXPECT_EQ(ch.length, length);
  }
}

TEST(Utf16, ValidTextGoesBothWaysExactly) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"dat\\story.txt", u"dat\\story.txt"},
      {"\xC3\xA9", u"\u00E9"},                                   // two bytes
      {"\xE3\x81\x82\xE8\xA8\x80\xE3\x81\x84", u"\u3042\u8A00\u3044"},  // three bytes
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x90\xA2", u"\U0001F422"},                       // a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& [utf8, utf16] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(backend::Utf16FromUtf8(utf8), utf16);
    EXPECT_EQ(backend::Utf8FromUtf16(utf16), utf8);
  }
}

TEST(Utf16, EachInvalidPartBecomesOneReplacementAndTheRestIsKept) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"a\x80z", u"a\uFFFDz"},              // a stray continuation byte
      {"a\xE3\x81", u"a\uFFFD"},            // cut short at the end
      {"\xE3\x81z", u"\uFFFDz"},            // cut short before another character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // an overlong form: neither byte starts one
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& [utf8, utf16] : cases) {
    SCOPED_TRACE(::testing::PrintToString(utf8));
    EXPECT_EQ(backend::Utf16FromUtf8(utf8), utf16);
  }
  EXPECT_EQ(backend::Utf8FromUtf16(std::u16string(u"a") + char16_t(0xD800) + u"b"),
            "a\xEF\xBF\xBD" "b");  // a lone high surrogate
  EXPECT_EQ(backend::Utf8FromUtf16(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
