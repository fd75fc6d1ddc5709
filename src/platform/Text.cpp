/*
 * Requires equal lengths, then compares byte by byte with only a-z folded to A-Z; all other bytes
 * must match exactly.
 */
#include "platform/Text.h"

namespace plat {

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace plat
