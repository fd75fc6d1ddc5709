// Wave sounds and the MIDI music device, carried out on the back end's audio.
//
// The music device knows exactly the five command strings the game sends, byte for byte:
//   "open NAME alias ALIAS", "play ALIAS notify", "play ALIAS from 0",
//   "status ALIAS mode", "close ALIAS".
// Anything else is answered with an error code and changes nothing. One device is open at a
// time. Its mode is "playing" from a play until the tune's own length (read from the file)
// has passed on the platform clock, and "stopped" before the first play and after that.
// The synthesiser's own idea of the end comes seconds late, after the release tails, so it
// is not asked: a looping tune restarts within one poll of its last event.
// "play ALIAS notify" plays from where the tune stands: from its start after the open,
// nothing new while it plays, and nothing once it has reached its end; "play ALIAS from 0"
// always starts it again.
#include "platform/Sound.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/Backend.h"
#include "platform/Files.h"
#include "platform/MidiFile.h"
#include "platform/Toolkit.h"

namespace plat {
namespace {

// Error codes in the numbering of the media control interface.
constexpr uint32_t MCIERR_UNRECOGNIZED_KEYWORD = 259;
constexpr uint32_t MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr uint32_t MCIERR_INVALID_DEVICE_NAME = 263;
constexpr uint32_t MCIERR_DEVICE_OPEN = 265;
constexpr uint32_t MCIERR_MISSING_COMMAND_STRING = 267;
constexpr uint32_t MCIERR_PARAM_OVERFLOW = 268;
constexpr uint32_t MCIERR_FILE_NOT_FOUND = 275;
constexpr uint32_t MCIERR_DUPLICATE_ALIAS = 289;
constexpr uint32_t MCIERR_INVALID_FILE = 296;

// A tune or a wave file is read no further than this.
constexpr size_t kMaxSoundBytes = size_t{16} << 20;

enum class Position { Start, Playing, End };

struct MusicDevice {
  bool open = false;
  std::string alias;
  int64_t lengthMs = 0;
  Position position = Position::Start;
  int64_t startedAt = 0;
};

MusicDevice& Device() {
  static MusicDevice device;
  return device;
}

// The command split at single blanks; two blanks in a row give an empty word, which no
// command accepts.
std::vector<std::string_view> Words(std::string_view command) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (true) {
    const size_t blank = command.find(' ', start);
    words.push_back(command.substr(start, blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

// Writes text to the answer buffer: at most answerLength - 1 characters and a zero.
uint32_t Answer(std::string_view text, char* answer, uint32_t answerLength) {
  if (answer == nullptr || answerLength == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), answerLength - 1);
  std::memcpy(answer, text.data(), n);
  answer[n] = '\0';
  return n < text.size() ? MCIERR_PARAM_OVERFLOW : 0;
}

// Returns an empty string, or why the file could not be read. By native name through the
// platform, so a folder with a Japanese name works on every system.
std::string WhyUnread(int readError) {
  switch (readError) {
    case 0: return {};
    case ENODEV: return "is not a regular file";
    case EFBIG: return "is larger than a sound file can be (16 MiB)";
    default: return "cannot be read";
  }
}

uint32_t Open(const std::string& name, std::string_view alias) {
  MusicDevice& device = Device();
  if (device.open) return device.alias == alias ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;
  const std::string path = NativePath(name);
  if (!IsRegularFile(path)) return MCIERR_FILE_NOT_FOUND;
  std::string bytes;
  MidiSummary tune;
  std::string reason = WhyUnread(ReadRegularFile(path, kMaxSoundBytes, bytes));
  if (reason.empty() &&
      ReadMidiSummary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tune,
                      reason) &&
      !backend::MusicOpen(backend::SoundFile{path, std::move(bytes)})) {
    reason = "the sound device cannot play it";
  }
  if (!reason.empty()) {
    // The game looks at no result, so say once why its music stays silent.
    std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
    return MCIERR_INVALID_FILE;
  }
  device = MusicDevice{true, std::string(alias), tune.lengthMs, Position::Start, 0};
  return 0;
}

// Where the tune stands now: a tune that has played for its length is at its end.
Position Update() {
  MusicDevice& device = Device();
  if (device.position == Position::Playing && Now() - device.startedAt >= device.lengthMs)
    device.position = Position::End;
  return device.position;
}

void PlayFromStart() {
  MusicDevice& device = Device();
  backend::MusicPlayFromStart();
  device.position = Position::Playing;
  device.startedAt = Now();
}

uint32_t Carry(std::string_view command, char* answer, uint32_t answerLength) {
  if (command.empty()) return MCIERR_MISSING_COMMAND_STRING;
  const std::vector<std::string_view> w = Words(command);
  const std::string_view verb = w[0];
  if (verb != "open" && verb != "play" && verb != "status" && verb != "close")
    return MCIERR_UNRECOGNIZED_COMMAND;

  if (verb == "open") {
    if (w.size() != 4 || w[1].empty() || w[2] != "alias" || w[3].empty())
      return MCIERR_UNRECOGNIZED_KEYWORD;
    return Open(std::string(w[1]), w[3]);
  }

  // Every other command names an open device by its alias.
  if (w.size() < 2 || !Device().open || w[1] != Device().alias)
    return MCIERR_INVALID_DEVICE_NAME;
  if (verb == "play" && w.size() == 3 && w[2] == "notify") {
    if (Update() == Position::Start) PlayFromStart();
    return 0;
  }
  if (verb == "play" && w.size() == 4 && w[2] == "from" && w[3] == "0") {
    PlayFromStart();
    return 0;
  }
  if (verb == "status" && w.size() == 3 && w[2] == "mode")
    return Answer(Update() == Position::Playing ? "playing" : "stopped", answer, answerLength);
  if (verb == "close" && w.size() == 2) {
    backend::MusicClose();
    Device() = MusicDevice{};
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

}  // namespace

// Every request ends the wave sound playing; the back end plays nothing for a file it cannot
// load. There is no default sound to fall back on, so SND_NODEFAULT changes nothing, and
// sounds always play asynchronously.
bool sndPlaySound(const std::string& name, uint32_t flags) {
  if (name.empty()) {
    backend::WaveStop();
    return true;
  }
  // The back end is handed the bytes read here, never the name: what plays is what was
  // checked. A missing file is no error to report; the sound playing ends all the same.
  const std::string path = NativePath(name);
  std::string bytes;
  if (const int error = ReadRegularFile(path, kMaxSoundBytes, bytes)) {
    if (error != ENOENT) std::fprintf(stderr, "%s: %s\n", path.c_str(), WhyUnread(error).c_str());
    backend::WaveStop();
    return false;
  }
  return backend::WavePlay(backend::SoundFile{path, std::move(bytes)}, (flags & SND_LOOP) != 0);
}

uint32_t mciSendString(const std::string& command, char* answer, uint32_t answerLength,
                       void* /*callbackWindow: no notification is ever sent*/) {
  // A failed command leaves an empty answer, so the caller never reads stale text.
  Answer("", answer, answerLength);
  return Carry(command, answer, answerLength);
}

}  // namespace plat
