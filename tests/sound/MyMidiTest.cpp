// The game's sound modules over the platform, on the headless back end. The platform takes
// only the exact command strings, and "play Midi1 notify" does not go back to the start of
// a tune that has ended, so every call the back end records proves one exact string.
#include "SoundFixture.h"

namespace {

using Lines = std::vector<std::string>;
using GameSound = SoundTest;

// Polls as slot 0 does: every 100 ms from `first` up to `until` (times after kStart).
void PollEvery100(int64_t first, int64_t until) {
  for (int64_t t = first; t <= until; t += 100) {
    SoundTest::At(t);
    MidiPoll();
  }
}

TEST_F(GameSound, WavePlayStoresTheNameAndPassesFlags3Or11) {
  for (bool loop : {false, true}) {
    headless::Reset(kStart);
    WavePlay("dat\\open.wav", loop);
    EXPECT_EQ(WaveName, "dat\\open.wav");
    EXPECT_EQ(WaveLoop, loop);
    EXPECT_EQ(Calls(), Lines{loop ? "WavePlay dat/open.wav loop @0" : "WavePlay dat/open.wav @0"});
  }
}

TEST_F(GameSound, WaveStopSendsAnEmptyNameAndForgetsTheSound) {
  WavePlay("dat\\open.wav", true);
  At(40);
  WaveStop();
  EXPECT_EQ(WaveName, "");
  EXPECT_FALSE(WaveLoop);
  At(90);
  WaveStop();  // nothing playing: harmless
  EXPECT_EQ(WaveName, "");
  EXPECT_FALSE(WaveLoop);
  EXPECT_EQ(Calls(), (Lines{"WavePlay dat/open.wav loop @0", "WaveStop @40", "WaveStop @90"}));
}

TEST_F(GameSound, MidiPlayClosesStoresOpensPlaysAndSetsMusicOn) {
  MidiPlay("dat\\flame.mid", true);
  EXPECT_TRUE(MusicOn);
  EXPECT_EQ(MidiName, "dat\\flame.mid");
  EXPECT_TRUE(MidiLoop);
  // The first close finds nothing open and fails quietly.
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0"}));

  // Again while it plays: the old tune is closed and the new one starts from its beginning.
  At(1500);
  MidiPlay("dat\\flame.mid", false);
  EXPECT_FALSE(MidiLoop);
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0", "MusicClose @1500",
                            "MusicOpen dat/flame.mid @1500", "MusicPlayFromStart @1500"}));
  At(1500 + kTuneMs - 1);
  EXPECT_EQ(Status(), "playing");
}

// The slot polls at its own pace, here 37 ms past each whole 100 ms: every restart comes at
// the first poll after the tune's end, from position 0.
TEST_F(GameSound, LoopingTuneRestartsFromZeroAtTheFirstPollAfterItsEnd) {
  MidiPlay("dat\\flame.mid", true);
  PollEvery100(37, 8500);
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0",
                            "MusicPlayFromStart @2037", "MusicPlayFromStart @4037",
                            "MusicPlayFromStart @6037", "MusicPlayFromStart @8037"}));
  EXPECT_TRUE(MusicOn);
}

TEST_F(GameSound, TuneThatDoesNotLoopIsClosedWhenItEnds) {
  MidiPlay("dat\\flame.mid", false);
  PollEvery100(0, kTuneMs - 100);
  EXPECT_TRUE(MusicOn);
  At(kTuneMs);
  MidiPoll();
  EXPECT_FALSE(MusicOn);
  PollEvery100(kTuneMs + 100, 6000);
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0", "MusicClose @2000"}));
}

TEST_F(GameSound, PollDoesNothingWhileMusicIsOff) {
  MidiPlay("dat\\flame.mid", true);
  MusicOn = false;  // the device stays open, but the music counts as not requested
  PollEvery100(100, 5000);
  EXPECT_EQ(Status(), "stopped");  // ended, and nobody restarted it
  MidiClose();
  PollEvery100(5100, 9000);
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0", "MusicClose @5000"}));
}

// A missing tune, and a file that is no tune, fail at the open; MusicOn is set all the same,
// and each poll only asks again, until the next close.
TEST_F(GameSound, UnplayableMusicLeavesMusicOnAndPollsOnlyAsk) {
  for (const char* name : {"dat\\missing.mid", "dat\\noise.mid"}) {
    for (bool loop : {true, false}) {  // not looping, an empty answer must not close either
      headless::Reset(kStart);
      MidiPlay(name, loop);
      EXPECT_TRUE(MusicOn) << name;
      EXPECT_EQ(MidiName, name);
      PollEvery100(100, 10000);
      EXPECT_TRUE(MusicOn) << name << " loop " << loop;
      MidiClose();
      EXPECT_FALSE(MusicOn) << name;
      EXPECT_EQ(Calls(), Lines{}) << name;
    }
  }
}

}  // namespace
