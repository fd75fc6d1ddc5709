// Audio of the headless back end.
//
// Provides: every call recorded with its arguments and the virtual time at which it was
// made, so tests can check what the game asked for and when. A sound or tune "plays" when
// its file exists, as it would on a real device. Leaves out: any sound, and any idea of when
// a tune ends; the platform decides that from the tune's length on the virtual clock.
#include <filesystem>

#include "backend/headless/Headless.h"

namespace headless {

namespace {
std::vector<AudioCall>& Calls() {
  static std::vector<AudioCall> calls;
  return calls;
}
void Record(const char* call, const std::string& path = {}, bool loop = false) {
  Calls().push_back({call, path, loop, Now()});
}
// Paths are UTF-8: taken as such, not in the system's narrow code page.
bool Playable(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::u8string(path.begin(), path.end()), error);
}
}  // namespace

void ResetAudio() { Calls().clear(); }
const std::vector<AudioCall>& AudioCalls() { return Calls(); }

}  // namespace headless

namespace backend {

bool WavePlay(const std::string& path, bool loop) {
  headless::Record("WavePlay", path, loop);
  return headless::Playable(path);
}
void WaveStop() { headless::Record("WaveStop"); }
bool MusicOpen(const std::string& path) {
  headless::Record("MusicOpen", path);
  return headless::Playable(path);
}
void MusicPlayFromStart() { headless::Record("MusicPlayFromStart"); }
void MusicClose() { headless::Record("MusicClose"); }

}  // namespace backend
