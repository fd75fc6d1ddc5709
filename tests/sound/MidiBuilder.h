// Builds standard MIDI files in memory for the tests: tracks of raw events with their delta
// times, wrapped in the header and track chunks.
#pragma once
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace midi {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A variable-length number, 7 bits a byte, most significant first.
inline Bytes Vlq(uint32_t v) {
  Bytes out{static_cast<uint8_t>(v & 0x7F)};
  for (v >>= 7; v != 0; v >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
  return out;
}

struct Track {
  Bytes data;
  // A delta time followed by the event's bytes as they stand (status byte optional, for
  // running status).
  Track& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    const Bytes d = Vlq(delta);
    data.insert(data.end(), d.begin(), d.end());
    data.insert(data.end(), bytes);
    return *this;
  }
  Track& Tempo(uint32_t delta, uint32_t usPerQuarter) {
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                         static_cast<uint8_t>(usPerQuarter >> 8),
                         static_cast<uint8_t>(usPerQuarter)});
  }
  // A note of the given length in ticks on channel 0, starting delta ticks after the last event.
  Track& Note(uint32_t delta, uint8_t key, uint32_t length, uint8_t velocity = 100) {
    Event(delta, {0x90, key, velocity});
    return Event(length, {0x80, key, 0});
  }
  Track& End(uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
};

inline Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out(id, id + 4);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes File(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
  const uint16_t count = static_cast<uint16_t>(tracks.size());
  Bytes out = Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                             static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count),
                             static_cast<uint8_t>(division >> 8),
                             static_cast<uint8_t>(division)});
  for (const Track& t : tracks) {
    const Bytes c = Chunk("MTrk", t.data);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

// A little tune of four quarter notes at 120 bpm: two seconds, notes to the very end.
inline Bytes Arpeggio() {
  Track t;
  t.Tempo(0, 500000).Event(0, {0xC0, 0x00});
  for (uint8_t key : {60, 64, 67, 72}) t.Note(0, key, 480);
  t.End();
  return File(0, 480, {t});
}

inline void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace midi
