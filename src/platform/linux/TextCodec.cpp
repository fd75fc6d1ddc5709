// Code page 932 conversions through the C library's iconv.
#include <iconv.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/Text.h"

namespace plat {

namespace {

// An iconv descriptor, open for the life of its thread: opening one sets up the C
// library's converter, which costs more than converting a line of the story, and the
// text box converts its line ten times a second.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kNone) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // The descriptor back in its initial state.
  iconv_t Fresh() const {
    if (cd_ == kNone) throw Error("iconv: no converter");
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

iconv_t ToUtf8Converter() {
  thread_local const Converter converter("UTF-8", "CP932");
  return converter.Fresh();
}

iconv_t FromUtf8Converter() {
  thread_local const Converter converter("CP932", "UTF-8");
  return converter.Fresh();
}

// One iconv conversion. Returns false at the first sequence that does not convert, with
// *failedAt set to its offset in the input.
bool Convert(iconv_t cd, std::string_view in, std::string& out, size_t* failedAt) {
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
  return ok;
}

}  // namespace

std::string ToUtf8(std::string_view sjis) {
  std::string result, piece;
  size_t pos = 0;
  // Convert in runs; a byte that does not convert becomes U+FFFD and the run goes on.
  while (pos < sjis.size()) {
    size_t failedAt = 0;
    if (Convert(ToUtf8Converter(), sjis.substr(pos), piece, &failedAt)) {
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
  if (!Convert(FromUtf8Converter(), utf8, out, &failedAt)) {
    throw Error("no CP932 form for the text at byte " + std::to_string(failedAt));
  }
  return out;
}

}  // namespace plat
