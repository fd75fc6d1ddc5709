// Listens to the mixer's final output (Mix_SetPostMix) on the audio thread: the loudest
// sample since the last reset, the frames heard, and when asked the loudest sample of each
// millisecond of output.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace capture {

struct Block {
  int64_t firstFrame;
  int frames;
  int peak;
};

inline std::atomic<int> peak{0};
inline std::atomic<int64_t> frames{0};
inline std::mutex blocksMutex;
inline std::vector<Block> blocks;
inline bool keepBlocks = false;
inline int channels = 2;
inline int windowFrames = 44;  // a millisecond of output

// The mixer is opened for 16-bit samples (see the SDL back end).
inline void PostMix(void*, Uint8* stream, int length) {
  const auto* samples = reinterpret_cast<const Sint16*>(stream);
  const int count = length / 2;
  int loudest = 0;
  for (int i = 0; i < count; ++i) loudest = std::max(loudest, std::abs(int{samples[i]}));
  const int n = count / channels;
  const int64_t first = frames.fetch_add(n);
  int previous = peak.load();
  while (loudest > previous && !peak.compare_exchange_weak(previous, loudest)) {
  }
  if (keepBlocks) {
    std::lock_guard<std::mutex> lock(blocksMutex);
    for (int start = 0; start < n; start += windowFrames) {
      const int w = std::min(windowFrames, n - start);
      int p = 0;
      for (int i = start * channels; i < (start + w) * channels; ++i)
        p = std::max(p, std::abs(int{samples[i]}));
      blocks.push_back({first + start, w, p});
    }
  }
}

// Starts listening; the audio device must be open.
inline bool Start(bool withBlocks = false) {
  int frequency = 0, ch = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &ch) == 0 || format != AUDIO_S16SYS) return false;
  channels = ch;
  windowFrames = std::max(1, frequency / 1000);
  keepBlocks = withBlocks;
  Mix_SetPostMix(PostMix, nullptr);
  return true;
}

inline void Stop() {
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) Mix_SetPostMix(nullptr, nullptr);
}

inline int Frequency() {
  int frequency = 0;
  Mix_QuerySpec(&frequency, nullptr, nullptr);
  return frequency;
}

// The loudest sample in the next ms milliseconds of output. Counted in output, not in wall
// time, so a busy machine that mixes late does not shift what is heard into another window.
inline int PeakOver(int ms) {
  peak = 0;
  const int64_t until = frames.load() + int64_t{Frequency()} * ms / 1000;
  const Uint64 giveUp = SDL_GetTicks64() + 10u * static_cast<Uint64>(ms) + 2000;
  while (frames.load() < until && SDL_GetTicks64() < giveUp) SDL_Delay(5);
  return peak.load();
}

}  // namespace capture
