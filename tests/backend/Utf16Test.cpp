// UTF-8 <-> UTF-16 as the Windows parts convert names and texts: exact both ways for
// valid text, U+FFFD for what is not.
#include <gtest/gtest.h>

#include "backend/Utf16.h"

namespace {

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
