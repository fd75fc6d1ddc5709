// A figure, not a test: how much silence the looping music leaves at its loop point.
//
// Plays a tune with the game's own MidiPlay and polls it with MidiPoll every 100 ms, as timer
// slot 0 does, on the real back end (SDL's dummy audio driver unless SDL_AUDIODRIVER says
// otherwise), and listens to the mixed output. At each restart it prints how late the
// restart came after the tune's own end, and how long the output stayed silent (every
// sample below -50 dBFS) around the loop point, in milliseconds.
//
//   loop_silence [TUNE.mid [LOOPS]]   (TUNE empty or left out: the shipped dat/flame.mid,
//                                      or a test tune when there is none)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Capture.h"
#include "MidiBuilder.h"
#include "platform/MidiFile.h"
#include "platform/Sound.h"
#include "platform/Toolkit.h"
#include "sound/MyMidi.h"

namespace {

constexpr int kSilent = 104;  // -50 dBFS of a 16-bit sample

struct LoopPoint {
  int64_t lateMs;    // restart after the tune's own end, on the platform clock
  int64_t outputFrame;
};

// The silent stretch of output around frame, in milliseconds: from the end of the last
// window loud enough before it to the start of the first one after it.
double SilenceAround(int64_t frame, int frequency) {
  std::lock_guard<std::mutex> lock(capture::blocksMutex);
  const auto& b = capture::blocks;
  const auto at = std::lower_bound(b.begin(), b.end(), frame, [](const capture::Block& x, int64_t f) {
    return x.firstFrame + x.frames <= f;
  });
  auto before = at;
  while (before != b.begin() && std::prev(before)->peak < kSilent) --before;
  auto after = at;
  while (after != b.end() && after->peak < kSilent) ++after;
  if (before == b.begin() || after == b.end()) return -1;  // no sound on one side
  const int64_t silentFrom = std::prev(before)->firstFrame + std::prev(before)->frames;
  return 1000.0 * static_cast<double>(after->firstFrame - silentFrom) / frequency;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const bool named = argc > 1 && argv[1][0] != '\0';
  std::string tune = named ? argv[1] : std::string(QV_SOURCE_DIR) + "/dat/flame.mid";
  const int loops = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  if (!named && !std::filesystem::exists(tune)) {
    tune = (std::filesystem::temp_directory_path() / "qv-loop-silence.mid").string();
    midi::Write(tune, midi::Arpeggio());
  }
  std::vector<uint8_t> bytes;
  {
    FILE* f = std::fopen(tune.c_str(), "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "%s: cannot be read\n", tune.c_str());
      return 1;
    }
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  plat::MidiSummary summary;
  std::string reason;
  if (!plat::ReadMidiSummary(bytes.data(), bytes.size(), summary, reason)) {
    std::fprintf(stderr, "%s: %s\n", tune.c_str(), reason.c_str());
    return 1;
  }

  MidiPlay(tune, true);
  int64_t started = plat::Now();
  if (!capture::Start(true)) {
    std::fprintf(stderr, "no 16-bit audio output to listen to\n");
    return 1;
  }
  const int frequency = capture::Frequency();
  std::printf("%s: %lld ms a loop, polled every 100 ms\n", tune.c_str(),
              static_cast<long long>(summary.lengthMs));

  std::vector<LoopPoint> points;
  int64_t lastPoll = started;
  while (static_cast<int>(points.size()) < loops) {
    const int64_t now = plat::Now();
    if (now - lastPoll > 100) {  // a slot fires once its interval has strictly passed
      lastPoll = now;
      char mode[32] = "";
      plat::mciSendString("status Midi1 mode", mode, 31, nullptr);
      const bool restarts = std::string(mode) == "stopped";
      const int64_t frame = capture::frames.load();
      MidiPoll();
      if (restarts) {
        points.push_back({now - (started + summary.lengthMs), frame});
        started = now;
      }
    }
    SDL_Delay(1);
  }
  SDL_Delay(500);  // the new start reaches the output
  capture::Stop();

  double worst = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const double silence = SilenceAround(points[i].outputFrame, frequency);
    worst = std::max(worst, silence);
    std::printf("loop point %zu: restart %lld ms after the tune's end, silence %.1f ms\n", i + 1,
                static_cast<long long>(points[i].lateMs), silence);
  }
  std::printf("longest silence at a loop point: %.1f ms\n", worst);
  MidiClose();
  return 0;
}
