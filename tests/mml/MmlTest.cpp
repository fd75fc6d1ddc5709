// The music compiler, quorvane-mml, run as a program on small sources; its MIDI files are
// read back with the little reader below, which knows only what the checks need.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RunTool.h"

namespace {

using toolrun::Scratch;

// One decoded event at its absolute tick. A meta event keeps its type and data but not its length.
// A system exclusive event keeps only its status byte, because ReadMidi skips its data.
struct Event {
  int64_t tick;
  std::vector<uint8_t> bytes;  // status byte first; a meta event as FF, type, data
};

// end stays -1 when the track has no End of Track meta event, so a check of end against a real
// tick fails.
struct Track {
  std::vector<Event> events;
  int64_t end = -1;  // tick of End of Track
};

// format stays -1 when ReadMidi rejects the header and returns early with no tracks.
struct Midi {
  int format = -1;
  int division = 0;
  std::vector<Track> tracks;
};

// Reads n bytes big-endian starting at `at`. For example, the bytes 01 E0 with n = 2 give 480.
// Because b.at is used, reading past the end throws std::out_of_range instead of returning a
// value.
uint32_t BE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = v << 8 | b.at(at + k);
  return v;
}

// Reads a MIDI variable-length number and moves `at` past it. Each byte adds 7 bits, and a set
// high bit means another byte follows. For example, 83 60 gives (3 << 7) | 0x60 = 480. A fifth
// continuation byte is refused with an exception.
uint32_t VarLen(const std::vector<uint8_t>& b, size_t& at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    uint8_t c = b.at(at++);
    v = v << 7 | (c & 0x7F);
    if (!(c & 0x80)) return v;
  }
  throw std::runtime_error("variable-length number longer than four bytes");
}

// A standard MIDI file, with running status, meta and system exclusive events.
Midi ReadMidi(const std::vector<uint8_t>& b) {
  Midi m;
  // A header needs the MThd chunk id, a length of exactly 6, and at least 14 bytes in all.
  // Anything else is reported as a test failure rather than thrown.
  if (b.size() < 14 || BE(b, 0, 4) != 0x4D546864 || BE(b, 4, 4) != 6) {
    ADD_FAILURE() << "no MThd header";
    return m;
  }
  m.format = static_cast<int>(BE(b, 8, 2));
  const uint32_t count = BE(b, 10, 2);
  m.division = static_cast<int>(BE(b, 12, 2));
  size_t at = 14;
  // A wrong chunk id or chunk length only adds an EXPECT failure, so parsing goes on with the next
  // track.
  for (uint32_t t = 0; t < count; ++t) {
    EXPECT_EQ(BE(b, at, 4), 0x4D54726Bu) << "track " << t << " is not an MTrk chunk";
    // The chunk's end is its start plus the 8-byte id and length, plus the declared length.
    const size_t end = at + 8 + BE(b, at + 4, 4);
    at += 8;
    Track track;
    int64_t tick = 0;
    // status carries over from event to event for running status. An event whose first byte has
    // its high bit clear reuses the previous status, and the byte is read as data.
    uint8_t status = 0;
    while (at < end) {
      tick += VarLen(b, at);
      if (b.at(at) & 0x80) status = b.at(at++);
      Event e{tick, {status}};
      if (status == 0xFF) {
        e.bytes.push_back(b.at(at++));
        uint32_t len = VarLen(b, at);
        // Checked by hand because the insert below uses iterators, which b.at would not guard.
        if (len > b.size() - at) throw std::runtime_error("meta event overruns the file");
        e.bytes.insert(e.bytes.end(), b.begin() + at, b.begin() + at + len);
        at += len;
        // Meta type 0x2F is End of Track; its tick becomes the track's end.
        if (e.bytes[1] == 0x2F) track.end = tick;
      } else if (status == 0xF0 || status == 0xF7) {
        // The length-prefixed data is skipped, so the event stored is just {F0} or {F7}.
        at += VarLen(b, at);
      } else {
        // Program change (Cn) and channel pressure (Dn) take one data byte; every other channel
        // message takes two.
        int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        for (int k = 0; k < data; ++k) e.bytes.push_back(b.at(at++));
      }
      track.events.push_back(e);
    }
    EXPECT_EQ(at, end) << "track " << t << " overruns its chunk";
    // The last event must be End of Track with no data bytes.
    EXPECT_EQ(track.events.back().bytes, (std::vector<uint8_t>{0xFF, 0x2F}))
        << "track " << t << " does not finish with End of Track";
    m.tracks.push_back(track);
  }
  // The file must hold nothing after its last declared track.
  EXPECT_EQ(at, b.size()) << "bytes after the last track";
  return m;
}

