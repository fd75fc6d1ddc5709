/*
 * Builds the Shift-JIS texts of the platform's errors from the game's translated texts. IOError
 * and ReadFailureText share one formatter, so an I/O code reads the same in both.
 */
#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>

#include "platform/GameTexts.h"
#include "platform/Text.h"

namespace plat {

RangeError::RangeError() : Error(GameText("範囲チェックエラー")) {}

namespace {
std::string IOErrorText(int code) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", code);
  return GameText("I/O エラー ({0})", {number});
}
}  // namespace

IOError::IOError(int code) : Error(IOErrorText(code)), code_(code) {}

std::string ReadFailureText(int code) {
  return code == EFBIG ? GameText("ファイルが大きすぎます") : IOErrorText(code);
}

}  // namespace plat
