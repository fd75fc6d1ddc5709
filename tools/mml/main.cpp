// quorvane-mml IN.mml OUT.mid: compiles a tune in our music notation (see
// docs/music-notation.md) to a standard MIDI file. A fault in the source is reported as
// FILE:LINE:COLUMN and leaves OUT untouched; the file is written whole or not at all.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "Mml.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorvane-mml IN.mml OUT.mid\n";
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::string source;
  if (int code = plat::ReadRegularFile(in, plat::kMaxSourceBytes, source)) {
    std::cerr << in << ": cannot read: " << plat::ReadErrorMessage(code, plat::kMaxSourceBytes)
              << "\n";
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
  const std::string_view midi(reinterpret_cast<const char*>(result.midi.data()),
                              result.midi.size());
  if (int code = plat::WriteFileAtomic(out, midi)) {
    std::cerr << out << ": cannot write: " << std::strerror(code) << "\n";
    return 1;
  }
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", result.seconds);
  std::cout << out << ": " << result.tracks << " tracks, " << result.bars << " bars, " << secs
            << " s\n";
  return 0;
}
