/*
 * Converts between CP932 bytes and UTF-8 with generated tables: single bytes map directly, byte
 * pairs go through a 64K lookup built from the pair list on first use, and encoding
 * binary-searches a list ordered by code point.
 */
#include "platform/cp932/Cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "backend/Unicode.h"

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

}  // namespace

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    // A byte with a single-byte mapping converts alone; any other is taken as a lead byte.
    if (kCp932Single[lead] != kNone) {
      backend::AppendUtf8(out, kCp932Single[lead]);
      ++i;
      continue;
    }
    const uint16_t cp = i + 1 < sjis.size()
                            ? TwoByte()[lead << 8 | static_cast<unsigned char>(sjis[i + 1])]
                            : kNone;
    backend::AppendUtf8(out, cp != kNone ? cp : backend::kReplacementCharacter);
    // A lead byte at the end of input or in an unknown pair yields U+FFFD and advances one byte,
    // so the next byte is read afresh.
    i += cp != kNone ? 2 : 1;
  }
  return out;
}

bool FromUtf8(std::string_view utf8, std::string& out, size_t* failedAt) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const backend::Utf8Char ch = backend::DecodeUtf8At(utf8, i);
    const auto* e = std::lower_bound(std::begin(kCp932Encode), std::end(kCp932Encode), ch.code,
                                     [](const uint16_t (&entry)[2], char32_t c) { return entry[0] < c; });
    if (!ch.valid || e == std::end(kCp932Encode) || (*e)[0] != ch.code) {
      if (failedAt) *failedAt = i;
      return false;
    }
    // Codes above 0xFF are written lead byte first.
    if ((*e)[1] > 0xFF) out += static_cast<char>((*e)[1] >> 8);
    out += static_cast<char>((*e)[1] & 0xFF);
    i += ch.length;
  }
  return true;
}

}  // namespace plat::cp932
