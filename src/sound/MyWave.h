// One wave sound at a time, once or looping.
#pragma once
#include <string>

extern std::string WaveName;
extern bool WaveLoop;

void MyWaveInit();
void WavePlay(const std::string& name, bool loop);
void WaveStop();
