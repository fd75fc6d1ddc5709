// Shift-JIS (code page 932) text: the lead-byte test, the case-insensitive compare of
// command words, and conversion to and from UTF-8 where text meets the outside world.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// 0x81-0x9F and 0xE0-0xFC begin a double-byte character.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes in the character that begins with this byte: a lead byte takes its trail byte.
constexpr size_t CharBytes(char first) {
  return IsLeadByte(static_cast<unsigned char>(first)) ? 2 : 1;
}

// Whole-string compare where ASCII A-Z equal a-z and every other byte must match.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

// CP932 -> UTF-8. A byte sequence with no CP932 meaning becomes U+FFFD, so drawing
// never fails on bad input.
std::string ToUtf8(std::string_view sjis);

// UTF-8 -> CP932. Throws plat::Error when a character has no CP932 form.
std::string FromUtf8(std::string_view utf8);

// For literals written in UTF-8 in the source: FromUtf8, for text known to convert.
inline std::string Sjis(std::string_view utf8) { return FromUtf8(utf8); }

}  // namespace plat
