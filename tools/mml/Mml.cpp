// The music compiler. A source is read in three steps: its lines are sorted into parts
// (each line starts with its part's letter), each part's text is parsed into a tree of
// items (notes, commands, loops), and the trees are played out into timed MIDI events.
// Loops are kept as trees and played out, not expanded as text, so octave, length and
// velocity changes inside a loop carry from one pass to the next, as a player expects.
#include "Mml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace mml {

SourceError::SourceError(const std::string& file, int line, int column,
                         const std::string& message)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ":" +
                                        std::to_string(column) + ": " + message
                                  : file + ": " + message),
      line_(line),
      column_(column) {}

namespace {

// One whole note in ticks. A written length n lasts kWhole / n ticks, so only divisors of this
// value are accepted as lengths.
constexpr int kWhole = 4 * kTicksPerQuarter;
// Advance fails once a part passes this tick. Every delta and end time is therefore at most 28
// bits, and PutVarLen never needs more than four bytes for one.
constexpr int64_t kMaxTicks = 0x0FFFFFFF;  // the longest time a MIDI delta can hold
// Counted over all parts together, through the eventCount that Compile shares among every Player.
constexpr size_t kMaxEvents = 1000000;     // keeps a runaway loop from eating the machine
// Counts every item stepped, each loop pass included. This catches loops of rests or settings,
// which add time or work but no events.
constexpr size_t kMaxSteps = 20000000;     // ... or the time, when it makes no events
// The deepest '[' nesting Sequence accepts. It also bounds how deep Sequence and Step recurse.
constexpr int kMaxNesting = 16;
constexpr int kDrumChannel = 9;  // MIDI channel 10, counted from 0

// A 1-based line and column in the source. Zero in both means no place is known.
struct Pos {
  int line = 0;
  int col = 0;
};

// One character of a part's text with its source place. A part's text is gathered from many lines,
// so each character carries its own place.
struct Ch {
  char c;
  Pos pos;
};

// A–I play on MIDI channels 1–9, J–O on 11–16, R on the drum channel 10.
int ChannelOf(char part) {
  // 'A' gives 0 and 'I' gives 8. 'J' gives 10, which skips channel index 9 for the drums, and 'O'
  // gives 15. Compile rejects any line whose leading letter gives -1.
  if (part >= 'A' && part <= 'I') return part - 'A';
  if (part >= 'J' && part <= 'O') return part - 'J' + 10;
  if (part == 'R') return kDrumChannel;
  return -1;
}

// The General MIDI drum keys that have a letter of their own in the drum part.
int DrumKey(char c) {
  // Head accepts these letters only in the drum part. They are uppercase, so they never clash with
  // the lowercase note letters 'c', 'f' and so on.
  switch (c) {
    case 'K': return 36;  // bass drum
    case 'X': return 37;  // side stick
    case 'S': return 38;  // snare
    case 'F': return 41;  // low floor tom
    case 'H': return 42;  // closed hi-hat
    case 'P': return 44;  // pedal hi-hat
    case 'L': return 45;  // low tom
    case 'O': return 46;  // open hi-hat
    case 'M': return 47;  // mid tom
    case 'C': return 49;  // crash cymbal
    case 'T': return 50;  // high tom
    case 'R': return 51;  // ride cymbal
    default: return -1;
  }
}

// The natural notes as semitones above c. The -1 for any other character is how AtHead and Head
// tell whether a note starts here.
int Semitone(char letter) {
  switch (letter) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
  }
}

// Ticks turns this into ticks when the part is played. A divisor of 0 is resolved against the
// default length that is in force at that moment, not the one in force when it was parsed.
struct Length {
  int divisor = 0;  // 4 for a quarter; 0 for the part's default length
  int dots = 0;
  Pos pos;
};

enum class Kind {
  Note,      // value: semitone in the octave (may be -1 or 12 after an accidental)
  Key,       // value: MIDI key (a drum letter or n)
  Chord,     // body: Note, Key and octave items sounding together
  Rest,
  Tempo,
  Octave,
  OctaveUp,
  OctaveDown,
  DefaultLength,
  Velocity,
  Gate,
  Program,
  Volume,
  Pan,
  Loop,      // value: pass count; body: the items
  Break,     // ':' in a loop: the last pass stops here
  BarCheck,
};

