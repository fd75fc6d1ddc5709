// Errors raised by the game and the platform. Their text is Shift-JIS, like all game text,
// because it is shown as it stands in a message box.
#pragma once
#include <stdexcept>
#include <string>

namespace plat {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& sjisText) : std::runtime_error(sjisText) {}
  std::string Text() const { return what(); }
};

// An index or a count outside its bounds: "範囲チェックエラー".
class RangeError : public Error {
 public:
  RangeError();
};

// A file that exists but could not be read or written: "I/O エラー (%d)".
class IOError : public Error {
 public:
  explicit IOError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

// Why a file could not be read, for a box: "ファイルが大きすぎます" for EFBIG (more than
// a file of its kind may hold, see ReadRegularFile), IOError's text for any other code.
std::string ReadFailureText(int code);

}  // namespace plat
