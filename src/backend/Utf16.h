// UTF-8 <-> UTF-16, for the systems whose calls take text as 16-bit units (the Windows
// wide-character API). Device-free and the same everywhere, so that the back end and the
// platform's per-system parts convert alike. Both directions are exact for valid text; a
// sequence that is not valid (a stray or cut-short UTF-8 byte, a surrogate without its
// pair) becomes U+FFFD, one for each maximal invalid part, as the system's own
// converters do.
#pragma once
#include <string>
#include <string_view>

namespace backend {

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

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