// One parsed element. What value means depends on kind. length is used only by sounding items and
// DefaultLength. ties is filled only by Sounding. body holds a loop's items or a chord's notes and
// octave changes.
struct Item {
  Kind kind = Kind::Rest;
  Pos pos;
  int value = 0;
  Length length;
  std::vector<Item> body;
  std::vector<Item> ties;  // what '&' joins on, each with its own length
  bool bareTie = false;    // a tie written as a length alone ("c4&8")
};

Item MakeItem(Kind kind, Pos pos) {
  Item it;
  it.kind = kind;
  it.pos = pos;
  return it;
}

// A recursive-descent reader over one part's characters. It keeps references to the text and the
// file name, so both must outlive it. i_ is the index of the next unread character.
class Parser {
 public:
  Parser(const std::vector<Ch>& text, bool drums, const std::string& file)
      : s_(text), drums_(drums), file_(file) {}

  std::vector<Item> Part() { return Sequence(nullptr, 0); }

 private:
  const std::vector<Ch>& s_;
  size_t i_ = 0;
  bool drums_;
  const std::string& file_;

  // At the end this returns '\0', which matches no digit, note or command test.
  char Peek() const { return i_ < s_.size() ? s_[i_].c : '\0'; }
  // At the end of the text this gives the place of the last character. Compile ends every line
  // with a space, so such a message points just past the part's last line.
  Pos Here() const {
    if (i_ < s_.size()) return s_[i_].pos;
    return s_.empty() ? Pos{} : s_.back().pos;
  }
  [[noreturn]] void Fail(Pos p, const std::string& message) const {
    throw SourceError(file_, p.line, p.col, message);
  }
  void SkipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_].c))) ++i_;
  }
  bool AtDigit() const { return std::isdigit(static_cast<unsigned char>(Peek())) != 0; }

  // Reads an unsigned number that must be there, within [lo, hi].
  int Number(const char* what, int lo, int hi) {
    // The 10000000 cap stops the long from overflowing on a long run of digits before the range
    // check. Any message points at the first digit.
    Pos p = Here();
    if (!AtDigit()) Fail(p, std::string("expected a number after ") + what);
    long v = 0;
    while (AtDigit()) {
      v = v * 10 + (Peek() - '0');
      if (v > 10000000) Fail(p, "number too large");
      ++i_;
    }
    if (v < lo || v > hi) {
      Fail(p, std::string(what) + " must be " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not " + std::to_string(v));
    }
    return static_cast<int>(v);
  }

  // A length: an optional divisor of the whole note, then dots.
  Length ReadLength(bool required) {
    // The divisor must split kWhole exactly, so every undotted length is a whole number of ticks.
    // When the length is not required and no digit is there, the divisor stays 0 (default length),
    // but dots may still follow: "c." is the default length dotted.
    Length len;
    len.pos = Here();
    if (AtDigit()) {
      Pos p = Here();
      long v = 0;
      while (AtDigit()) {
        v = v * 10 + (Peek() - '0');
        if (v > 10000000) Fail(p, "number too large");
        ++i_;
      }
      if (v < 1 || v > kWhole || kWhole % v != 0) {
        Fail(p, "length " + std::to_string(v) +
                    " does not divide the whole note of 1920 ticks (use 1, 2, 4, 8, 16, "
                    "32, 64, or 3, 6, 12, 24 for triplets)");
      }
      len.divisor = static_cast<int>(v);
    } else if (required) {
      Fail(len.pos, "expected a length");
    }
    while (Peek() == '.') {
      ++len.dots;
      ++i_;
    }
    return len;
  }

  // The sounding part of a note without its length: a letter with its accidental, a drum
  // letter, or n with a key number.
  bool AtHead() const {
    // '{' and 'r' count as heads here even though Head refuses them inside a chord. Drum letters
    // count only in the drum part. In other parts, Sequence sends them to Sounding by its own
    // test.
    char c = Peek();
    return Semitone(c) >= 0 || c == 'n' || c == '{' || c == 'r' || (drums_ && DrumKey(c) >= 0);
  }

  // A sharp or flat moves the value by one, so "c-" gives -1 and "b+" gives 12. KeyOf adds the
  // octave, so these land in the neighbouring octave. After "n", Number takes every digit, so a
  // length can only follow after a comma: "n60,8". That branch returns early so the length is not
  // read twice.
  Item Head(bool inChord) {
    Item it{};
    it.pos = Here();
    char c = Peek();
    if (Semitone(c) >= 0) {
      ++i_;
      it.kind = Kind::Note;
      it.value = Semitone(c);
      if (Peek() == '+' || Peek() == '#') {
        ++it.value;
        ++i_;
      } else if (Peek() == '-') {
        --it.value;
        ++i_;
      }
    } else if (c == 'n') {
      ++i_;
      it.kind = Kind::Key;
      it.value = Number("n", 0, 127);
      if (!inChord && Peek() == ',') {
        ++i_;
        it.length = ReadLength(true);
        return it;
      }
    } else if (c == 'r' && !inChord) {
      ++i_;
      it.kind = Kind::Rest;
    } else if (c == '{' && !inChord) {
      ++i_;
      it.kind = Kind::Chord;
      it.body = ChordBody(it.pos);
    } else if (std::isupper(static_cast<unsigned char>(c)) && DrumKey(c) >= 0 && drums_) {
      ++i_;
      it.kind = Kind::Key;
      it.value = DrumKey(c);
    } else if (std::isupper(static_cast<unsigned char>(c)) && DrumKey(c) >= 0) {
      Fail(it.pos, std::string("drum letter '") + c + "' belongs in the drum part R");
    } else {
      Fail(it.pos, inChord ? std::string("unexpected '") + c + "' in a chord"
                           : std::string("unexpected '") + c + "'");
    }
    // Notes inside a chord have no length of their own. The chord's single length is read by this
    // line after Head returns from the '}'.
    if (!inChord) it.length = ReadLength(false);
    return it;
  }

  // Octave items are kept in the chord's body, and Keys applies them only within the chord.
  // anyNote rejects a chord made only of octave changes.
  std::vector<Item> ChordBody(Pos open) {
    std::vector<Item> body;
    bool anyNote = false;
    for (;;) {
      SkipSpace();
      if (i_ >= s_.size()) Fail(open, "'{' is never closed");
      char c = Peek();
      Pos p = Here();
      if (c == '}') {
        ++i_;
        break;
      }
      if (c == '<' || c == '>') {
        ++i_;
        body.push_back(MakeItem(c == '<' ? Kind::OctaveDown : Kind::OctaveUp, p));
      } else if (c == 'o') {
        ++i_;
        Item it = MakeItem(Kind::Octave, p);
        it.value = Number("o", 0, 9);
        body.push_back(it);
      } else {
        body.push_back(Head(true));
        anyNote = true;
      }
    }
    if (!anyNote) Fail(open, "empty chord");
    return body;
  }

  // A note, key, chord or rest with its length and whatever '&' ties on to it.
  Item Sounding() {
    // After the note, this looks past spaces for '&'. If none is there it rewinds, so the note
    // ends right after its own length. A bare tie ("c4&8") copies the note's kind. A tie written
    // with a head ("c4 & c8") must be of the same kind here. Sound checks that it has the same
    // keys, because octaves are known only when the part is played.
    Item it = Head(false);
    for (;;) {
      size_t save = i_;
      SkipSpace();
      if (Peek() != '&') {
        i_ = save;
        return it;
      }
      Pos amp = Here();
      ++i_;
      SkipSpace();
      if (AtDigit() || Peek() == '.') {
        Item tie = MakeItem(it.kind, Here());
        tie.bareTie = true;
        tie.length = ReadLength(true);
        it.ties.push_back(tie);
      } else if (AtHead()) {
        Item tie = Head(false);
        if (tie.kind != it.kind) Fail(tie.pos, "'&' must join the same note");
        it.ties.push_back(tie);
      } else {
        Fail(amp, "'&' must be followed by a length or the same note");
      }
    }
  }

  // Items up to the end of the part, or up to the ']' of the loop opened at loopOpen.
  std::vector<Item> Sequence(const Pos* loopOpen, int depth) {
    // A loop's body is read by a recursive call that stops at ']'. The call steps back onto the
    // ']' so that the '[' case can consume it and read the pass count. hasBreak is per call, so
    // each loop level may have its own ':'.
    std::vector<Item> items;
    bool hasBreak = false;
    for (;;) {
      SkipSpace();
      if (i_ >= s_.size()) {
        if (loopOpen) Fail(*loopOpen, "'[' is never closed");
        return items;
      }
      char c = Peek();
      Pos p = Here();
      // Uppercase drum letters outside the drum part also go to Sounding. Head then reports that
      // they belong in part R, rather than this switch calling them unexpected.
      if (AtHead() || (std::isupper(static_cast<unsigned char>(c)) && DrumKey(c) >= 0)) {
        items.push_back(Sounding());
        continue;
      }
      ++i_;
      Item it = MakeItem(Kind::Rest, p);
      switch (c) {
        case 't':
          it.kind = Kind::Tempo;
          it.value = Number("t", 20, 300);
          break;
        case 'o':
          it.kind = Kind::Octave;
          it.value = Number("o", 0, 9);
          break;
        case '<':
          it.kind = Kind::OctaveDown;
          break;
        case '>':
          it.kind = Kind::OctaveUp;
          break;
        case 'l':
          it.kind = Kind::DefaultLength;
          it.length = ReadLength(true);
          break;
        case 'v':
          it.kind = Kind::Velocity;
          it.value = Number("v", 1, 127);
          break;
        case 'q':
          it.kind = Kind::Gate;
          it.value = Number("q", 1, 8);
          break;
        case '@':
          if (Peek() == 'v') {
            ++i_;
            it.kind = Kind::Volume;
            it.value = Number("@v", 0, 127);
          } else if (Peek() == 'p') {
            ++i_;
            it.kind = Kind::Pan;
            it.value = Number("@p", 0, 127);
          } else {
            it.kind = Kind::Program;
            it.value = Number("@", 0, 127);
          }
          break;
        // "[c d]3" plays its body three times. With no number after ']', the count is 2.
        case '[': {
          if (depth + 1 > kMaxNesting) Fail(p, "loops nested too deep");
          it.kind = Kind::Loop;
          it.body = Sequence(&p, depth + 1);
          ++i_;  // the ']'
          it.value = AtDigit() ? Number("]", 1, 255) : 2;
          break;
        }
        case ']':
          if (!loopOpen) Fail(p, "']' without '['");
          // Steps back so the '[' case in the calling Sequence consumes this ']' and then reads
          // the count after it.
          --i_;
          return items;
        case ':':
          if (!loopOpen) Fail(p, "':' outside a loop");
          if (hasBreak) Fail(p, "a loop has only one ':'");
          hasBreak = true;
          it.kind = Kind::Break;
          break;
        case '|':
          it.kind = Kind::BarCheck;
          break;
        // Fail never returns, so these cases do not fall through.
        case '&':
          Fail(p, "'&' must follow a note or a rest");
        case '}':
          Fail(p, "'}' without '{'");
        default:
          if (std::isprint(static_cast<unsigned char>(c))) {
            Fail(p, std::string("unexpected '") + c + "'");
          } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
            Fail(p, std::string("unexpected byte ") + hex);
          }
      }
      items.push_back(it);
    }
  }
};