// off stays -1 until a matching note-off is found.
struct Note {
  int channel, key, velocity;
  int64_t on, off;
};

// The notes of a track in the order they start, each paired with its note-off.
std::vector<Note> Notes(const Track& t) {
  std::vector<Note> notes;
  for (const Event& e : t.events) {
    const int kind = e.bytes[0] & 0xF0, ch = e.bytes[0] & 0x0F;
    // A note-on with velocity 0 is not a start. The else branch treats it like a note-off, since
    // that branch also accepts kind 0x90.
    if (kind == 0x90 && e.bytes[2] > 0) {
      notes.push_back(Note{ch, e.bytes[1], e.bytes[2], e.tick, -1});
    } else if (kind == 0x80 || kind == 0x90) {
      // find_if closes the earliest still-open note with the same key and channel. Repeated notes
      // of one key therefore end in the order they started.
      auto open = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {
        return n.off < 0 && n.key == e.bytes[1] && n.channel == ch;
      });
      if (open == notes.end()) {
        ADD_FAILURE() << "note-off without note-on, key " << int(e.bytes[1]) << " at " << e.tick;
      } else {
        open->off = e.tick;
      }
    }
  }
  // Any note left open at the end of the track is a failure.
  for (const Note& n : notes) EXPECT_GE(n.off, 0) << "key " << n.key << " never ends";
  return notes;
}

// Track 0 is skipped because the tests find only tempo, meter and title meta events there. The
// notes are joined track by track, so they are in order within each part, not across parts.
std::vector<Note> AllNotes(const Midi& m) {
  std::vector<Note> all;
  for (size_t t = 1; t < m.tracks.size(); ++t) {
    std::vector<Note> n = Notes(m.tracks[t]);
    all.insert(all.end(), n.begin(), n.end());
  }
  return all;
}

// bytes and midi are filled only when wrote is true, that is, when out.mid exists after the run.
struct Compiled {
  toolrun::Outcome run;
  bool wrote = false;
  std::vector<uint8_t> bytes;
  Midi midi;
};

// The Scratch folder is removed when this returns, so the output bytes and parsed MIDI are copied
// into the result first.
Compiled Compile(const std::string& source) {
  Scratch s;
  toolrun::WriteText(s / "in.mml", source);
  Compiled c;
  c.run = toolrun::Run(s, "mml", "in.mml out.mid");
  c.wrote = std::filesystem::exists(s / "out.mid");
  if (c.wrote) {
    c.bytes = toolrun::ReadBytes(s / "out.mid");
    c.midi = ReadMidi(c.bytes);
  }
  return c;
}

// Compiles a source that must succeed and returns the notes of all its parts.
std::vector<Note> NotesOf(const std::string& source) {
  // A failed run is reported here. A missing file then gives no notes rather than a crash.
  Compiled c = Compile(source);
  EXPECT_EQ(c.run.status, 0) << source << "\n" << c.run.err;
  if (!c.wrote) return {};
  return AllNotes(c.midi);
}

TEST(MmlNotes, LettersAccidentalsAndOctavesGiveTheseKeys) {
  const struct {
    const char* source;
    std::vector<int> keys;
  } cases[] = {
      {"A c", {60}},  // o4 c is middle C
      {"A o4 c c+ c# d- c- b+", {60, 61, 61, 61, 59, 72}},
      {"A o0 c o9 g", {12, 127}},
      {"A o3 a b > c < b >> c", {57, 59, 60, 59, 72}},
      {"A {ceg} c", {60, 64, 67, 60}},
      {"A {e>c} c", {64, 72, 60}},  // an octave change in a chord ends at its '}'
      {"A n0 n127,8 n61.", {0, 127, 61}},
      {"R K X S F H P L O M C T R n39", {36, 37, 38, 41, 42, 44, 45, 46, 47, 49, 50, 51, 39}},
      {"R o4 c", {60}},  // plain notes also work in the drum part
  };
  for (const auto& c : cases) {
    std::vector<int> keys;
    for (const Note& n : NotesOf(c.source)) keys.push_back(n.key);
    EXPECT_EQ(keys, c.keys) << c.source;
  }
}

