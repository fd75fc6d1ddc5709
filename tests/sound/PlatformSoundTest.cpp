// The platform's music device and wave sound, on the headless back end's virtual clock.
#include <cstring>

#include "SoundFixture.h"

namespace {

using Lines = std::vector<std::string>;

uint32_t Mci(const std::string& command) { return plat::mciSendString(command, nullptr, 0, nullptr); }

using PlatformSound = SoundTest;

TEST_F(PlatformSound, TunePlaysForItsOwnLengthThenReportsStopped) {
  EXPECT_EQ(Mci("open dat\\flame.mid alias Midi1"), 0u);
  EXPECT_EQ(Status(), "stopped");  // opened, not yet played
  EXPECT_EQ(Mci("play Midi1 notify"), 0u);
  At(kTuneMs - 1);
  EXPECT_EQ(Status(), "playing");
  At(kTuneMs);
  EXPECT_EQ(Status(), "stopped");
  At(kTuneMs + 5000);
  EXPECT_EQ(Status(), "stopped");  // it does not start again by itself

  At(kTuneMs + 5050);
  EXPECT_EQ(Mci("play Midi1 from 0"), 0u);
  At(2 * kTuneMs + 5049);
  EXPECT_EQ(Status(), "playing");
  At(2 * kTuneMs + 5050);
  EXPECT_EQ(Status(), "stopped");

  EXPECT_EQ(Mci("close Midi1"), 0u);
  EXPECT_EQ(Status(), "error");
  EXPECT_NE(Mci("close Midi1"), 0u);  // nothing open any more
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0",
                            "MusicPlayFromStart @7050", "MusicClose @9050"}));
}

// "play notify" plays from where the tune stands; only "from 0" goes back to its start.
TEST_F(PlatformSound, PlayNotifyGoesOnFromWhereTheTuneStands) {
  ASSERT_EQ(Mci("open dat\\flame.mid alias Midi1"), 0u);
  ASSERT_EQ(Mci("play Midi1 notify"), 0u);
  At(500);
  EXPECT_EQ(Mci("play Midi1 notify"), 0u);  // already playing: goes on
  At(kTuneMs);
  EXPECT_EQ(Status(), "stopped");
  EXPECT_EQ(Mci("play Midi1 notify"), 0u);  // at its end: nothing more to play
  EXPECT_EQ(Status(), "stopped");
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0"}));
}

// Only the five commands, exactly as the game writes them, are carried out: anything else
// fails, empties the answer, and leaves the playing tune alone.
TEST_F(PlatformSound, AnyOtherCommandFailsAndChangesNothing) {
  const char* refused[] = {
      "",
      "open dat\\flame.mid alias Midi1",  // already open under that alias
      "open dat\\flame.mid alias Midi2",  // only one device at a time
      "open dat\\flame.mid",
      "open  dat\\flame.mid alias Midi1",
      "OPEN dat\\flame.mid alias Midi2",
      "open dat\\flame.mid type sequencer alias Midi2",
      "play Midi1",
      "play Midi1 from 10",
      "play Midi1 from 0 notify",
      "play midi1 notify",
      "play Midi1  notify",
      "play Midi1 notify ",
      "Play Midi1 notify",
      "play Midi2 notify",
      "status Midi1",
      "status Midi1 position",
      "status Midi1 Mode",
      "status Midi1 mode wait",
      "close Midi1 ",
      "close midi1",
      "close Midi2",
      "close",
      "close all",
      "stop Midi1",
      "pause Midi1",
      "seek Midi1 to start",
  };
  ASSERT_EQ(Mci("open dat\\flame.mid alias Midi1"), 0u);
  ASSERT_EQ(Mci("play Midi1 notify"), 0u);
  At(300);
  for (const char* command : refused) {
    char answer[32] = "junk";
    EXPECT_NE(plat::mciSendString(command, answer, 31, nullptr), 0u) << '"' << command << '"';
    EXPECT_STREQ(answer, "") << '"' << command << '"';
    EXPECT_EQ(Status(), "playing") << '"' << command << '"';
  }
  At(kTuneMs);
  EXPECT_EQ(Status(), "stopped");  // the tune's timing was not touched either
  EXPECT_EQ(Calls(), (Lines{"MusicOpen dat/flame.mid @0", "MusicPlayFromStart @0"}));
}

