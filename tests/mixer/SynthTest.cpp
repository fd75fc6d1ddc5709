// The synthesiser's recorded plays against live ones: a play copied from the recording,
// or recorded up to the bound and synthesised live from there, is the very samples a live
// play renders. Each case runs in a process of its own, without an audio device, so that
// nothing but the test takes the synthesiser's output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MidiBuilder.h"
#include "backend/sdl/Synth.h"

namespace {

constexpr int kRate = 22050;
constexpr int kAlwaysLive = 0;

using Samples = std::vector<int16_t>;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A tune of seconds: a note every quarter second on a piano, then a last chord left to die
// away after the end.
std::string LongTune(int seconds) {
  midi::Track t;
  t.Tempo(0, 500000).Event(0, {0xC0, 0x00});
  for (int i = 0; i < seconds * 4; ++i) t.Note(0, static_cast<uint8_t>(48 + i % 24), 240);
  t.Event(0, {0x90, 60, 110}).Event(0, {0x90, 67, 110}).Event(480, {0x80, 60, 0}).Event(0, {0x80, 67, 0});
  t.End();
  const midi::Bytes bytes = midi::File(0, 480, {t});
  return {bytes.begin(), bytes.end()};
}

// The next frames of the play, taken as the mixer takes them.
Samples Take(int64_t frames) {
  constexpr int kBlock = backend::sdl::kMixerPeriod;
  Samples out(static_cast<size_t>(frames) * 2, int16_t{-1});
  for (int64_t done = 0; done < frames; done += kBlock)
    backend::sdl::SynthRender(out.data() + done * 2, static_cast<int>(std::min<int64_t>(kBlock, frames - done)), 2);
  return out;
}

struct Plays {
  Samples first;   // cut short by a play from the start
  Samples second;  // whole, with the silence after it
};

// Plays the tune with the synthesiser bounded at maxRecordedSeconds: a part of the first
// play, then a second play from the start. The plays are taken once the recording is whole
// or given up: taken faster than real time, they would overtake the recorder, and on a
// loaded machine the wait for it could run out (a drop-out, as on a late audio thread).
Plays Render(const std::string& tune, int maxRecordedSeconds, int64_t frames) {
  Plays plays;
  if (!backend::sdl::SynthOpen(kRate, maxRecordedSeconds) || !backend::sdl::SynthLoad(tune)) {
    std::fprintf(stderr, "the synthesiser did not start\n");
    std::exit(2);
  }
  backend::sdl::SynthPlayFromStart();
  backend::sdl::SynthAwaitRecording();
  plays.first = Take(frames / 2);
  backend::sdl::SynthLoad(tune);  // the same tune again: kept, recording and all
  backend::sdl::SynthPlayFromStart();
  plays.second = Take(frames);
  backend::sdl::SynthClose();
  return plays;
}

// Child processes say on stderr what differs and exit 1.
bool Same(const Samples& live, const Samples& other, const char* what) {
  size_t at = 0;
  while (at < live.size() && at < other.size() && live[at] == other[at]) ++at;
  if (at == live.size() && at == other.size()) return true;
  std::fprintf(stderr, "%s differs from the live play at frame %zu (%d, not %d)\n", what, at / 2,
               at < other.size() ? other[at] : 0, at < live.size() ? live[at] : 0);
  return false;
}

bool Audible(const Samples& s) {
  for (int16_t v : s)
    if (v > 1000 || v < -1000) return true;
  std::fprintf(stderr, "a play is silent\n");
  return false;
}

// The shipped tune and a tune four times as long as a small bound, each as a live play
// from a fresh synthesiser, as recorded plays, and with a bound it outlasts: recorded up
// to the bound and live after it. Every play lasts past the tune's end, into the silence
// after its tails. A live play again from the start is not quite a fresh one (FluidSynth
// keeps its clock and ends the last play's voices within its next block), so a play after
// the bound was met is held against a live play after the same history.
bool RecordedPlaysMatchLivePlays() {
  struct Case {
    std::string name, tune;
    int64_t frames;
    int bound;  // seconds, shorter than the tune
  };
  const std::vector<Case> cases{
      {"dat/flame.mid", ReadFile(std::string(QV_SOURCE_DIR) + "/dat/flame.mid"), int64_t{kRate} * 60, 20},
      {"a tune of 8 seconds", LongTune(8), int64_t{kRate} * 12, 2},
  };
  bool ok = true;
  for (const Case& c : cases) {
    std::fprintf(stderr, "%s:\n", c.name.c_str());
    const Plays live = Render(c.tune, kAlwaysLive, c.frames);
    const Plays fresh = Render(c.tune, kAlwaysLive, c.frames * 2);  // first play whole
    const Samples whole(fresh.first.begin(), fresh.first.begin() + static_cast<ptrdiff_t>(c.frames) * 2);
    ok = Audible(whole) && whole.back() == 0 && ok;
    const Plays recorded = Render(c.tune, backend::sdl::kMaxRecordedSeconds, c.frames);
    ok = Same(live.first, recorded.first, "the first recorded play") && ok;
    ok = Same(whole, recorded.second, "a play from the recording") && ok;
    const Plays bounded = Render(c.tune, c.bound, c.frames);
    ok = Same(live.first, bounded.first, "a play recorded up to the bound, then live") && ok;
    ok = Same(live.second, bounded.second, "a play after the bound was met") && ok;
  }
  return ok;
}

TEST(Synth, RecordedPlaysAreTheSamplesOfLivePlays) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RecordedPlaysMatchLivePlays() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
