// Code page 932 conversions through the C library's iconv.
#include <iconv.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/Text.h"

namespace plat {

namespace {

// One iconv conversion. Returns false at the first sequence that does not convert, with
// *failedAt set to its offset in the input.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             size_t* failedAt) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Error("iconv: no converter");
  out.clear();
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[256];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      if (failedAt) *failedAt = in.size() - srcLeft;
      break;
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

std::string ToUtf8(std::string_view sjis) {
  std::string result, piece;
  size_t pos = 0;
  // Convert in runs; a byte that does not convert becomes U+FFFD and the run goes on.
  while (pos < sjis.size()) {
    size_t failedAt = 0;
    if (Convert("UTF-8", "CP932", sjis.substr(pos), piece, &failedAt)) {
      result += piece;
      break;
    }
    result += piece;
    result += "\xEF\xBF\xBD";
    pos += failedAt + 1;
  }
  return result;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  size_t failedAt = 0;
  if (!Convert("CP932", "UTF-8", utf8, out, &failedAt)) {
    throw Error("no CP932 form for the text at byte " + std::to_string(failedAt));
  }
  return out;
}

}  // namespace plat
