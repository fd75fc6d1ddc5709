/*
 * Tests plat::ReadMidiSummary on standard MIDI files built in memory with MidiBuilder. A table of
 * good files gives the length in milliseconds each must yield, one file checks the format, track,
 * note and tick counts, and a table of broken files gives a fragment of the reason each refusal
 * must carry. Further tests check one exact reason with its track and byte offset, and refuse
 * every prefix of two good files. The reader fills the summary and reason as out parameters, and a
 * refusal must leave lengthMs at 0.
 */
#include "platform/MidiFile.h"

#include <gtest/gtest.h>

#include "MidiBuilder.h"

namespace {

using midi::Bytes;
using midi::Track;

// Hands the reader the vector's own data and size, so it sees exactly the built bytes and nothing
// past them.
bool Read(const Bytes& bytes, plat::MidiSummary& summary, std::string& reason) {
  return plat::ReadMidiSummary(bytes.data(), bytes.size(), summary, reason);
}

Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds an SMPTE division word: high byte the negated frame rate in two's complement, low byte
// the ticks per frame. For 25 and 40: -25 & 0xFF is 0xE7 and 40 is 0x28, giving 0xE728. The low
// byte is not masked, so ticksPerFrame must stay below 256.
uint16_t Smpte(int fps, int ticksPerFrame) {
  return static_cast<uint16_t>(((-fps) & 0xFF) << 8 | ticksPerFrame);
}

struct LengthCase {
  const char* name;
  Bytes file;
  int64_t ms;
};

std::vector<LengthCase> LengthCases() {
  std::vector<LengthCase> c;
  // With no tempo event the reader assumes 500000 µs a quarter, so 480 ticks at 480 a quarter give
  // 500 ms.
  c.push_back({"quarter note at the default 120 bpm", midi::File(0, 480, {Track().Note(0, 60, 480).End()}), 500});
  // The first quarter plays at 500000 µs (500 ms) and the second at 250000 µs (250 ms), giving
  // 750.
  c.push_back({"tempo change halfway",
               midi::File(0, 480, {Track().Tempo(0, 500000).Note(0, 60, 480).Tempo(0, 250000).Note(0, 62, 480).End()}),
               750});
  // The conductor track switches to 1000000 µs at tick 960. The note of 1920 ticks then plays two
  // quarters at 500 ms and two at 1000 ms: 1000 + 2000 = 3000.
  c.push_back({"tempo map in a conductor track",
               midi::File(1, 480, {Track().Tempo(0, 500000).Tempo(960, 1000000).End(),
                                   Track().Note(0, 60, 1920).End()}),
               3000});
  // The tempo sits in track 2 at tick 480 but must still rule track 1: 480 ticks at 500 ms plus
  // 480 at 250 ms make 750.
  c.push_back({"tempo from a later track applies to an earlier one",
               midi::File(1, 480, {Track().Note(0, 60, 960).End(), Track().Tempo(480, 250000).End()}),
               750});
  // The extreme tempo comes after every tick has passed, so only the default tempo counts.
  c.push_back({"tempo change at the very end changes nothing",
               midi::File(0, 480, {Track().Note(0, 60, 480).Tempo(0, 100).End()}), 500});
  // Track lengths are 480, 1920 and 960 ticks. The longest, four quarters, gives 2000 ms.
  c.push_back({"the longest track sets the length",
               midi::File(1, 480, {Track().Note(0, 60, 480).End(), Track().Note(0, 60, 1920).End(),
                                   Track().Note(0, 64, 960).End()}),
               2000});
  // The end-of-track delta of 480 adds a second quarter after the note-off: 960 ticks, 1000 ms.
  c.push_back({"a rest before the end of track counts", midi::File(0, 480, {Track().Note(0, 60, 480).End(480)}), 1000});
  // After 0x90 the data pairs reuse the note-on status, and velocity 0 ends each note. The pitch
  // bend 0xE0 is followed by a running-status pair 0x10 0x40, which must be read as two data
  // bytes. The total is 240 + 240 ticks.
  c.push_back({"running status, note-on with velocity 0 ends a note",
               midi::File(0, 480, {Track().Event(0, {0x90, 60, 100}).Event(240, {60, 0}).Event(0, {62, 100})
                                       .Event(240, {62, 0}).Event(0, {0xE0, 0, 64}).Event(0, {0x10, 0x40}).End()}),
               500});
  // The text meta event between note-on and note-off must not reset running status, so "60, 0" is
  // still a note-on.
  c.push_back({"running status survives a meta event",
               midi::File(0, 480, {Track().Event(0, {0x90, 60, 100}).Event(0, {0xFF, 0x01, 1, 'x'})
                                       .Event(480, {60, 0}).End()}),
               500});
  // Deltas add up to 240 + 240 + 240 = 720 ticks across sysex (0xF0), escape (0xF7) and meta
  // events, giving 750 ms. Program change and channel pressure each take one data byte.
  c.push_back({"meta and system exclusive events keep their delta times",
               midi::File(0, 480, {Track().Event(0, {0xFF, 0x03, 4, 'T', 'u', 'n', 'e'}).Note(0, 60, 240)
                                       .Event(240, {0xF0, 3, 0x7E, 0x7F, 0xF7}).Event(0, {0xFF, 0x58, 4, 4, 2, 24, 8})
                                       .Event(240, {0xF7, 1, 0xF7}).Event(0, {0xC0, 5}).Event(0, {0xD0, 9}).End()}),
               750});
  // Here 0xF1 follows the end-of-track event; the same byte inside a track is refused.
  c.push_back({"bytes after the end of track are ignored",
               midi::File(0, 480, {Track().Note(0, 60, 480).End().Event(0, {0xF1, 0x99})}), 500});
  c.push_back({"a track without an end-of-track event ends at its last event",
               midi::File(0, 480, {Track().Note(0, 60, 480)}), 500});
  // 0x200000 ticks times 500 ms divided by 96 is 10922666.67, rounded up to 10922667.
  c.push_back({"multi-byte delta times",
               midi::File(0, 96, {Track().Note(0, 60, 0x4000).End(0x200000 - 0x4000)}),
               10922667});  // 0x200000 ticks at 96 a quarter note of half a second
  // 25 frames of 40 ticks make 1000 ticks a second, so 1500 ticks are 1500 ms whatever the tempo
  // says.
  c.push_back({"SMPTE 25 frames of 40 ticks: a tick is a millisecond, tempo ignored",
               midi::File(0, Smpte(25, 40), {Track().Tempo(0, 250000).Note(0, 60, 1500).End()}), 1500});
  // A frame byte of 29 counts as 29.97 frames a second, so 2997 ticks at 100 a frame make exactly
  // one second.
  c.push_back({"SMPTE drop-frame 29.97", midi::File(0, Smpte(29, 100), {Track().Note(0, 60, 2997).End()}), 1000});
  // One tick at 3 a quarter is 500 / 3 = 166.67 ms, rounded up to 167.
  c.push_back({"a part of a millisecond is rounded up", midi::File(0, 3, {Track().Note(0, 60, 1).End()}), 167});
  // A header longer than six bytes and a chunk of an unknown kind are skipped.
  Bytes odd = midi::Chunk("MThd", {0, 0, 0, 1, 1, 0xE0, 0xAB, 0xCD});
  // The unknown chunk is passed over by its stated length of 3.
  odd = Append(odd, midi::Chunk("XFIH", {1, 2, 3}));
  odd = Append(odd, midi::Chunk("MTrk", Track().Note(0, 60, 480).End().data));
  c.push_back({"a long header and an unknown chunk are skipped", odd, 500});
  return c;
}

// ASSERT stops the test at the first case the reader refuses. A success must also leave the reason
// empty.
TEST(MidiFile, FindsTheLengthOnTheTempoMap) {
  for (const LengthCase& c : LengthCases()) {
    plat::MidiSummary s;
    std::string reason;
    ASSERT_TRUE(Read(c.file, s, reason)) << c.name << ": " << reason;
    EXPECT_EQ(s.lengthMs, c.ms) << c.name;
    EXPECT_TRUE(reason.empty()) << c.name;
  }
}

TEST(MidiFile, CountsTracksNotesAndTicks) {
  // Track 2 holds a note, a note-on of velocity 0 and a rest of 240. Track 3 starts two notes by
  // running status and never ends them.
  const Bytes file = midi::File(1, 480, {Track().Tempo(0, 400000).End(),
                                         Track().Note(0, 60, 480).Note(0, 62, 480, 0).End(240),
                                         Track().Event(0, {0x90, 1, 2}).Event(0, {3, 4}).End()});
  plat::MidiSummary s;
  std::string reason;
  ASSERT_TRUE(Read(file, s, reason)) << reason;
  EXPECT_EQ(s.format, 1);
  EXPECT_EQ(s.trackCount, 3);
  EXPECT_EQ(s.noteCount, 3);  // the note-on with velocity 0 is no note
  // 480 + 480 + 240 ticks from track 2, the longest.
  EXPECT_EQ(s.lengthTicks, 1200u);
  // 1200 ticks are 2.5 quarters at 400000 µs, the tempo from track 1.
  EXPECT_EQ(s.lengthMs, 1000);
}

struct RefusedCase {
  const char* name;
  Bytes file;
  const char* reason;  // a part of the reason given
};

// Each 0x0FFFFFFF delta is the largest a four-byte delta can hold. 4200 of them sum to about
// 1.1e12 ticks, more than 32 bits can count.
Bytes HugeDeltas() {
  Track t;
  t.Note(0, 60, 10);
  for (int i = 0; i < 4200; ++i) t.Event(0x0FFFFFFF, {0xFF, 0x01, 0});
  return midi::File(0, 480, {t.End()});
}

std::vector<RefusedCase> RefusedCases() {
  // 35 bytes: a 14-byte header, an 8-byte chunk header and 13 bytes of events. Byte 11 is the low
  // byte of the track count and byte 21 the low byte of the track chunk's length.
  const Bytes good = midi::File(0, 480, {Track().Note(0, 60, 480).End()});
  std::vector<RefusedCase> c;
  c.push_back({"empty", {}, "not a standard MIDI file"});
  c.push_back({"a wave file", Append(midi::Chunk("RIFF", {'W', 'A', 'V', 'E'}), Bytes(40, 0)), "not a standard MIDI file"});
  // Only a file that opens with MThd is taken, even when a valid file sits inside the RIFF
  // wrapper.
  c.push_back({"a RIFF MIDI wrapper", Append(midi::Chunk("RIFF", {'R', 'M', 'I', 'D'}), good), "not a standard MIDI file"});
  c.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "not a standard MIDI file"});
  // Ten bytes end inside the format field, before the track count and division.
  c.push_back({"header cut short", Bytes(good.begin(), good.begin() + 10), "header is cut short"});
  // The stated length of 5 is below the six bytes a header needs.
  c.push_back({"header of 5 bytes", Append(midi::Chunk("MThd", {0, 0, 0, 1, 1}), Bytes(20, 0)), "5 bytes long"});
  // The header claims 0xFFFFFFFF bytes while only six follow.
  c.push_back({"header longer than the file", Append(Bytes{'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(6, 1)),
               "header runs past"});
  c.push_back({"format 2", midi::File(2, 480, {Track().Note(0, 60, 480).End()}), "format 2"});
  c.push_back({"format 7", midi::File(7, 480, {Track().Note(0, 60, 480).End()}), "unknown MIDI file format 7"});
  // A header announcing zero tracks.
  c.push_back({"no tracks", midi::File(0, 480, {}), "no tracks"});
  Bytes missing = good;
  missing[11] = 3;  // announces three tracks, holds one
  c.push_back({"fewer tracks than announced", missing, "after 1 of 3 tracks"});
  Bytes longChunk = good;
  longChunk[21] += 1;  // the track chunk claims one byte more than the file holds
  c.push_back({"track chunk longer than the file", longChunk, "track 1 runs past the end"});
  c.push_back({"division 0", midi::File(0, 0, {Track().Note(0, 60, 480).End()}), "division is 0"});
  // Neither a rate of 23 frames nor 0 ticks a frame is taken.
  c.push_back({"SMPTE 23 frames", midi::File(0, Smpte(23, 4), {Track().Note(0, 60, 480).End()}), "SMPTE"});
  c.push_back({"SMPTE 0 ticks a frame", midi::File(0, Smpte(25, 0), {Track().Note(0, 60, 480).End()}), "SMPTE"});
  // The only note-on has velocity 0, so no note is counted.
  c.push_back({"no notes", midi::File(0, 480, {Track().Event(0, {0x90, 60, 0}).End(480)}), "no notes"});
  // A note of length 0 leaves the file 0 ticks long.
  c.push_back({"no length", midi::File(0, 480, {Track().Note(0, 60, 0).End()}), "no time"});
  // The first event's first byte is below 0x80 with no status before it to reuse.
  c.push_back({"data byte without status", midi::File(0, 480, {Track().Event(0, {60, 100}).End()}),
               "without a status byte"});
  c.push_back({"status byte 0xF1", midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0xF1, 0}).End()}),
               "0xF1"});
  // A file with no tracks whose count is then set to 1, followed by a raw track whose delta has
  // four continuation bytes before its last.
  Bytes fiveByteDelta = midi::File(0, 480, {});
  fiveByteDelta[11] = 1;
  fiveByteDelta = Append(fiveByteDelta, midi::Chunk("MTrk", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100}));
  c.push_back({"delta time of five bytes", fiveByteDelta, "delta time is longer than 4 bytes"});
  // An empty event list appends only the delta byte 0 at the track's end.
  c.push_back({"delta time at the end of the track", midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {})}),
               "not followed by an event"});
  Track cutDelta = Track().Note(0, 60, 480);
  // 0x81 has its continuation bit set, but the track ends after it.
  cutDelta.data.push_back(0x81);
  c.push_back({"delta time cut short", midi::File(0, 480, {cutDelta}), "delta time is cut short"});
  c.push_back({"note cut short", midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0x90, 60})}),
               "channel event is cut short"});
  // The length FF FF FF 7F reads as 0x0FFFFFFF, while only one byte follows.
  c.push_back({"meta event with a huge length",
               midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'x'})}),
               "meta event runs past"});
  c.push_back({"meta event without its type", midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0xFF})}),
               "meta event is cut short"});
  // Four 0x80 bytes before the final 0x01 make a five-byte length.
  c.push_back({"meta length of five bytes",
               midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x01})}),
               "meta event length is longer than 4 bytes"});
  // The sysex length 0x10 asks for 16 bytes and only two remain.
  c.push_back({"system exclusive past its track",
               midi::File(0, 480, {Track().Note(0, 60, 480).Event(0, {0xF0, 0x10, 1, 2})}),
               "system exclusive event runs past"});
  c.push_back({"tempo of two bytes", midi::File(0, 480, {Track().Event(0, {0xFF, 0x51, 2, 1, 2}).Note(0, 60, 480).End()}),
               "tempo event is not 3 bytes"});
  c.push_back({"delta times adding up to days", HugeDeltas(), "runs too long"});
  return c;
}

