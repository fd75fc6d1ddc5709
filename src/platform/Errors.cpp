#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>

#include "platform/Text.h"

namespace plat {

RangeError::RangeError() : Error(Sjis("範囲チェックエラー")) {}

namespace {
std::string IOErrorText(int code) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", code);
  return Sjis("I/O エラー (") + number + ")";
}
}  // namespace

IOError::IOError(int code) : Error(IOErrorText(code)), code_(code) {}

std::string ReadFailureText(int code) {
  return code == EFBIG ? Sjis("ファイルが大きすぎます") : IOErrorText(code);
}

}  // namespace plat
