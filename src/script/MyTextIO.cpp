#include "script/MyTextIO.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace {

constexpr char CtrlZ = 0x1A;

}  // namespace

int ReadFileBytes(const std::string& path, size_t maxBytes, std::string& bytes) {
  return plat::ReadRegularFile(plat::NativePath(path), maxBytes, bytes);
}

void AppendTextLines(std::string_view bytes, std::vector<std::string>& list, bool complete) {
  size_t pos = 0;
  const size_t end = bytes.size();
  // Before each line: the end of the data or a Ctrl-Z ends the text. A Ctrl-Z anywhere
  // else is an ordinary byte of its line.
  while (pos < end && bytes[pos] != CtrlZ) {
    std::string line;
    bool terminated = false;
    while (pos < end) {
      char c = bytes[pos++];
      if (c == '\n') {
        terminated = true;
        break;
      }
      if (c == '\r') continue;  // CR LF ends the line at the LF; a lone CR is dropped
      line.push_back(c);
    }
    if (!terminated && !complete) return;
    list.push_back(std::move(line));
  }
}

int ReadTextFile(const std::string& path, size_t maxBytes, std::vector<std::string>& list) {
  std::string bytes;
  const int error = ReadFileBytes(path, maxBytes, bytes);
  AppendTextLines(bytes, list, error == 0);
  return error;
}
