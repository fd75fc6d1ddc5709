// Feeds arbitrary bytes to the MIDI file reader: it must never read outside the data, never
// hang, and either give a playable summary or a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::MidiSummary summary;
  std::string reason;
  if (plat::ReadMidiSummary(data, size, summary, reason)) {
    if (!reason.empty() || summary.lengthMs <= 0 || summary.noteCount <= 0 ||
        summary.trackCount <= 0)
      std::abort();
  } else if (reason.empty() || summary.lengthMs != 0) {
    std::abort();
  }
  return 0;
}
