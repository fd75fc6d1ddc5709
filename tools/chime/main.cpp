// quorvane-chime OUT.wav: synthesises the win chime, a rising C major arpeggio (C6 E6 G6
// C7) of struck-bar tones, into a mono 16-bit 44100 Hz PCM wave file.
//
// Each tone is a few inharmonic partials (the ratios of a free metal bar, which is what
// makes a glockenspiel sound bright) that decay at their own rates after a short attack.
// Only +, -, * and / of doubles are used, with our own sine, so the bytes are the same
// on every machine and a fresh build of the data reproduces the shipped file exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/WaveWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 1.6;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.7;  // of full scale: about -3 dBFS, far from clipping

// sin(2 * pi * phase) for phase in [0, 1), by folding into [-pi/2, pi/2] and a Taylor
// series (error below 1e-9 there).
double Sine(double phase) {
  double u = phase - 0.5;  // sin(2 pi p) = -sin(2 pi (p - 0.5))
  if (u > 0.25) u = 0.5 - u;
  else if (u < -0.25) u = -0.5 - u;
  double x = 2 * kPi * u, x2 = x * x, term = x, sum = x;
  for (int n = 1; n <= 7; ++n) {
    term *= -x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return -sum;
}

struct Partial {
  double ratio;      // of the note's frequency
  double amplitude;
  double decay;      // seconds to fall to 1/e
};

// A struck bar: the fundamental rings longest; the bright upper partials die fast.
constexpr Partial kPartials[] = {
    {1.0, 1.0, 0.75},
    {2.0, 0.22, 0.40},
    {2.756, 0.30, 0.22},
    {5.404, 0.12, 0.09},
};

struct Note {
  double frequency;  // Hz, equal temperament from A4 = 440
  double start;      // seconds
  double gain;
};

constexpr Note kNotes[] = {
    {1046.502, 0.00, 0.80},  // C6
    {1318.510, 0.08, 0.80},  // E6
    {1567.982, 0.16, 0.85},  // G6
    {2093.005, 0.24, 1.00},  // C7, the top, rings on
};

std::vector<double> Render() {
  const int total = static_cast<int>(kSeconds * kRate);
  std::vector<double> mix(total, 0.0);
  const int attack = kRate * 3 / 1000;  // 3 ms, so the strike does not click
  for (const Note& note : kNotes) {
    const int first = static_cast<int>(note.start * kRate);
    for (const Partial& p : kPartials) {
      const double step = note.frequency * p.ratio / kRate;
      const double fall = 1.0 - 1.0 / (p.decay * kRate);  // per sample, ~exp(-1/(decay*rate))
      double phase = 0, level = note.gain * p.amplitude;
      for (int i = first; i < total; ++i) {
        const int since = i - first;
        const double ramp = since < attack ? static_cast<double>(since) / attack : 1.0;
        mix[i] += level * ramp * Sine(phase);
        level *= fall;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
      }
    }
  }
  // The last 0.25 s fade to silence, so the file ends without a click.
  const int fade = kRate / 4;
  for (int i = total - fade; i < total; ++i) {
    mix[i] *= static_cast<double>(total - 1 - i) / (fade - 1);
  }
  return mix;
}

// The mix scaled so that its loudest sample is kPeak of full scale, as 16-bit samples.
std::vector<int16_t> Samples(const std::vector<double>& mix) {
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  const double scale = peak > 0 ? kPeak * 32767.0 / peak : 0.0;
  std::vector<int16_t> samples;
  samples.reserve(mix.size());
  for (double s : mix)
    samples.push_back(static_cast<int16_t>(std::lround(s * scale)));  // |v| <= 0.7 * 32767
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorvane-chime OUT.wav\n";
    return 2;
  }
  const std::string path = argv[1];
  const std::vector<uint8_t> bytes = plat::MonoWaveFile(kRate, Samples(Render()));
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (int code = plat::WriteFileAtomic(path, view)) {
    std::cerr << path << ": cannot write: " << std::strerror(code) << "\n";
    return 1;
  }
  return 0;
}