TEST(MidiFile, RefusesBrokenAndHostileFilesWithAReason) {
  for (const RefusedCase& c : RefusedCases()) {
    plat::MidiSummary s;
    // lengthMs is preset so the test sees a refusal set it back to 0. EXPECT keeps the loop
    // running through every case.
    s.lengthMs = 77;
    std::string reason;
    EXPECT_FALSE(Read(c.file, s, reason)) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(s.lengthMs, 0) << c.name << ": a refused file leaves no length behind";
  }
}

TEST(MidiFile, NamesTheTrackAndOffsetOfABadEvent) {
  // The second track holds only a delta of 0 and status 0xF4.
  const Bytes file = midi::File(1, 480, {Track().Note(0, 60, 480).End(), Track().Event(0, {0xF4})});
  plat::MidiSummary s;
  std::string reason;
  ASSERT_FALSE(Read(file, s, reason));
  // Header 14 bytes, first track 8 + 13 bytes, second track's chunk header 8: its first event
  // begins at byte 43.
  EXPECT_EQ(reason, "track 2: status byte 0xF4 has no meaning in a MIDI file (at byte 43)");
}

// Every file cut anywhere before its end is refused, and is read only within its bytes (the
// copy has exactly the cut length, so the address sanitiser sees any read past it).
TEST(MidiFile, RefusesEveryTruncation) {
  const Bytes files[] = {
      midi::Arpeggio(),
      midi::File(1, 480, {Track().Tempo(0, 600000).Event(0, {0xFF, 0x03, 2, 'h', 'i'}).End(),
                          Track().Event(0, {0xF0, 2, 0x7E, 0xF7}).Note(0x4000, 60, 480).End(96)}),
  };
  for (const Bytes& file : files) {
    // n runs from 0 up to one short of the size, covering the empty file and every proper prefix.
    for (size_t n = 0; n < file.size(); ++n) {
      const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
      plat::MidiSummary s;
      std::string reason;
      EXPECT_FALSE(plat::ReadMidiSummary(cut.data(), cut.size(), s, reason)) << "cut at " << n;
      EXPECT_FALSE(reason.empty()) << "cut at " << n;
    }
    // The whole file is accepted, so each refusal above comes from the cut and not from the
    // content.
    plat::MidiSummary s;
    std::string reason;
    EXPECT_TRUE(Read(file, s, reason)) << reason;
  }
}

}  // namespace
