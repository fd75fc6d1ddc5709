// Audio of the SDL back end, through SDL2_mixer.
//
// Provides: one wave sound at a time on a channel of its own, once or looping; one MIDI
// tune, played by FluidSynth (Synth.cpp) through the mixer's music hook. The tune is read
// when it is opened, with the soundfont cut to what it plays; its first play is recorded
// and every restart replays the recording.
// Leaves out: any idea of when a tune ends (the platform knows the tune's length; the
// synthesiser would report the end seconds late, after its release tails).
// Sounds and tunes come as the bytes the platform checked and are decoded from memory.
// The audio device is opened at the first call. Without one (no sound card, no server) the
// game runs silent: every call returns, and the results say the sound played, as if the
// device were muted. Muting zeroes the mixed output, and holds from the first call, before
// or after the device opens.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "backend/Backend.h"
#include "backend/sdl/Synth.h"

namespace {

constexpr int kWaveChannel = 0;

enum class Device { Untried, Open, Absent };
Device device = Device::Untried;
Mix_Chunk* wave = nullptr;
bool synth = false;  // the synthesiser started
int outChannels = 2;
// Read by the mixer's thread after every mix (a post effect, so the mixer's post-mix
// hook stays free for whoever listens); a plain flag is enough, one buffer late at
// worst.
SDL_atomic_t muted;

// Muting silences what leaves the mixer, so music and sounds go on playing unheard and
// come back where they would be.
void Silence(int, void* stream, int length, void*) {
  if (SDL_AtomicGet(&muted)) SDL_memset(stream, 0, static_cast<size_t>(length));
}

void FreeWave() {
  if (wave == nullptr) return;
  Mix_HaltChannel(kWaveChannel);
  Mix_FreeChunk(wave);
  wave = nullptr;
}

// The mixer's music: whatever the synthesiser has, 16-bit as the device was opened.
void MixMusic(void*, Uint8* stream, int length) {
  const int frames = length / (2 * outChannels);
  backend::sdl::SynthRender(reinterpret_cast<int16_t*>(stream), frames, outChannels);
}

// At exit the mixer thread must stop before anything it touches goes away.
void CloseAudio() {
  FreeWave();
  Mix_HookMusic(nullptr, nullptr);
  backend::sdl::SynthClose();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = Device::Absent;
}

bool AudioReady() {
  if (device != Device::Untried) return device == Device::Open;
  device = Device::Absent;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "no audio (%s): the game runs silent\n", SDL_GetError());
    return false;
  }
  // 22050 frames a second: the synthesiser's work is in proportion to the rate, and the
  // small soundfont's samples hold nothing above its 11 kHz.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, backend::sdl::kMixerPeriod) != 0) {
    std::fprintf(stderr, "no audio device (%s): the game runs silent\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device = Device::Open;
  Mix_RegisterEffect(MIX_CHANNEL_POST, Silence, nullptr, nullptr);
  int rate = 22050;
  Mix_QuerySpec(&rate, nullptr, &outChannels);
  outChannels = std::max(outChannels, 1);
  synth = backend::sdl::SynthOpen(rate);
  Mix_HookMusic(MixMusic, nullptr);
  std::atexit(CloseAudio);
  return true;
}

}  // namespace

namespace backend {

// The mixer decodes the bytes from memory: nothing is opened by name.
bool WavePlay(const SoundFile& sound, bool loop) {
  if (!AudioReady()) return true;
  FreeWave();  // a new request ends the sound playing, whether or not the new one plays
  const int size = static_cast<int>(sound.bytes.size());  // the platform bounds it at 16 MiB
  wave = Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.bytes.data(), size), 1);
  if (wave == nullptr) return false;
  if (Mix_PlayChannel(kWaveChannel, wave, loop ? -1 : 0) < 0) {
    FreeWave();
    return false;
  }
  return true;
}

void WaveStop() {
  if (device == Device::Open) FreeWave();
}

// Only a standard MIDI file is taken: anything else would play for a length the platform
// does not know.
bool MusicOpen(const SoundFile& tune) {
  if (!AudioReady()) return true;
  backend::sdl::SynthStop();
  return synth && backend::sdl::SynthLoad(tune.bytes);
}

// Playing again ends the notes sounding, so the tune starts over from its first tick.
void MusicPlayFromStart() {
  if (synth) backend::sdl::SynthPlayFromStart();
}

void MusicClose() {
  if (synth) backend::sdl::SynthStop();
}

void SetMuted(bool on) { SDL_AtomicSet(&muted, on ? 1 : 0); }

}  // namespace backend
