// Sound in the browser: not yet played (every call answers as a device that plays nothing).
#include "backend/Backend.h"

namespace backend {

bool WavePlay(const std::string&, bool) { return false; }
void WaveStop() {}
bool MusicOpen(const std::string&) { return true; }
void MusicPlayFromStart() {}
void MusicClose() {}
void SetMuted(bool) {}

}  // namespace backend