// When events share a tick, order sorts them. Note-offs come first (0), then settings (1), then
// note-ons (2). A note that ends where the next one starts is released first, and a program change
// lands before a note at the same tick.
struct Event {
  int64_t tick;
  int order;  // at one tick: note-offs, then settings, then note-ons
  std::vector<uint8_t> bytes;
};

struct Tempo {
  int64_t tick;
  int bpm;
};

// Plays one part's items out into events.
class Player {
 public:
  // Plays one part. octave_, length_, velocity_ and gate_ carry across loop passes. tempos,
  // eventCount and stepCount are references to Compile's locals and are shared by every part.
  // Tempo changes from all parts land in one list, and the limits apply to the whole tune.
  Player(int channel, int barTicks, const std::string& file, std::vector<Tempo>& tempos,
         size_t& eventCount, size_t& stepCount)
      : channel_(channel),
        barTicks_(barTicks),
        file_(file),
        tempos_(tempos),
        eventCount_(eventCount),
        stepCount_(stepCount) {}

  void Play(const std::vector<Item>& items) {
    for (const Item& it : items) Step(it);
  }
  std::vector<Event>& Events() { return events_; }
  int64_t Tick() const { return tick_; }

 private:
  int channel_;
  int barTicks_;
  const std::string& file_;
  std::vector<Tempo>& tempos_;
  size_t& eventCount_;
  size_t& stepCount_;
  std::vector<Event> events_;
  // Each part starts at octave 4 with a quarter-note default length, velocity 100 and gate 8
  // (notes held their full length).
  int octave_ = 4;
  int length_ = kTicksPerQuarter;
  int velocity_ = 100;
  int gate_ = 8;
  int64_t tick_ = 0;

