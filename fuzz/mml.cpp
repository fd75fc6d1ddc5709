// Compiles arbitrary text as a tune: the compiler must never crash, hang or run out of
// memory, and must either refuse the text with a located error or make a MIDI file that
// the game's own reader takes as it was made.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Mml.h"
#include "platform/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  mml::Result result;
  try {
    result = mml::Compile(source, "fuzz.mml");
  } catch (const mml::SourceError& e) {
    if (std::string(e.what()).rfind("fuzz.mml:", 0) != 0) std::abort();
    return 0;
  }
  if (result.midi.size() < 14 || std::string(result.midi.begin(), result.midi.begin() + 4) != "MThd" ||
      result.tracks < 1 || result.ticks < 0 || result.seconds < 0)
    std::abort();
  // A tune with notes must read back as the same number of tracks; one of rests only is
  // refused by the reader, with a reason.
  plat::MidiSummary summary;
  std::string reason;
  if (plat::ReadMidiSummary(result.midi.data(), result.midi.size(), summary, reason)) {
    if (summary.trackCount != result.tracks) std::abort();
  } else if (reason.empty()) {
    std::abort();
  }
  return 0;
}
