// A working folder with a dat folder of sound files, entered for the whole test suite, and a
// headless back end reset for every test, its clock at kStart.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "MidiBuilder.h"
#include "backend/headless/Headless.h"
#include "platform/Sound.h"
#include "sound/MyMidi.h"
#include "sound/MyWave.h"

class SoundTest : public ::testing::Test {
 public:
  static constexpr int64_t kStart = 1'000'000;
  static constexpr int64_t kTuneMs = 2000;  // midi::Arpeggio()

  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    dir_.emplace();
    folder_ = dir_->Path();
    fs::create_directory(folder_ / "dat");
    fs::create_directory(folder_ / "dat" / "folder.mid");
    midi::Write((folder_ / "dat" / "flame.mid").string(), midi::Arpeggio());
    const midi::Bytes tune = midi::Arpeggio();
    midi::Write((folder_ / "dat" / "cut.mid").string(), midi::Bytes(tune.begin(), tune.end() - 5));
    // A wave file under a MIDI name: the mixer would take it, but it is no tune.
    midi::Bytes wave = midi::Chunk("RIFF", {'W', 'A', 'V', 'E'});
    wave.resize(64, 0);
    midi::Write((folder_ / "dat" / "noise.mid").string(), wave);
    midi::Write((folder_ / "dat" / "open.wav").string(), wave);
  }

  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    plat::mciSendString("close Midi1", nullptr, 0, nullptr);
    MyMidiInit();
    MyWaveInit();
    headless::Reset(kStart);
  }

  // The audio calls so far, one line each: call, path, "loop" for a looping wave, and the
  // time after kStart.
  static std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    for (const headless::AudioCall& c : headless::AudioCalls()) {
      std::string line = c.call;
      if (!c.path.empty()) line += " " + c.path;
      if (c.loop) line += " loop";
      line += " @" + std::to_string(c.time - kStart);
      lines.push_back(line);
    }
    return lines;
  }

  // The answer of "status Midi1 mode", or "error" when the command fails.
  static std::string Status() {
    char answer[32] = "junk";
    const uint32_t result = plat::mciSendString("status Midi1 mode", answer, 31, nullptr);
    return result == 0 ? std::string(answer) : "error" + std::string(answer);
  }

  static void At(int64_t afterStart) { headless::SetNow(kStart + afterStart); }

 private:
  static inline std::optional<TempDir> dir_;
  static inline std::filesystem::path folder_;
};