  [[noreturn]] void Fail(Pos p, const std::string& message) const {
    throw SourceError(file_, p.line, p.col, message);
  }

  void Emit(Pos p, int64_t tick, int order, std::vector<uint8_t> bytes) {
    if (++eventCount_ > kMaxEvents) Fail(p, "the tune has too many events");
    events_.push_back(Event{tick, order, std::move(bytes)});
  }

  // Each dot adds half of the previous addition. A base of 480 with two dots gives 480 + 240 + 120
  // = 840. If an addition would be odd, the length fails rather than being rounded.
  int Ticks(const Length& len) const {
    int base = len.divisor ? kWhole / len.divisor : length_;
    int total = base, add = base;
    for (int d = 0; d < len.dots; ++d) {
      if (add % 2 != 0) Fail(len.pos, "this dotted length is not a whole number of ticks");
      add /= 2;
      total += add;
    }
    return total;
  }

  // A note's key is (octave + 1) * 12 + semitone. For example, o4 c gives 60, and o4 c- gives 59.
  // The range check catches octaves pushed too far by '<' or '>'.
  int KeyOf(const Item& note, int octave) const {
    int key = note.kind == Kind::Key ? note.value : (octave + 1) * 12 + note.value;
    if (key < 0 || key > 127) {
      Fail(note.pos, "note " + std::to_string(key) + " is outside the MIDI range 0 to 127");
    }
    return key;
  }

