// Code page 932 conversions through the system's MultiByteToWideChar and
// WideCharToMultiByte, with UTF-16 in between (to and from UTF-8 by backend/Unicode.h, so
// broken UTF-8 is found where every other part finds it).

#include <algorithm>

#include "backend/Unicode.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/windows/System.h"  // after the platform's headers: it defines macros

namespace plat {

namespace {

using backend::Narrow;
using backend::Wide;

constexpr UINT kShiftJis = 932;

// Strict: false when any byte sequence has no CP932 meaning.
bool DecodeStrict(std::string_view sjis, std::wstring& out) {
  out.clear();
  if (sjis.empty()) return true;
  const int n = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, sjis.data(),
                                    static_cast<int>(sjis.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, sjis.data(),
                             static_cast<int>(sjis.size()), out.data(), n) == n;
}

// Strict: false when some character has no CP932 form (no best-fit look-alikes).
bool EncodeStrict(std::wstring_view text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    &usedDefault);
  if (n <= 0 || usedDefault) return false;
  out.resize(static_cast<size_t>(n));
  return WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text.data(),
                             static_cast<int>(text.size()), out.data(), n, nullptr,
                             &usedDefault) == n &&
         !usedDefault;
}

}  // namespace

// The whole text at once when it is valid; otherwise character by character, where a
// sequence with no meaning gives U+FFFD and the decoding resumes at its next byte.
std::string ToUtf8(std::string_view sjis) {
  std::wstring wide;
  if (DecodeStrict(sjis, wide)) return Narrow(wide);
  std::wstring result, piece;
  for (size_t pos = 0; pos < sjis.size();) {
    const size_t n = std::min(CharBytes(sjis[pos]), sjis.size() - pos);
    if (n == CharBytes(sjis[pos]) && DecodeStrict(sjis.substr(pos, n), piece)) {
      result += piece;
      pos += n;
    } else {
      result += L'\xFFFD';
      pos += 1;
    }
  }
  return Narrow(result);
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  if (backend::FirstInvalidUtf8(utf8) == std::string_view::npos && EncodeStrict(Wide(utf8), out))
    return out;
  // Character by character, to say where the first one that does not convert is.
  std::string result, piece;
  for (size_t pos = 0; pos < utf8.size();) {
    const backend::Utf8Char ch = backend::DecodeUtf8At(utf8, pos);
    if (!ch.valid || !EncodeStrict(Wide(utf8.substr(pos, ch.length)), piece))
      throw Error("no CP932 form for the text at byte " + std::to_string(pos));
    result += piece;
    pos += ch.length;
  }
  return result;
}

}  // namespace plat
