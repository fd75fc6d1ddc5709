#include "script/MyTextIO.h"

#include <cerrno>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/Files.h"

namespace {

constexpr char CtrlZ = 0x1A;

}  // namespace

int ReadFileBytes(const std::string& path, std::string& bytes) {
  return plat::ReadWholeFile(plat::NativePath(path), bytes);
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

bool ReadTextFile(const std::string& path, std::vector<std::string>& list) {
  std::string bytes;
  int error = ReadFileBytes(path, bytes);
  AppendTextLines(bytes, list, error == 0);
  return error == 0;
}
