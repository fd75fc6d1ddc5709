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

namespace {

constexpr int kRate = 44100;
constexpr int kTailMs = 4000;

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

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
  const int64_t frames = (tune.lengthMs + kTailMs) * kRate / 1000;
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
  for (int64_t done = 0; done < frames;) {
    const int block = static_cast<int>(std::min<int64_t>(1024, frames - done));
    backend::sdl::SynthRender(samples.data() + done * 2, block, 2);
    done += block;
  }
  backend::sdl::SynthClose();

  std::string wav = "RIFF";
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  Put32(wav, 36 + data);
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);
  Put16(wav, 2);
  Put32(wav, kRate);
  Put32(wav, kRate * 4);
  Put16(wav, 4);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, data);
  for (int16_t v : samples) Put16(wav, static_cast<uint16_t>(v));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out.good()) return 1;
  std::printf("%u\n", backend::web::SoundHash(file));
  return 0;
}
