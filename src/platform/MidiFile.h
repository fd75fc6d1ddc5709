// A small reader of standard MIDI files that finds how long a tune plays.
//
// The music device reports a tune as stopped when its own length has elapsed, because the
// synthesiser keeps saying "playing" for seconds after the last note (release tails and a
// grace period). That length comes from here: the time of the last event of the longest
// track, on the tempo map gathered from every track.
//
// Reads formats 0 and 1, divisions in ticks per quarter note and in SMPTE frames, running
// status, meta and system exclusive events, and skips chunks it does not know. Refuses, with
// a reason, anything that is no MIDI file, is cut short, has no notes or no length, or uses
// format 2 (tracks played one after another). Never reads outside the data, and every step
// consumes at least one byte, so it always ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct MidiSummary {
  int format = 0;
  int trackCount = 0;      // tracks read (the count the header announces)
  int noteCount = 0;       // note-on events with a velocity above 0
  uint64_t lengthTicks = 0;
  int64_t lengthMs = 0;    // start to the last event of any track, rounded up
};

// Fills summary and returns true for a playable tune; otherwise returns false and says why
// in reason (one line of plain ASCII, without the file's name).
bool ReadMidiSummary(const uint8_t* data, size_t size, MidiSummary& summary,
                     std::string& reason);

}  // namespace plat