  // The keys a note, key or chord sounds, sorted; octave changes inside a chord last
  // only to its '}'.
  std::vector<int> Keys(const Item& it) const {
    // The keys are sorted so that Sound's tie check does not depend on the order a chord's notes
    // were written. A repeated key is refused.
    std::vector<int> keys;
    if (it.kind != Kind::Chord) {
      keys.push_back(KeyOf(it, octave_));
      return keys;
    }
    int octave = octave_;
    for (const Item& n : it.body) {
      if (n.kind == Kind::OctaveUp) ++octave;
      else if (n.kind == Kind::OctaveDown) --octave;
      else if (n.kind == Kind::Octave) octave = n.value;
      else {
        int key = KeyOf(n, octave);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
          Fail(n.pos, "the same key twice in a chord");
        }
        keys.push_back(key);
      }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  void Advance(Pos p, int64_t ticks) {
    tick_ += ticks;
    if (tick_ > kMaxTicks) Fail(p, "the tune is too long");
  }

  // A note lasts its own length plus every tie. Its note-off comes at total * gate / 8 ticks, but
  // never earlier than 1 tick after its note-on. For example, 480 ticks under q6 holds for 360. A
  // rest has no keys, so it only moves time on. Head-tied notes are checked against the current
  // octave, because no octave command can stand between a note and its ties.
  void Sound(const Item& it) {
    std::vector<int> keys;
    if (it.kind != Kind::Rest) keys = Keys(it);
    int64_t total = Ticks(it.length);
    for (const Item& tie : it.ties) {
      if (!tie.bareTie && it.kind != Kind::Rest && Keys(tie) != keys) {
        Fail(tie.pos, "'&' must join the same note");
      }
      total += Ticks(tie.length);
    }
    if (!keys.empty()) {
      int64_t held = std::max<int64_t>(1, total * gate_ / 8);
      auto ch = static_cast<uint8_t>(channel_);
      for (int key : keys) {
        Emit(it.pos, tick_, 2,
             {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
              static_cast<uint8_t>(velocity_)});
        Emit(it.pos, tick_ + held, 0,
             {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(key), 0});
      }
    }
    Advance(it.pos, total);
  }

  // Program, volume and pan changes take the middle order class at the current tick.
  void Setting(Pos p, std::vector<uint8_t> bytes) { Emit(p, tick_, 1, std::move(bytes)); }

  // Tempo changes are recorded at this part's current tick in the shared list. In a loop, ':' ends
  // only the last pass: "[c d : e]3" plays c d e c d e c d. On other passes the Break item is
  // stepped and does nothing.
  void Step(const Item& it) {
    if (++stepCount_ > kMaxSteps) Fail(it.pos, "the loops repeat too many times");
    auto ch = static_cast<uint8_t>(channel_);
    switch (it.kind) {
      case Kind::Note:
      case Kind::Key:
      case Kind::Chord:
      case Kind::Rest:
        Sound(it);
        break;
      case Kind::Tempo:
        tempos_.push_back(Tempo{tick_, it.value});
        break;
      case Kind::Octave:
        octave_ = it.value;
        break;
      case Kind::OctaveUp:
        ++octave_;
        break;
      case Kind::OctaveDown:
        --octave_;
        break;
      case Kind::DefaultLength:
        length_ = Ticks(it.length);
        break;
      case Kind::Velocity:
        velocity_ = it.value;
        break;
      case Kind::Gate:
        gate_ = it.value;
        break;
      case Kind::Program:
        Setting(it.pos, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(it.value)});
        break;
      case Kind::Volume:
        Setting(it.pos, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(it.value)});
        break;
      case Kind::Pan:
        Setting(it.pos, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(it.value)});
        break;
      case Kind::Loop:
        for (int pass = 0; pass < it.value; ++pass) {
          for (const Item& inner : it.body) {
            if (inner.kind == Kind::Break && pass == it.value - 1) break;
            Step(inner);
          }
        }
        break;
      case Kind::Break:
        break;
      case Kind::BarCheck:
        // A bar line must fall exactly on a bar boundary of the #meter. The message gives how far
        // into the bar it lies, with bars counted from 1.
        if (tick_ % barTicks_ != 0) {
          Fail(it.pos, "bar line " + std::to_string(tick_ % barTicks_) +
                           " ticks into bar " + std::to_string(tick_ / barTicks_ + 1) +
                           " (a bar is " + std::to_string(barTicks_) + " ticks)");
        }
        break;
    }
  }
};

