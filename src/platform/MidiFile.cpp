#include "platform/MidiFile.h"

#include <algorithm>
#include <vector>

namespace plat {
namespace {

// Beyond this many ticks (about four days at the finest usual resolution) a file is taken
// for hostile; below it, ticks times tempo never overflows 128 bits.
constexpr uint64_t kMaxTicks = uint64_t{1} << 40;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 bpm

struct TempoChange {
  uint64_t tick;
  uint32_t usPerQuarter;
};

std::string At(size_t offset) { return " (at byte " + std::to_string(offset) + ")"; }

std::string Hex(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Reads the events of one track chunk, data[begin, end).
class TrackReader {
 public:
  TrackReader(const uint8_t* data, size_t begin, size_t end, int trackNumber)
      : data_(data), pos_(begin), end_(end), track_(trackNumber) {}

  // Returns an empty string on success, otherwise the reason.
  std::string Read(std::vector<TempoChange>& tempos, int& notes, uint64_t& endTick) {
    uint64_t tick = 0;
    // Running status: the last channel status, none at the start of a track. The format
    // cancels it at meta and system exclusive events, but many writers rely on it surviving
    // them, and a channel status is the only sensible reading of a data byte there.
    int running = -1;
    while (pos_ < end_) {
      const size_t eventStart = pos_;
      uint32_t delta = 0;
      if (std::string e = ReadNumber(delta, "delta time"); !e.empty()) return e;
      tick += delta;
      if (tick > kMaxTicks) return Where("the tune runs too long", eventStart);
      if (pos_ >= end_) return Where("a delta time is not followed by an event", eventStart);

      int status = data_[pos_];
      if (status & 0x80) {
        ++pos_;
      } else if (running >= 0) {
        status = running;  // running status: the data bytes follow at once
      } else {
        return Where("a data byte " + Hex(data_[pos_]) + " comes without a status byte", pos_);
      }

      if (status < 0xF0) {
        running = status;
        const int kind = status & 0xF0;
        const size_t length = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (end_ - pos_ < length) return Where("a channel event is cut short", eventStart);
        if (kind == 0x90 && data_[pos_ + 1] != 0 && notes < INT32_MAX) ++notes;
        pos_ += length;
      } else if (status == 0xFF) {
        if (pos_ >= end_) return Where("a meta event is cut short", eventStart);
        const int type = data_[pos_++];
        uint32_t length = 0;
        if (std::string e = ReadNumber(length, "meta event length"); !e.empty()) return e;
        if (end_ - pos_ < length) return Where("a meta event runs past its track", eventStart);
        if (type == 0x51) {
          if (length != 3) return Where("a tempo event is not 3 bytes long", eventStart);
          const uint32_t tempo =
              (uint32_t{data_[pos_]} << 16) | (uint32_t{data_[pos_ + 1]} << 8) | data_[pos_ + 2];
          tempos.push_back({tick, tempo});
        }
        pos_ += length;
        if (type == 0x2F) {  // end of track: whatever follows in the chunk is ignored
          endTick = std::max(endTick, tick);
          break;
        }
      } else if (status == 0xF0 || status == 0xF7) {
        uint32_t length = 0;
        if (std::string e = ReadNumber(length, "system exclusive length"); !e.empty()) return e;
        if (end_ - pos_ < length) return Where("a system exclusive event runs past its track", eventStart);
        pos_ += length;
      } else {
        return Where("status byte " + Hex(static_cast<unsigned>(status)) +
                         " has no meaning in a MIDI file",
                     eventStart);
      }
      endTick = std::max(endTick, tick);
    }
    return {};
  }

 private:
  // A variable-length number: 7 bits a byte, high bit set on all but the last, 4 bytes at most.
  std::string ReadNumber(uint32_t& value, const char* what) {
    const size_t start = pos_;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= end_) return Where(std::string("a ") + what + " is cut short", start);
      const uint8_t byte = data_[pos_++];
      value = (value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) return {};
    }
    return Where(std::string("a ") + what + " is longer than 4 bytes", start);
  }

  std::string Where(const std::string& what, size_t offset) const {
    return "track " + std::to_string(track_) + ": " + what + At(offset);
  }

