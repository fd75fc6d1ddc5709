#include "sound/MyWave.h"

#include "platform/Sound.h"

std::string WaveName;
bool WaveLoop = false;

void MyWaveInit() {
  WaveName.clear();
  WaveLoop = false;
}

void WavePlay(const std::string& name, bool loop) {
  WaveName = name;
  WaveLoop = loop;
  const uint32_t flags = plat::SND_ASYNC | plat::SND_NODEFAULT | (loop ? plat::SND_LOOP : 0);
  plat::sndPlaySound(WaveName, flags);
}

// An empty name (not a missing one) ends whatever wave sound is playing.
void WaveStop() {
  plat::sndPlaySound("", plat::SND_ASYNC | plat::SND_NODEFAULT);
  WaveLoop = false;
  WaveName.clear();
}