// The division is 480 ticks a quarter. A dot adds half of what came before: c4. is 480 + 240 =
// 720, and c4.. is 720 + 120 = 840. c3 is 1920 / 3 = 640. From the numbers, q gives eighths of the
// length: q4 c4 sounds 240 of 480, q1 c8 sounds 30 of 240, and q8 sounds the whole note.
TEST(MmlNotes, LengthsDotsTiesAndGateGiveTheseTicks) {
  using Span = std::pair<int64_t, int64_t>;  // note-on, note-off
  const struct {
    const char* source;
    std::vector<Span> spans;
  } cases[] = {
      {"A c1 c2 c4 c8 c16", {{0, 1920}, {1920, 2880}, {2880, 3360}, {3360, 3600}, {3600, 3720}}},
      {"A c4. c4.. c3 c64", {{0, 720}, {720, 1560}, {1560, 2200}, {2200, 2230}}},
      {"A l8 c c4 c", {{0, 240}, {240, 720}, {720, 960}}},
      {"A l8. c c.", {{0, 360}, {360, 900}}},
      {"A c4&8 c4&c4 c4 & 16", {{0, 720}, {720, 1680}, {1680, 2280}}},
      {"A c4&8&16 c", {{0, 840}, {840, 1320}}},
      {"A {ce}4&{ce}8", {{0, 720}, {0, 720}}},
      {"A q4 c4 q1 c8 q8 c", {{0, 240}, {480, 510}, {720, 1200}}},
      {"A q4 c4&4", {{0, 480}}},  // the gate cuts the tied whole, not each piece
      {"A r4 c r2. c r4&8 c", {{480, 960}, {2400, 2880}, {3600, 4080}}},
  };
  for (const auto& c : cases) {
    std::vector<Span> spans;
    for (const Note& n : NotesOf(c.source)) spans.push_back({n.on, n.off});
    EXPECT_EQ(spans, c.spans) << c.source;
  }
}

// From the cases, a ':' ends the last pass early, and octave and length changes made inside a loop
// last after it.
TEST(MmlNotes, LoopsRepeatBreakNestAndCarryTheirSettings) {
  using KeyAt = std::pair<int, int64_t>;
  const struct {
    const char* source;
    std::vector<KeyAt> notes;
  } cases[] = {
      {"A l8 [c d]3", {{60, 0}, {62, 240}, {60, 480}, {62, 720}, {60, 960}, {62, 1200}}},
      {"A l8 [c : d]3", {{60, 0}, {62, 240}, {60, 480}, {62, 720}, {60, 960}}},
      {"A l8 [c [d]2]2", {{60, 0}, {62, 240}, {62, 480}, {60, 720}, {62, 960}, {62, 1200}}},
      {"A l8 [c]", {{60, 0}, {60, 240}}},  // two passes when no count is given
      {"A l8 o4 [c >]3 c", {{60, 0}, {72, 240}, {84, 480}, {96, 720}}},
      {"A l8 [c l4]2 c", {{60, 0}, {60, 240}, {60, 720}}},
      {"A l8 [c\nA d]2", {{60, 0}, {62, 240}, {60, 480}, {62, 720}}},  // across lines
      {"\xEF\xBB\xBF" "A c\r\nA d\r\n", {{60, 0}, {62, 480}}},  // a UTF-8 mark, CR LF lines
  };
  for (const auto& c : cases) {
    std::vector<KeyAt> got;
    for (const Note& n : NotesOf(c.source)) got.push_back({n.key, n.on});
    EXPECT_EQ(got, c.notes) << c.source;
  }
}