  const uint8_t* data_;
  size_t pos_;
  size_t end_;
  int track_;
};

// The time from tick 0 to endTick in milliseconds, rounded up.
bool Timing(uint16_t division, std::vector<TempoChange>& tempos, uint64_t endTick,
            int64_t& lengthMs, std::string& reason) {
  using u128 = unsigned __int128;
  u128 micros;  // scaled by the divisor below
  u128 divisor;
  if (division & 0x8000) {
    // SMPTE: a fixed number of ticks per second; the tempo plays no part.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0) {
      reason = "the SMPTE time division " + std::to_string(fps) + " frames of " +
               std::to_string(ticksPerFrame) + " ticks is not valid";
      return false;
    }
    // 29 stands for drop-frame 29.97 frames a second.
    const u128 framesPer100s = fps == 29 ? 2997 : u128(fps) * 100;
    micros = u128(endTick) * 100'000'000;
    divisor = framesPer100s * ticksPerFrame;
  } else {
    if (division == 0) {
      reason = "the time division is 0 ticks per quarter note";
      return false;
    }
    // Tempo events from every track make one map; at one tick, the later one wins.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    micros = 0;
    uint64_t from = 0;
    uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : tempos) {
      if (change.tick >= endTick) break;
      micros += u128(change.tick - from) * tempo;
      from = change.tick;
      tempo = change.usPerQuarter;
    }
    micros += u128(endTick - from) * tempo;
    divisor = division;
  }
  const u128 scale = divisor * 1000;
  lengthMs = static_cast<int64_t>((micros + scale - 1) / scale);
  return true;
}

}  // namespace

bool ReadMidiSummary(const uint8_t* data, size_t size, MidiSummary& summary,
                     std::string& reason) {
  summary = MidiSummary{};
  reason.clear();
  if (size < 4 || data[0] != 'M' || data[1] != 'T' || data[2] != 'h' || data[3] != 'd') {
    reason = "not a standard MIDI file (it does not begin with MThd)";
    return false;
  }
  if (size < 14) {
    reason = "the MIDI header is cut short";
    return false;
  }
  const uint32_t headerLength = Be32(data + 4);
  if (headerLength < 6) {
    reason = "the MIDI header is " + std::to_string(headerLength) + " bytes long, not 6";
    return false;
  }
  if (headerLength > size - 8) {
    reason = "the MIDI header runs past the end of the file";
    return false;
  }
  const int format = Be16(data + 8);
  const int announced = Be16(data + 10);
  const uint16_t division = Be16(data + 12);
  if (format == 2) {
    reason = "format 2 (tracks played one after another) is not supported";
    return false;
  }
  if (format > 2) {
    reason = "unknown MIDI file format " + std::to_string(format);
    return false;
  }
  if (announced == 0) {
    reason = "the MIDI file has no tracks";
    return false;
  }

  std::vector<TempoChange> tempos;
  uint64_t endTick = 0;
  int notes = 0;
  int tracks = 0;
  size_t pos = 8 + size_t{headerLength};
  while (tracks < announced) {
    if (size - pos < 8) {
      reason = "the file ends after " + std::to_string(tracks) + " of " +
               std::to_string(announced) + " tracks";
      return false;
    }
    const uint32_t length = Be32(data + pos + 4);
    const bool isTrack = data[pos] == 'M' && data[pos + 1] == 'T' && data[pos + 2] == 'r' &&
                         data[pos + 3] == 'k';
    if (length > size - pos - 8) {
      reason = std::string(isTrack ? "track " + std::to_string(tracks + 1) : "a chunk") +
               " runs past the end of the file" + At(pos);
      return false;
    }
    const size_t begin = pos + 8;
    pos = begin + length;
    if (!isTrack) continue;  // chunks of other kinds are skipped, as the format allows
    ++tracks;
    reason = TrackReader(data, begin, pos, tracks).Read(tempos, notes, endTick);
    if (!reason.empty()) return false;
  }

  if (notes == 0) {
    reason = "the tune has no notes";
    return false;
  }
  int64_t ms = 0;
  if (!Timing(division, tempos, endTick, ms, reason)) return false;
  if (ms == 0) {
    reason = "the tune lasts no time at all";
    return false;
  }
  summary.format = format;
  summary.trackCount = tracks;
  summary.noteCount = notes;
  summary.lengthTicks = endTick;
  summary.lengthMs = ms;
  return true;
}

}  // namespace plat
