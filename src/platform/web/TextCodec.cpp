// Code page 932 conversions in the browser: the C library there has no CP932, so the
// tables generated from the build machine's iconv stand in for it.
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/cp932/Cp932.h"

namespace plat {

std::string ToUtf8(std::string_view sjis) { return cp932::ToUtf8(sjis); }

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  size_t failedAt = 0;
  if (!cp932::FromUtf8(utf8, out, &failedAt))
    throw Error("no CP932 form for the text at byte " + std::to_string(failedAt));
  return out;
}

}  // namespace plat
