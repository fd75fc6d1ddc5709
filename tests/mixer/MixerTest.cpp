// The SDL back end's audio through the real mixer, on SDL's dummy driver: what it plays
// must reach the mixed output, and what it stops must leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "Capture.h"
#include "MidiBuilder.h"
#include "backend/Backend.h"
#include "platform/Sound.h"
#include "platform/Toolkit.h"
#include "platform/WaveWriter.h"

namespace {

namespace fs = std::filesystem;

// Loud enough to be a note or a tone, far above the rounding noise of a mix (a silent
// mix is exactly 0).
constexpr int kAudible = 1000;

// A 16-bit mono wave file of a sine tone.
midi::Bytes SineWave(int ms, int frequency = 440) {
  const int rate = 22050;
  const int count = rate * ms / 1000;
  std::vector<int16_t> samples;
  for (int i = 0; i < count; ++i)
    samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * frequency * i / rate)));
  return plat::MonoWaveFile(rate, samples);
}

class Mixer : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_.emplace();
    midi::Write(Path("tune.mid"), midi::Arpeggio());
    midi::Track blip;  // one short note at the start, and a tune of 300 ms
    blip.Note(0, 72, 96).End(192);
    midi::Write(Path("blip.mid"), midi::File(0, 480, {blip}));
    midi::Write(Path("tone.wav"), SineWave(250));
    midi::Write(Path("wave.mid"), SineWave(250));  // no tune, though named like one
    // The first call opens the device; bytes that are no sound play nothing.
    ASSERT_FALSE(backend::WavePlay(NotASound(), false));
    ASSERT_TRUE(capture::Start()) << "the mixer did not open 16-bit output on the dummy driver";
  }

  static void TearDownTestSuite() {
    capture::Stop();
    dir_.reset();
  }

  void TearDown() override {
    backend::WaveStop();
    backend::MusicClose();
  }

  static std::string Path(const std::string& name) { return (dir_->Path() / name).string(); }
  // A file of the folder as the platform hands it over: its name and its bytes.
  static backend::SoundFile Sound(const std::string& name) {
    return {Path(name), GetFile(Path(name))};
  }
  static backend::SoundFile NotASound() { return {"junk.wav", "RIFF, but no wave at all"}; }

  // Waits until the output has been silent for a while (tails of earlier sounds die away).
  static void AwaitSilence() {
    for (int i = 0; i < 60 && capture::PeakOver(100) != 0; ++i) {
    }
  }

 private:
  static inline std::optional<TempDir> dir_;
};

TEST_F(Mixer, OutputIsSilentWithNothingPlaying) {
  capture::frames = 0;
  EXPECT_EQ(capture::PeakOver(300), 0);
  EXPECT_GT(capture::frames.load(), 0) << "the dummy driver took no output at all";
}

TEST_F(Mixer, TunesPlayThroughFluidSynth) {
  std::vector<std::string> tunes{Path("tune.mid")};
  const std::string shipped = std::string(QV_SOURCE_DIR) + "/dat/flame.mid";
  if (fs::exists(shipped)) tunes.push_back(shipped);
  for (const std::string& tune : tunes) {
    ASSERT_TRUE(backend::MusicOpen({tune, GetFile(tune)})) << tune << ": " << Mix_GetError();
    backend::MusicPlayFromStart();
    EXPECT_GT(capture::PeakOver(1000), kAudible) << tune;
    backend::MusicClose();
    capture::PeakOver(100);  // the block being mixed at the close
    EXPECT_EQ(capture::PeakOver(300), 0) << tune << " sounds on after its close";
  }
}

// The tune is loaded once and played again from memory, also after it has ended for the
// mixer too (the synthesiser's tails and grace period are over).
TEST_F(Mixer, TunePlaysAgainFromTheStartAfterItHasEnded) {
  ASSERT_TRUE(backend::MusicOpen(Sound("blip.mid")));
  backend::MusicPlayFromStart();
  EXPECT_GT(capture::PeakOver(300), kAudible);
  AwaitSilence();
  EXPECT_EQ(capture::PeakOver(200), 0);
  backend::MusicPlayFromStart();
  EXPECT_GT(capture::PeakOver(300), kAudible);
}

// The mixer takes a wave file named like a tune for MIDI and "plays" it in near silence for
// a moment, so a looping tune would restart every poll for ever. The platform reads the file
// first and refuses it at the open, before the mixer sees it.
TEST_F(Mixer, WaveFileNamedLikeATuneIsRefusedAtTheOpen) {
  const std::string open = "open " + Path("wave.mid") + " alias Midi1";
  EXPECT_NE(plat::mciSendString(open, nullptr, 0, nullptr), 0u);
  EXPECT_NE(plat::mciSendString("play Midi1 notify", nullptr, 0, nullptr), 0u);
  char mode[32] = "junk";
  EXPECT_NE(plat::mciSendString("status Midi1 mode", mode, 31, nullptr), 0u);
  EXPECT_STREQ(mode, "");
  EXPECT_EQ(capture::PeakOver(300), 0);
}

