// UTF-8 and UTF-16: the one codec of the game, its back ends, its tools and the program
// that makes the CP932 tables on the build machine. Header-only and device-free, so that
// each of them can include it without linking anything.
//
// One rule for broken UTF-8: a sequence that is not well formed (a stray or cut-short
// byte, an overlong form, an encoded surrogate, anything above U+10FFFF) is taken as its
// maximal subpart, the longest start that could still have become a character, and at
// least one byte. Whoever converts puts one U+FFFD for each such part and goes on, as the
// systems' own converters do; whoever checks stops at the first one's offset. Valid text
// goes both ways exactly; in UTF-16, a surrogate without its pair is one broken unit.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
  char32_t code;  // the code point, or U+FFFD for a broken part
  size_t length;  // the bytes it takes, at least one
  bool valid;
};

// The character (or broken part) that starts at utf8[pos]; pos < utf8.size().
inline Utf8Char DecodeUtf8At(std::string_view utf8, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char b = byte(pos);
  if (b < 0x80) return {b, 1, true};
  size_t more;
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
    return {kReplacementCharacter, 1, false};
  }
  for (size_t i = 1; i <= more; ++i) {
    if (pos + i >= utf8.size()) return {kReplacementCharacter, i, false};
    const unsigned char next = byte(pos + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
      return {kReplacementCharacter, i, false};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, more + 1, true};
}

// The offset of the first broken part of utf8, or npos when it is all well formed.
inline size_t FirstInvalidUtf8(std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) {
    const Utf8Char ch = DecodeUtf8At(utf8, pos);
    if (!ch.valid) return pos;
    pos += ch.length;
  }
  return std::string_view::npos;
}

// Appends a code point (not a surrogate, at most U+10FFFF) as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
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

// For the systems whose calls take text as 16-bit units (the Windows wide-character API).
inline std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const Utf8Char ch = DecodeUtf8At(utf8, pos);
    pos += ch.length;
    if (ch.code < 0x10000) {
      out += static_cast<char16_t>(ch.code);
    } else {
      out += static_cast<char16_t>(0xD800 + ((ch.code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((ch.code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

inline std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacementCharacter;
    }
    AppendUtf8(out, c);
  }
  return out;
}

#ifdef _WIN32
// The same for the system's wchar_t, which is one UTF-16 unit there.
inline std::wstring Wide(std::string_view utf8) {
  const std::u16string units = Utf16FromUtf8(utf8);
  return std::wstring(units.begin(), units.end());
}
inline std::string Narrow(std::wstring_view utf16) {
  return Utf8FromUtf16(std::u16string(utf16.begin(), utf16.end()));
}
#endif

}  // namespace backend
