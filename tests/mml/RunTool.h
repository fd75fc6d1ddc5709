// Runs one of our built tools in a fresh scratch folder and collects what it did.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TempDir.h"

namespace toolrun {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::string s = ReadText(p);
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A new empty folder, the working folder while it lives (TempDir), removed with the object.
class Scratch {
 public:
  const fs::path& Dir() const { return dir_.Path(); }
  fs::path operator/(const std::string& name) const { return dir_.Path() / name; }

 private:
  TempDir dir_;
};

struct Outcome {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `QV_BINARY_DIR/quorvane-NAME args` with the scratch folder as working folder.
inline Outcome Run(const Scratch& scratch, const std::string& tool, const std::string& args) {
  const std::string bin = std::string(QV_BINARY_DIR) + "/quorvane-" + tool;
  const std::string cmd = "cd '" + scratch.Dir().string() + "' && '" + bin + "' " + args +
                          " >.stdout 2>.stderr";
  Outcome o;
  int raw = std::system(cmd.c_str());
  if (raw != -1 && WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  o.out = ReadText(scratch / ".stdout");
  o.err = ReadText(scratch / ".stderr");
  return o;
}

}  // namespace toolrun