// The header says 2 tracks, and 0x01E0 is a division of 480. Track 0 is 0x14 = 20 bytes long. The
// delta 83 60 decodes as 480 ticks, one quarter.
TEST(MmlFile, TinyTuneIsExactlyTheseBytes) {
  Compiled c = Compile("A c\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  const std::vector<uint8_t> expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0,  // format 1, 2 tracks, 480
      'M', 'T', 'r', 'k', 0, 0, 0, 0x14,
      0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,          // 4/4
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,     // 500000 us a quarter: 120 a minute
      0x83, 0x60, 0xFF, 0x2F, 0x00,                 // ends after one quarter
      'M', 'T', 'r', 'k', 0, 0, 0, 0x0D,
      0x00, 0x90, 60, 100,
      0x83, 0x60, 0x80, 60, 0,
      0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(c.bytes, expected);
}

// Tracks come out as 0 for the title, then A, B and J, with R last. A plays on channel 0 and B on
// channel 1. @v writes controller 7 (volume) and @p controller 10 (pan). A plain v sets the
// note-on velocity, 70 here instead of 100.
TEST(MmlFile, PartsGoToTheirChannelsWithProgramVolumeAndPan) {
  Compiled c = Compile(
      "#title Tiny\n"
      "R {KH}\n"  // written first, still the last track
      "A @80 @v90 @p32 c\n"
      "B @33 v70 c\n"
      "J c\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  const Midi& m = c.midi;
  EXPECT_EQ(m.format, 1);
  EXPECT_EQ(m.division, 480);
  ASSERT_EQ(m.tracks.size(), 5u);
  EXPECT_EQ(m.tracks[0].events[0].bytes, (std::vector<uint8_t>{0xFF, 0x03, 'T', 'i', 'n', 'y'}));

  auto first = [&](size_t track, size_t n) { return m.tracks[track].events.at(n).bytes; };
  EXPECT_EQ(first(1, 0), (std::vector<uint8_t>{0xC0, 80}));
  EXPECT_EQ(first(1, 1), (std::vector<uint8_t>{0xB0, 7, 90}));
  EXPECT_EQ(first(1, 2), (std::vector<uint8_t>{0xB0, 10, 32}));
  EXPECT_EQ(first(1, 3), (std::vector<uint8_t>{0x90, 60, 100}));
  EXPECT_EQ(first(2, 0), (std::vector<uint8_t>{0xC1, 33}));
  EXPECT_EQ(first(2, 1), (std::vector<uint8_t>{0x91, 60, 70}));
  EXPECT_EQ(first(3, 0), (std::vector<uint8_t>{0x9A, 60, 100}));  // J: channel 11
  EXPECT_EQ(first(4, 0), (std::vector<uint8_t>{0x99, 36, 100}));  // R: channel 10
  EXPECT_EQ(first(4, 1), (std::vector<uint8_t>{0x99, 42, 100}));
  // The drum chord {KH} starts both keys at the same tick 0.
  EXPECT_EQ(m.tracks[4].events[1].tick, 0);
}

// At tick 480 the order must be: the note-off of c, then the volume change, then the note-on of d.
TEST(MmlFile, AtOneTickNoteOffsComeBeforeSettingsAndSettingsBeforeNoteOns) {
  Compiled c = Compile("A c4 @v80 d4\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  std::vector<std::vector<uint8_t>> at480;
  for (const Event& e : c.midi.tracks.at(1).events) {
    if (e.tick == 480) at480.push_back(e.bytes);
  }
  EXPECT_EQ(at480, (std::vector<std::vector<uint8_t>>{{0x80, 60, 0}, {0xB0, 7, 80}, {0x90, 62, 100}}));
}

TEST(MmlFile, TempoAndMeterGoToTheFirstTrack) {
  // In 3/4, c2. is 1440 ticks, one bar. At 150 a minute a quarter is 400000 µs, so the first bar
  // takes 3 × 0.4 = 1.2 s. At 90 a minute it is 666666 µs, so the second takes about 2.0 s, giving
  // the 3.2 s reported.
  Compiled c = Compile("#meter 3/4\nA t150 c2. | t90 c2. |\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  std::vector<std::pair<int64_t, std::vector<uint8_t>>> meta;
  for (const Event& e : c.midi.tracks.at(0).events) meta.push_back({e.tick, e.bytes});
  using B = std::vector<uint8_t>;
  EXPECT_EQ(meta, (std::vector<std::pair<int64_t, B>>{
                      {0, B{0xFF, 0x58, 3, 2, 24, 8}},
                      {0, B{0xFF, 0x51, 0x06, 0x1A, 0x80}},     // 400000 us: 150 a minute
                      {1440, B{0xFF, 0x51, 0x0A, 0x2C, 0x2A}},  // 666666 us: 90 a minute
                      {2880, B{0xFF, 0x2F}}}));
  EXPECT_NE(c.run.out.find("2 bars, 3.2 s"), std::string::npos) << c.run.out;
}

// Two whole notes are 2 × 1920 = 3840 ticks. B stops at 1920, but every track, including track 0,
// must still end at 3840.
TEST(MmlFile, EveryTrackEndsWithTheLongestPartAndAShortPartIsWarnedOf) {
  Compiled c = Compile("A c1 c1\nB c1\n");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  for (const Track& t : c.midi.tracks) EXPECT_EQ(t.end, 3840);
  EXPECT_NE(c.run.err.find("in.mml: warning: part B is 1 bar long, the tune 2 bars"),
            std::string::npos)
      << c.run.err;

  Compiled odd = Compile("A c1 c4\n");
  EXPECT_EQ(odd.run.status, 0);
  EXPECT_NE(odd.run.err.find("not a whole number of bars"), std::string::npos) << odd.run.err;
}

// Each failure must exit with status 1 and write no out.mid. stderr must begin with
// file:line:column, or with just the file name when no position applies, and must contain the
// message text.
TEST(MmlErrors, NameTheFileLineAndColumnAndWriteNothing) {
  const struct {
    const char* source;
    const char* where;  // what stderr starts with
    const char* what;
  } cases[] = {
      {"A c7", "in.mml:1:4: ", "length 7 does not divide"},
      {"A c64..", "in.mml:1:4: ", "not a whole number of ticks"},
      {"A [c d", "in.mml:1:3: ", "'[' is never closed"},
      {"A c ]", "in.mml:1:5: ", "']' without '['"},
      {"A c4&d4", "in.mml:1:6: ", "'&' must join the same note"},
      {"A {ce}4&{cf}4", "in.mml:1:9: ", "'&' must join the same note"},
      {"A &", "in.mml:1:3: ", "'&' must follow a note"},
      {"A K", "in.mml:1:3: ", "belongs in the drum part R"},
      {"Q c", "in.mml:1:1: ", "unknown part 'Q'"},
      {"x c", "in.mml:1:1: ", "starts with its part letter"},
      {"AB c", "in.mml:1:1: ", "starts with its part letter"},
      {"A o9 b", "in.mml:1:6: ", "outside the MIDI range"},
      {"A o0 < c-", "in.mml:1:8: ", "outside the MIDI range"},
      {"A {}", "in.mml:1:3: ", "empty chord"},
      {"A {c e", "in.mml:1:3: ", "'{' is never closed"},
      {"A {cc}", "in.mml:1:5: ", "the same key twice"},
      {"A {r}", "in.mml:1:4: ", "unexpected 'r' in a chord"},
      {"A c8 | d", "in.mml:1:6: ", "bar line 240 ticks into bar 1"},
      {"A v0", "in.mml:1:4: ", "v must be 1 to 127, not 0"},
      {"A @128", "in.mml:1:4: ", "@ must be 0 to 127"},
      {"A t", "in.mml:1:4: ", "expected a number after t"},
      {"A l", "in.mml:1:4: ", "expected a length"},
      {"A n,4", "in.mml:1:4: ", "expected a number after n"},
      {"A [c:d:e]", "in.mml:1:7: ", "only one ':'"},
      {"A :", "in.mml:1:3: ", "':' outside a loop"},
      {"A }", "in.mml:1:3: ", "'}' without '{'"},
      {"A c%", "in.mml:1:4: ", "unexpected '%'"},
      {"A c\x01", "in.mml:1:4: ", "unexpected byte 0x01"},
      {"A v99999999999", "in.mml:1:4: ", "number too large"},
      {"A c d\n\n  ; a comment\nA e f x", "in.mml:4:7: ", "unexpected 'x'"},
      {"#foo", "in.mml:1:1: ", "unknown directive '#foo'"},
      {"#meter 3/5", "in.mml:1:1: ", "#meter wants"},
      {"#title a\n#title b", "in.mml:2:1: ", "#title given twice"},
      {"A [[[[[[[[[[[[[[[[[c]]]]]]]]]]]]]]]]]", "in.mml:1:19: ", "nested too deep"},
      {"A [[[[[c]99]99]99]99]99", "in.mml:1:8: ", "too many events"},
      {"A [[[[[[[[[[[[[[[[o4]255]255]255]255]255]255]255]255]255]255]255]255]255]255]255]255",
       "in.mml:1:19: ", "repeat too many times"},
      {"; nothing here\n", "in.mml: ", "no music"},
  };
  for (const auto& c : cases) {
    Compiled r = Compile(c.source);
    EXPECT_EQ(r.run.status, 1) << c.source;
    EXPECT_FALSE(r.wrote) << c.source;
    // rfind with position 0 returns 0 only when err starts with `where`.
    EXPECT_EQ(r.run.err.rfind(c.where, 0), 0u) << c.source << "\n" << r.run.err;
    EXPECT_NE(r.run.err.find(c.what), std::string::npos) << c.source << "\n" << r.run.err;
  }
}

// An unclosed loop fails the compile. The existing out.mid must keep its old contents, and no file
// named out.mid.something may be left in the folder.
TEST(MmlErrors, AFailedCompileLeavesAnOldOutputAlone) {
  Scratch s;
  toolrun::WriteText(s / "in.mml", "A c d e [\n");
  toolrun::WriteText(s / "out.mid", "old tune");
  toolrun::Outcome o = toolrun::Run(s, "mml", "in.mml out.mid");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(toolrun::ReadText(s / "out.mid"), "old tune");
  for (const auto& entry : std::filesystem::directory_iterator(s.Dir()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("out.mid."))
        << entry.path() << " was left behind";

  // An unreadable input is named at the start of stderr.
  toolrun::Outcome missing = toolrun::Run(s, "mml", "nowhere.mml out.mid");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("nowhere.mml: cannot read", 0), 0u) << missing.err;

  // With only one argument the tool must exit non-zero and print a usage message.
  toolrun::Outcome usage = toolrun::Run(s, "mml", "in.mml");
  EXPECT_NE(usage.status, 0);
  EXPECT_NE(usage.err.find("usage"), std::string::npos);
}

// The tune that ships: made from its source by the compiler, byte for byte, and fit to
// loop under a game: 30 to 90 seconds, melody, bass and drums, whole bars, nothing left
// sounding past the end, and no silence at either end of the loop.
TEST(MmlShippedTune, IsTheCompiledSourceAndLoopsCleanly) {
  const std::string root = QV_SOURCE_DIR;
  Scratch s;
  // The path is wrapped in single quotes because Run passes args through the shell unquoted.
  toolrun::Outcome o = toolrun::Run(s, "mml", "'" + root + "/assets/music/flame.mml' flame.mid");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "") << "the tune's source draws warnings";
  const std::vector<uint8_t> shipped = toolrun::ReadBytes(root + "/dat/flame.mid");
  EXPECT_EQ(toolrun::ReadBytes(s / "flame.mid"), shipped) << "dat/flame.mid is out of date";

  const Midi m = ReadMidi(shipped);
  ASSERT_EQ(m.format, 1);
  ASSERT_GE(m.tracks.size(), 4u);
  const int64_t end = m.tracks[0].end;
  // The bar defaults to four quarters until a time signature event is seen.
  int barTicks = 4 * m.division;
  double seconds = 0;
  int64_t last = 0, usPerQuarter = 500000;
  for (const Event& e : m.tracks[0].events) {
    // A time signature stores its numerator and the denominator as a power of two. For example,
    // 3/4 gives 3 × 4 × 480 / 4 = 1440 ticks a bar.
    if (e.bytes[1] == 0x58) barTicks = e.bytes[2] * 4 * m.division / (1 << e.bytes[3]);
    if (e.bytes[1] == 0x51) {
      // Time is added up segment by segment. Each segment is the ticks since the last tempo
      // change, divided by the division, times the µs per quarter then in force. The starting
      // 500000 µs is the MIDI default of 120 a minute.
      seconds += double(e.tick - last) / m.division * usPerQuarter / 1e6;
      last = e.tick;
      // The tempo is the three data bytes read big-endian.
      usPerQuarter = e.bytes[2] << 16 | e.bytes[3] << 8 | e.bytes[4];
    }
  }
  // The last segment runs from the final tempo change to End of Track.
  seconds += double(end - last) / m.division * usPerQuarter / 1e6;
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 90.0);
  EXPECT_EQ(end % barTicks, 0) << "the loop is not a whole number of bars";

  int melodic = 0, drums = 0;
  bool startsAtZero = false, soundsToTheEnd = false;
  // Tracks with no notes are skipped, both for counting and for the start and end checks.
  for (size_t t = 1; t < m.tracks.size(); ++t) {
    EXPECT_EQ(m.tracks[t].end, end) << "track " << t;
    std::vector<Note> notes = Notes(m.tracks[t]);
    if (notes.empty()) continue;
    (notes[0].channel == 9 ? drums : melodic)++;
    for (const Note& n : notes) {
      EXPECT_LE(n.off, end) << "a note hangs over the loop, track " << t;
      // Sounding at tick 0, or sounding up to the end, counts when any one note of any part does
      // it.
      startsAtZero |= n.on == 0;
      soundsToTheEnd |= n.off == end;
    }
  }
  EXPECT_GE(melodic, 2) << "melody and bass";
  EXPECT_EQ(drums, 1);
  EXPECT_TRUE(startsAtZero) << "silence at the start of the loop";
  EXPECT_TRUE(soundsToTheEnd) << "silence at the end of the loop";
}

}  // namespace
