// The music compiler: text in our MML-style notation (docs/music-notation.md) to a
// standard MIDI file, format 1, one tempo track and one track per part.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mml {

// A fault in the source, with the place it was found (line and column 1-based; line 0
// when the fault belongs to the whole file). what() is "FILE:LINE:COL: MESSAGE".
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, int column, const std::string& message);
  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  int line_;
  int column_;
};

struct Result {
  std::vector<uint8_t> midi;          // the whole file
  std::vector<std::string> warnings;  // "FILE: warning: ..." lines, the file is still made
  int tracks = 0;                     // tempo track included
  int64_t ticks = 0;                  // length of the tune
  int64_t bars = 0;                   // whole bars in it (rounded down)
  double seconds = 0;                 // playing time from the tempo map
};

constexpr int kTicksPerQuarter = 480;

// Compiles source text; fileName is only used in messages. Throws SourceError.
Result Compile(const std::string& source, const std::string& fileName);

}  // namespace mml
