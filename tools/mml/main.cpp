// quorvane-mml IN.mml OUT.mid: compiles a tune in our music notation (see
// docs/music-notation.md) to a standard MIDI file. A fault in the source is reported as
// FILE:LINE:COLUMN and leaves OUT untouched; the file is written whole or not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Mml.h"

namespace {

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

// Writes beside the target and renames, so a reader never sees half a file.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorvane-mml IN.mml OUT.mid\n";
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::string source;
  if (!ReadAll(in, source)) {
    std::cerr << in << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }
  mml::Result result;
  try {
    result = mml::Compile(source, in);
  } catch (const mml::SourceError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  for (const std::string& w : result.warnings) std::cerr << w << "\n";
  if (!WriteWhole(out, result.midi)) {
    std::cerr << out << ": cannot write: " << std::strerror(errno) << "\n";
    return 1;
  }
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", result.seconds);
  std::cout << out << ": " << result.tracks << " tracks, " << result.bars << " bars, " << secs
            << " s\n";
  return 0;
}