// A tune that cannot be played is refused at the open, before the back end sees it; the
// device then does not exist, and later commands fail without effect.
TEST_F(PlatformSound, UnplayableTuneIsRefusedAtTheOpen) {
  const char* names[] = {"dat\\missing.mid", "dat\\noise.mid", "dat\\cut.mid", "dat\\folder.mid",
                         "dat\\"};
  for (const char* name : names) {
    EXPECT_NE(Mci(std::string("open ") + name + " alias Midi1"), 0u) << name;
    EXPECT_NE(Mci("play Midi1 notify"), 0u) << name;
    EXPECT_EQ(Status(), "error") << name;
    EXPECT_NE(Mci("play Midi1 from 0"), 0u) << name;
    EXPECT_NE(Mci("close Midi1"), 0u) << name;
  }
  EXPECT_EQ(Calls(), Lines{});
  // Nothing was left half open: a good tune opens under the same alias.
  EXPECT_EQ(Mci("open dat\\flame.mid alias Midi1"), 0u);
}

TEST_F(PlatformSound, AnswerIsCutToTheBufferWithAZero) {
  ASSERT_EQ(Mci("open dat\\flame.mid alias Midi1"), 0u);
  char answer[8];
  std::memset(answer, 'x', sizeof answer);
  EXPECT_NE(plat::mciSendString("status Midi1 mode", answer, 4, nullptr), 0u);
  EXPECT_STREQ(answer, "sto");
  EXPECT_EQ(answer[4], 'x');  // nothing written past the given length
  EXPECT_NE(plat::mciSendString("status Midi1 mode", answer, 1, nullptr), 0u);
  EXPECT_STREQ(answer, "");
  EXPECT_EQ(plat::mciSendString("status Midi1 mode", answer, 8, nullptr), 0u);
  EXPECT_STREQ(answer, "stopped");
  EXPECT_EQ(plat::mciSendString("status Midi1 mode", nullptr, 0, nullptr), 0u);
}

TEST_F(PlatformSound, WaveFlagsEmptyNameAndMissingFile) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool plays;
    const char* call;
  } cases[] = {
      {"dat\\open.wav", plat::SND_ASYNC | plat::SND_NODEFAULT, true, "WavePlay dat/open.wav @0"},
      {"dat\\open.wav", 11, true, "WavePlay dat/open.wav loop @0"},
      {"", 3, true, "WaveStop @0"},
      // Never handed to the back end, which is given only bytes the platform read whole;
      // the sound playing ends all the same.
      {"dat\\missing.wav", 3, false, "WaveStop @0"},
      {"dat\\huge.wav", 3, false, "WaveStop @0"},
      {"dat\\folder.mid", 3, false, "WaveStop @0"},
  };
  PutFile("dat/huge.wav", std::string((16 << 20) + 1, 'w'));
  for (const Case& c : cases) {
    headless::Reset(kStart);
    EXPECT_EQ(plat::sndPlaySound(c.name, c.flags), c.plays) << c.name << " " << c.flags;
    EXPECT_EQ(Calls(), Lines{c.call}) << c.name << " " << c.flags;
  }
}

// The back end is handed the very bytes the platform checked, never a name to open again:
// a file changed after the check changes nothing of what plays.
TEST_F(PlatformSound, BackEndIsHandedTheCheckedBytes) {
  const std::string tune = GetFile("dat/flame.mid"), wave = GetFile("dat/open.wav");
  PutFile("dat/checked.mid", tune);
  PutFile("dat/checked.wav", wave);
  ASSERT_EQ(Mci("open dat\\checked.mid alias Midi1"), 0u);
  EXPECT_TRUE(plat::sndPlaySound("dat\\checked.wav", plat::SND_ASYNC));
  PutFile("dat/checked.mid", "swapped");
  PutFile("dat/checked.wav", "swapped");
  EXPECT_EQ(Mci("play Midi1 from 0"), 0u);
  const std::vector<headless::AudioCall>& calls = headless::AudioCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].call, "MusicOpen");
  EXPECT_EQ(calls[0].bytes, tune);
  EXPECT_EQ(calls[1].call, "WavePlay");
  EXPECT_EQ(calls[1].bytes, wave);
  EXPECT_EQ(calls[2].call, "MusicPlayFromStart");
}

}  // namespace