// A tune through the platform plays, and is "stopped" once its own length has passed.
TEST_F(Mixer, TuneThroughThePlatformIsStoppedAtItsOwnLength) {
  auto mci = [](const std::string& command) { return plat::mciSendString(command, nullptr, 0, nullptr); };
  ASSERT_EQ(mci("open " + Path("blip.mid") + " alias Midi1"), 0u);
  ASSERT_EQ(mci("play Midi1 notify"), 0u);
  const int64_t started = plat::Now();
  EXPECT_GT(capture::PeakOver(150), kAudible);
  char mode[32] = "";
  while (plat::mciSendString("status Midi1 mode", mode, 31, nullptr) == 0 &&
         std::string(mode) == "playing" && plat::Now() - started < 5000)
    SDL_Delay(5);
  EXPECT_STREQ(mode, "stopped");
  EXPECT_GE(plat::Now() - started, 300);  // blip.mid lasts 300 ms
  EXPECT_EQ(mci("close Midi1"), 0u);
}

TEST_F(Mixer, WavePlaysOnceOrLoopsUntilStopped) {
  ASSERT_TRUE(backend::WavePlay(Sound("tone.wav"), false));
  EXPECT_GT(capture::PeakOver(150), kAudible);
  capture::PeakOver(250);
  EXPECT_EQ(capture::PeakOver(300), 0) << "a sound played once goes on after its end";

  ASSERT_TRUE(backend::WavePlay(Sound("tone.wav"), true));
  capture::PeakOver(600);
  EXPECT_GT(capture::PeakOver(300), kAudible) << "a looping sound ended";
  backend::WaveStop();
  capture::PeakOver(100);
  EXPECT_EQ(capture::PeakOver(300), 0) << "the stopped sound goes on";
}

TEST_F(Mixer, NewWaveRequestEndsTheSoundPlayingEvenWhenItFails) {
  ASSERT_TRUE(backend::WavePlay(Sound("tone.wav"), true));
  EXPECT_GT(capture::PeakOver(200), kAudible);
  EXPECT_FALSE(backend::WavePlay(NotASound(), false));
  capture::PeakOver(100);
  EXPECT_EQ(capture::PeakOver(300), 0);
}

// The back end plays the bytes it is handed, never the file at their name: a file swapped
// after the platform checked it (here for silence, or for nothing at all) is not what plays.
TEST_F(Mixer, WhatPlaysIsTheBytesHandedOverNotTheFileAtTheName) {
  const std::string swapped = Path("swapped.wav");
  midi::Write(swapped, SineWave(250, 0));  // a silent wave where the checked tone was
  const std::string toneBytes = GetFile(Path("tone.wav"));
  for (const std::string& name : {swapped, Path("gone.wav")}) {
    ASSERT_TRUE(backend::WavePlay({name, toneBytes}, true)) << name;
    EXPECT_GT(capture::PeakOver(200), kAudible) << name;
    backend::WaveStop();
    AwaitSilence();
  }

  midi::Track rest;  // a tune of the same shape that sounds no note
  rest.End(1920);
  midi::Write(Path("swapped.mid"), midi::File(0, 480, {rest}));
  ASSERT_TRUE(backend::MusicOpen({Path("swapped.mid"), GetFile(Path("tune.mid"))}));
  backend::MusicPlayFromStart();
  EXPECT_GT(capture::PeakOver(1000), kAudible);
  backend::MusicClose();
}

// Without an audio device the game runs silent: every call returns, a sound or tune counts
// as played, and nothing opens. Run in a fresh process, since the tests above open the
// device of this one.
TEST(NoAudioDevice, EveryCallReturnsAndPlaysNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::string tune = (dir.Path() / "tune.mid").string();
  midi::Write(tune, midi::Arpeggio());
  EXPECT_EXIT(
      {
        SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        backend::SoundFile file;
        file.name = tune;
        file.bytes = GetFile(tune);
        bool ok = backend::MusicOpen(file);
        backend::MusicPlayFromStart();
        ok = ok && backend::WavePlay(file, true);
        backend::WaveStop();
        backend::MusicClose();
        ok = ok && Mix_QuerySpec(nullptr, nullptr, nullptr) == 0;
        // The child runs this test afresh with a folder of its own, and std::exit skips
        // the folder's destructor.
        std::error_code ignored;
        fs::remove_all(dir.Path(), ignored);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "no audio");
}

}  // namespace
