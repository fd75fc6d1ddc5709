/*
 * Converts between UTF-8 and UTF-16: NextCodePoint decodes one UTF-8 sequence at a time for
 * Utf16FromUtf8, and PutUtf8 encodes one code point for Utf8FromUtf16, each broken part becoming
 * U+FFFD.
 */
#include "backend/Utf16.h"

namespace backend {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at utf8[pos], advancing pos past it; an invalid sequence
// gives U+FFFD and pos moves past its longest valid-looking start (at least one byte).
char32_t NextCodePoint(std::string_view utf8, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char b = byte(pos++);
  if (b < 0x80) return b;
  int more;
  char32_t c;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    c = b & 0x0F;
    if (b == 0xE0) low = 0xA0;   // no overlong forms
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    c = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return kReplacement;
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= utf8.size()) return kReplacement;
    const unsigned char next = byte(pos);
    // A byte outside its allowed range is left unread, so it starts the next sequence: E2 82 41
    // gives U+FFFD and then 'A'.
    if (next < (i == 0 ? low : 0x80) || next > (i == 0 ? high : 0xBF)) return kReplacement;
    c = (c << 6) | (next & 0x3F);
    ++pos;
  }
  return c;
}

// Callers pass only scalar values: the decoder never yields a surrogate or anything above
// U+10FFFF, and a lone UTF-16 surrogate is replaced first.
void PutUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, pos);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Above U+FFFF the offset from 0x10000 is split into its high and low ten bits: U+1F600
      // gives 0xF600, so D83D then DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  // Each unit takes at most three bytes, and a surrogate pair takes four for its two units.
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A high surrogate with no low one after it, or a stray low one, is one broken unit.
      c = kReplacement;
    }
    PutUtf8(c, out);
  }
  return out;
}

}  // namespace backend
