// Renders a tune for the web page with the Linux build's own synthesiser and settings
// (src/backend/sdl/Synth.cpp), so the page plays the very samples the desktop plays:
//   render-tune TUNE.mid OUT.wav
// The WAV holds the tune's length and then four seconds of its last notes dying away, at
// 44100 frames a second, 16-bit stereo. Prints the tune file's FNV-1a hash, by which the
// page knows the rendering belongs to the MIDI file it is given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "backend/sdl/Synth.h"
#include "backend/web/SoundHash.h"
#include "platform/MidiFile.h"
#include "platform/WaveWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kTailMs = 4000;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render-tune TUNE.mid OUT.wav\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  plat::MidiSummary tune;
  std::string reason;
  if (!plat::ReadMidiSummary(bytes.data(), bytes.size(), tune, reason)) {
    std::fprintf(stderr, "render-tune: %s: %s\n", argv[1], reason.c_str());
    return 1;
  }
  const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!backend::sdl::SynthOpen(kRate) || !backend::sdl::SynthLoad(file)) return 1;
  backend::sdl::SynthPlayFromStart();
  backend::sdl::SynthAwaitRecording();  // taken far faster than real time
  const int64_t frames = (tune.lengthMs + kTailMs) * kRate / 1000;
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
  for (int64_t done = 0; done < frames;) {
    const int block = static_cast<int>(std::min<int64_t>(backend::sdl::kMixerPeriod, frames - done));
    backend::sdl::SynthRender(samples.data() + done * 2, block, 2);
    done += block;
  }
  backend::sdl::SynthClose();

  const std::vector<uint8_t> wav = plat::PcmWaveFile(kRate, 2, samples);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  if (!out.good()) return 1;
  std::printf("%u\n", backend::web::SoundHash(file));
  return 0;
}
