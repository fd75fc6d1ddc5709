// scramble, unscramble and encode: whole-file transformations that never touch their input
// and put their output in place only when it is complete.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "StoryTool.h"
#include "backend/Unicode.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "script/MyCrypt.h"
#include "script/MyTextIO.h"

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Writes the file whole: `path` holds either its old content or the whole new one.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::ostream& err) {
  if (int code = plat::WriteFileAtomic(path, bytes)) {
    err << path << ": cannot write: " << std::strerror(code) << "\n";
    return false;
  }
  return true;
}

bool ReadAll(const std::string& path, std::string& bytes, std::ostream& err) {
  if (!plat::IsRegularFile(path)) {
    err << path << ": no such file\n";
    return false;
  }
  if (int code = plat::ReadRegularFile(path, plat::kMaxSourceBytes, bytes)) {
    err << path << ": cannot read: " << plat::ReadErrorMessage(code, plat::kMaxSourceBytes)
        << "\n";
    return false;
  }
  return true;
}

// Converts one UTF-8 line to CP932, or says why it cannot be.
bool LineToSjis(const std::string& line, std::string& sjis, std::string& why) {
  sjis.clear();
  size_t column = 1;
  for (size_t i = 0; i < line.size(); ++column) {
    const backend::Utf8Char ch = backend::DecodeUtf8At(line, i);
    if (!ch.valid) {
      why = "column " + std::to_string(column) + ": not valid UTF-8";
      return false;
    }
    try {
      sjis += plat::FromUtf8(std::string_view(line).substr(i, ch.length));
    } catch (const plat::Error&) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(ch.code));
      why = "column " + std::to_string(column) + ": '" + line.substr(i, ch.length) + "' (" +
            hex + ") has no Shift-JIS (CP932) form";
      return false;
    }
    i += ch.length;
  }
  return true;
}

}  // namespace

int ScrambleFile(const std::string& in, const std::string& out, std::ostream& err) {
  if (SameFile(in, out)) {
    err << out << ": is the input file; refusing to overwrite it\n";
    return 1;
  }
  std::string bytes;
  if (!ReadAll(in, bytes, err)) return 1;
  return WriteAtomically(out, Descramble(bytes), err) ? 0 : 1;
}

int EncodeText(const std::string& utf8, bool plain, const std::string& name,
               std::string& encoded, std::ostream& err) {
  std::string_view bytes = utf8;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark
  // A Ctrl-Z is an ordinary character here: it is kept inside a line and refused at the
  // start of one, where the game would take it for the end of the file.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  std::string text;
  int errors = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string sjis, why;
    if (lines[i].find('\r') != std::string::npos) {
      why = "a carriage return inside the line (the game would drop it)";
    } else if (!lines[i].empty() && lines[i][0] == '\x1A') {
      why = "Ctrl-Z at the start of the line (the game would stop reading there)";
    } else if (LineToSjis(lines[i], sjis, why)) {
      text += sjis + "\r\n";
      continue;
    }
    err << name << ":" << i + 1 << ": " << why << "\n";
    ++errors;
  }
  encoded = plain ? text : Descramble(text);
  return errors;
}

int EncodeFile(const std::string& in, const std::string& out, bool plain, std::ostream& err) {
  if (SameFile(in, out)) {
    err << out << ": is the input file; refusing to overwrite it\n";
    return 1;
  }
  std::string bytes, encoded;
  if (!ReadAll(in, bytes, err)) return 1;
  if (EncodeText(bytes, plain, in, encoded, err) > 0) {
    err << out << ": not written\n";
    return 1;
  }
  return WriteAtomically(out, encoded, err) ? 0 : 1;
}
