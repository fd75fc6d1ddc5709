#include "platform/cp932/Cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "platform/cp932/AppendUtf8.h"

namespace plat::cp932 {

namespace {

#include "Cp932Table.inc"

// The two-byte codes indexed by lead byte and trail byte, made once from the table.
const std::array<uint16_t, 0x10000>& TwoByte() {
  static const std::array<uint16_t, 0x10000> table = [] {
    std::array<uint16_t, 0x10000> t;
    t.fill(kNone);
    for (const auto& e : kCp932Double) t[e[0] << 8 | e[1]] = e[2];
    return t;
  }();
  return table;
}

// One well-formed UTF-8 sequence at the start of s (no overlong forms, no surrogates);
// returns its length, or 0 when it is broken or cut short.
size_t DecodeUtf8(std::string_view s, uint32_t& cp) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  size_t n;
  uint32_t min;
  if (c < 0x80) return cp = c, 1;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

}  // namespace

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    if (kCp932Single[lead] != kNone) {
      AppendUtf8(out, kCp932Single[lead]);
      ++i;
      continue;
    }
    const uint16_t cp = i + 1 < sjis.size()
                            ? TwoByte()[lead << 8 | static_cast<unsigned char>(sjis[i + 1])]
                            : kNone;
    AppendUtf8(out, cp != kNone ? cp : 0xFFFD);
    i += cp != kNone ? 2 : 1;
  }
  return out;
}

bool FromUtf8(std::string_view utf8, std::string& out, size_t* failedAt) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    const size_t n = DecodeUtf8(utf8.substr(i), cp);
    const auto* e = std::lower_bound(std::begin(kCp932Encode), std::end(kCp932Encode), cp,
                                     [](const uint16_t (&entry)[2], uint32_t c) { return entry[0] < c; });
    if (n == 0 || e == std::end(kCp932Encode) || (*e)[0] != cp) {
      if (failedAt) *failedAt = i;
      return false;
    }
    if ((*e)[1] > 0xFF) out += static_cast<char>((*e)[1] >> 8);
    out += static_cast<char>((*e)[1] & 0xFF);
    i += n;
  }
  return true;
}

}  // namespace plat::cp932
