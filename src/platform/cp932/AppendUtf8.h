// One code point of the Basic Multilingual Plane as UTF-8, for the CP932 codec and the
// program that makes its tables (CP932 has nothing beyond that plane).
#pragma once
#include <cstdint>
#include <string>

namespace plat::cp932 {

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace plat::cp932
