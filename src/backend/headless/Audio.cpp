// Audio of the headless back end.
//
// Provides: every call recorded with its arguments, the bytes it was handed and the virtual
// time at which it was made, so tests can check what the game asked for, when, and what
// would have played. Every sound and tune it is handed "plays": the platform has checked
// them. Leaves out: any sound, and any idea of when a tune ends; the platform decides that
// from the tune's length on the virtual clock.
#include "backend/headless/Headless.h"

namespace headless {

namespace {
std::vector<AudioCall>& Calls() {
  static std::vector<AudioCall> calls;
  return calls;
}
void Record(const char* call, const backend::SoundFile& file = {}, bool loop = false) {
  Calls().push_back({call, file.name, file.bytes, loop, Now()});
}
}  // namespace

void ResetAudio() { Calls().clear(); }
const std::vector<AudioCall>& AudioCalls() { return Calls(); }

}  // namespace headless

namespace backend {

bool WavePlay(const SoundFile& wave, bool loop) {
  headless::Record("WavePlay", wave, loop);
  return true;
}
void WaveStop() { headless::Record("WaveStop"); }
bool MusicOpen(const SoundFile& tune) {
  headless::Record("MusicOpen", tune);
  return true;
}
void MusicPlayFromStart() { headless::Record("MusicPlayFromStart"); }
void MusicClose() { headless::Record("MusicClose"); }

}  // namespace backend