// The standard MIDI variable-length number: groups of 7 bits, most significant first, with the
// high bit set on every byte but the last. For example, 200 becomes 0x81 0x48.
void PutVarLen(std::vector<uint8_t>& out, uint64_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

// Writes the low `bytes` bytes of v, most significant first.
void PutBE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int b = bytes - 1; b >= 0; --b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

// One MTrk chunk: the events sorted by time (and their order class), then End of Track
// at the end of the tune, so every track is exactly as long as the loop.
void PutTrack(std::vector<uint8_t>& out, std::vector<Event> events, int64_t end) {
  // The sort is stable, so events of the same tick and order class keep the order they were
  // emitted in. A chord's note-ons therefore stay in key order.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> data;
  int64_t now = 0;
  for (const Event& e : events) {
    // Deltas are never negative. A note-off falls within its note's length, so no event lies past
    // its part's final tick, and end is the longest part's tick.
    PutVarLen(data, static_cast<uint64_t>(e.tick - now));
    now = e.tick;
    data.insert(data.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVarLen(data, static_cast<uint64_t>(end - now));
  data.insert(data.end(), {0xFF, 0x2F, 0x00});
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBE(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
}

// With a 1920-tick bar, 4000 ticks reads "2 bars + 160 ticks".
std::string Describe(int64_t ticks, int barTicks) {
  std::string s = std::to_string(ticks / barTicks) + (ticks / barTicks == 1 ? " bar" : " bars");
  if (ticks % barTicks) s += " + " + std::to_string(ticks % barTicks) + " ticks";
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

struct Directives {
  std::string title;
  bool hasTitle = false;
  int meterNum = 4;
  int meterDen = 4;
  bool hasMeter = false;
};

// col is 1-based, so col - 1 is the index of '#', and the search from col finds the end of the
// name. The name keeps its '#'. The trailing %c makes sscanf return 3 when anything follows "N/D",
// so only a bare meter is accepted.
void Directive(const std::string& line, int lineNo, int col, const std::string& file,
               Directives& d) {
  size_t nameEnd = line.find_first_of(" \t", col);
  std::string name = line.substr(col - 1, nameEnd == std::string::npos ? std::string::npos
                                                                       : nameEnd - col + 1);
  std::string arg = nameEnd == std::string::npos ? "" : Trim(line.substr(nameEnd));
  if (name == "#title") {
    if (d.hasTitle) throw SourceError(file, lineNo, col, "#title given twice");
    d.hasTitle = true;
    d.title = arg;
  } else if (name == "#meter") {
    if (d.hasMeter) throw SourceError(file, lineNo, col, "#meter given twice");
    d.hasMeter = true;
    int num = 0, den = 0;
    char extra = 0;
    if (std::sscanf(arg.c_str(), "%d/%d %c", &num, &den, &extra) != 2 || num < 1 ||
        num > 32 || (den != 1 && den != 2 && den != 4 && den != 8 && den != 16 && den != 32)) {
      throw SourceError(file, lineNo, col,
                        "#meter wants BEATS/NOTE, such as 4/4 or 6/8 (beats 1 to 32, note 1 "
                        "to 32 and a power of two)");
    }
    d.meterNum = num;
    d.meterDen = den;
  } else {
    throw SourceError(file, lineNo, col, "unknown directive '" + name + "'");
  }
}

}  // namespace

// Directives may come anywhere and each may be given once. Every part is then parsed and played in
// letter order, with the tempo track first in the file.
Result Compile(const std::string& source, const std::string& fileName) {
  // Sort the lines into parts, keeping each character's place for messages.
  std::map<char, std::vector<Ch>> parts;
  Directives dir;
  // Skips a UTF-8 byte order mark so that it is not read as a part letter.
  size_t start = source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 mark
  // Because of the "<=", a last line without a newline is still read. Setting start to size + 1
  // ends the loop. A source ending in a newline yields one more empty line, which is skipped.
  for (int lineNo = 1; start <= source.size(); ++lineNo) {
    size_t nl = source.find('\n', start);
    std::string line = source.substr(start, nl == std::string::npos ? std::string::npos
                                                                     : nl - start);
    start = nl == std::string::npos ? source.size() + 1 : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Everything from ';' to the end of the line is a comment, directives included.
    size_t semi = line.find(';');
    if (semi != std::string::npos) line.resize(semi);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    int col = static_cast<int>(first) + 1;
    char c = line[first];
    if (c == '#') {
      Directive(line, lineNo, col, fileName, dir);
      continue;
    }
    // A part letter must stand alone, followed by a space, a tab or the end of the line, so "Ab"
    // or "AB" is refused.
    bool letterAlone = first + 1 == line.size() || line[first + 1] == ' ' ||
                       line[first + 1] == '\t';
    if (ChannelOf(c) < 0 || !letterAlone) {
      if (std::isupper(static_cast<unsigned char>(c)) && letterAlone) {
        throw SourceError(fileName, lineNo, col,
                          std::string("unknown part '") + c +
                              "' (parts are A to O, and R for drums)");
      }
      throw SourceError(fileName, lineNo, col,
                        "a line starts with its part letter (A to O, or R for drums) and a "
                        "space");
    }
    // Lines of the same part are joined in source order into one text. The map orders the parts by
    // letter, so the tracks run A to O and then R.
    std::vector<Ch>& text = parts[c];
    for (size_t k = first + 1; k < line.size(); ++k) {
      text.push_back(Ch{line[k], Pos{lineNo, static_cast<int>(k) + 1}});
    }
    // The space ends each line, so its last token cannot join the next line's first. It also gives
    // a place just past the line for messages about the end of a part.
    text.push_back(Ch{' ', Pos{lineNo, static_cast<int>(line.size()) + 1}});
  }
  if (parts.empty()) {
    throw SourceError(fileName, 0, 0, "no music: no line starts with a part letter");
  }

  // A bar's length in ticks: 6/8 gives 6 * kWhole / 8, three quarters of a whole note.
  const int barTicks = dir.meterNum * kWhole / dir.meterDen;
  std::vector<Tempo> tempos;
  size_t eventCount = 0, stepCount = 0;
  std::vector<std::pair<char, Player>> players;
  for (auto& [letter, text] : parts) {
    Parser parser(text, letter == 'R', fileName);
    std::vector<Item> items = parser.Part();
    // Every part starts at tick 0 with fresh settings, but shares the tempo list and the counters.
    Player player(ChannelOf(letter), barTicks, fileName, tempos, eventCount, stepCount);
    player.Play(items);
    players.emplace_back(letter, std::move(player));
  }

  Result r;
  // The tune is as long as its longest part. Shorter parts only get a warning, yet every track's
  // End of Track is still placed at this length.
  for (auto& [letter, player] : players) r.ticks = std::max(r.ticks, player.Tick());
  for (auto& [letter, player] : players) {
    if (player.Tick() != r.ticks) {
      r.warnings.push_back(fileName + ": warning: part " + letter + " is " +
                           Describe(player.Tick(), barTicks) + " long, the tune " +
                           Describe(r.ticks, barTicks));
    }
  }
  if (r.ticks % barTicks != 0) {
    r.warnings.push_back(fileName + ": warning: the tune is " + Describe(r.ticks, barTicks) +
                         " long, not a whole number of bars");
  }

  // The tempo track: title, meter, and the tempo map (120 until the first 't').
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
  // A tune with no 't' at tick 0 starts at 120 beats a minute.
  if (tempos.empty() || tempos.front().tick != 0) tempos.insert(tempos.begin(), Tempo{0, 120});
  std::vector<Event> conductor;
  if (dir.hasTitle) {
    // The title as a Sequence/Track Name meta event: FF 03, a variable-length size, then the
    // bytes.
    std::vector<uint8_t> meta{0xFF, 0x03};
    PutVarLen(meta, dir.title.size());
    meta.insert(meta.end(), dir.title.begin(), dir.title.end());
    conductor.push_back(Event{0, 1, meta});
  }
  // The time signature stores the denominator as a power of two, so 8 gives 3. The 24 and 8 that
  // follow are the clocks per metronome click and the 32nds per quarter.
  uint8_t denLog = 0;
  while ((1 << denLog) < dir.meterDen) ++denLog;
  conductor.push_back(
      Event{0, 1, {0xFF, 0x58, 0x04, static_cast<uint8_t>(dir.meterNum), denLog, 24, 8}});
  for (const Tempo& t : tempos) {
    // Microseconds per quarter note, in three big-endian bytes. 120 beats gives 500000. The
    // slowest allowed tempo, 20, needs 3000000, which still fits in 24 bits.
    uint32_t us = 60000000u / static_cast<uint32_t>(t.bpm);
    conductor.push_back(Event{t.tick, 1,
                              {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16),
                               static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)}});
  }

  r.tracks = 1 + static_cast<int>(players.size());
  std::vector<uint8_t>& out = r.midi;
  // The MThd chunk: its length of 6 and format 1 (parallel tracks), then the track count and the
  // ticks per quarter note.
  out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});
  PutBE(out, static_cast<uint32_t>(r.tracks), 2);
  PutBE(out, kTicksPerQuarter, 2);
  PutTrack(out, conductor, r.ticks);
  for (auto& [letter, player] : players) PutTrack(out, player.Events(), r.ticks);

  // Bars are counted whole, rounded down. Seconds add up each tempo's stretch, clipped to the
  // tune's length. Each quarter lasts 60 / bpm seconds, so at 120 beats every kTicksPerQuarter
  // ticks adds half a second.
  r.bars = r.ticks / barTicks;
  for (size_t k = 0; k < tempos.size(); ++k) {
    int64_t from = std::min(tempos[k].tick, r.ticks);
    int64_t to = k + 1 < tempos.size() ? std::min(tempos[k + 1].tick, r.ticks) : r.ticks;
    r.seconds += static_cast<double>(to - from) / kTicksPerQuarter * 60.0 / tempos[k].bpm;
  }
  return r;
}

}  // namespace mml
