// The music synthesiser: FluidSynth with the small General MIDI soundfont, cut to the
// presets the tune plays when the tune is loaded (SoundFontCut.h), playing one tune from
// memory.
// Its settings are chosen for a game that must stay light on a machine without a sound
// chip of its own: linear interpolation, no reverb and no chorus (with the defaults they
// are over a third of FluidSynth's work, and the small soundfont gains little from
// them), the mixer's own rate, one thread, and the tune's clock taken from the samples
// rendered, so it keeps time with the output exactly. The work is in proportion to the
// voices sounding; the shipped tune keeps some 50 going, most of them notes fading out
// after their release, and with 32 voices the quietest fading ones give way first, for
// little over half the work. Measured with the shipped tune, per second of music: 240
// million instructions at the defaults and 44100 frames, 41 million with these.
// Every play starts from a reset synthesiser, so every play renders the same samples: the
// first play is rendered once, on a thread of its own some 200 times faster than real
// time, and every play is copied from that recording. Once it is whole the synthesiser
// and its soundfont are deleted. A play longer than the bound is recorded up to it and
// then synthesised live from there, and every later play of it live from the start, as
// is any play when the recording cannot be made.
// Leaves out: knowing when the tune ends (the platform knows its length).
#include "backend/sdl/Synth.h"

#include <fluidsynth.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "backend/sdl/SoundFontCut.h"

namespace backend::sdl {

namespace {

// What the plays of the loaded tune come from.
enum class Take {
  None,       // not played yet
  Recording,  // the recorder is rendering the play; the frames so far are there
  Whole,      // the recording holds the whole play; silence after it
  Live,       // the recording (if any) and then the synthesiser with its player
};

// The recorder renders whole FluidSynth blocks (64 frames), so that nothing rendered is
// held back inside the synthesiser when it falls silent.
constexpr int kRecordBlock = kRenderBlock;
static_assert(kRecordBlock % 64 == 0 && kMixerPeriod % kRenderBlock == 0);
// How long the audio thread waits for a block the recorder has not rendered yet: well
// within the mixer's period (186 ms).
constexpr auto kMaxWait = std::chrono::milliseconds(20);

struct Synth {
  fluid_settings_t* settings = nullptr;  // set while open
  fluid_synth_t* synth = nullptr;        // made for a tune; gone once its play is recorded
  std::string soundFont;             // the soundfont's file
  int font = FLUID_FAILED;           // FluidSynth's id of the soundfont loaded for the tune
  std::vector<char> tune;            // the MIDI file, read once
  int64_t maxRecorded = 0;           // frames
  std::vector<float> stereo;         // one block as rendered, by the synthesiser's owner
  std::thread recorder;              // joined only on the game's thread
  std::atomic<bool> cancel{false};   // tells the recorder to give up
  // The synthesiser belongs to the recorder while the take is Recording, and otherwise to
  // whoever holds the lock.
  std::mutex lock;
  std::condition_variable recorded;  // more frames, or the take changed
  // Under the lock:
  fluid_player_t* player = nullptr;  // the live player; null: silent after the recording
  Take take = Take::None;
  std::unique_ptr<int16_t[]> recording;  // stereo frames, room for maxRecorded
  int64_t recordedFrames = 0;
  bool playing = false;
  int64_t position = 0;              // frames of this play given to the mixer

  ~Synth() {  // a program that ends without closing
    cancel = true;
    if (recorder.joinable()) recorder.join();
  }
};

Synth& S() {
  static Synth s;
  return s;
}

// $SDL_SOUNDFONTS (the mixer's own convention) first, then the soundfonts Debian ships.
std::string FindSoundFont() {
  std::vector<std::string> candidates;
  if (const char* env = std::getenv("SDL_SOUNDFONTS"); env && *env) {
    const std::string list = env;
    for (size_t start = 0, end; start <= list.size(); start = end + 1) {
      end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) candidates.push_back(list.substr(start, end - start));
    }
  }
  candidates.push_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
  candidates.push_back("/usr/share/sounds/sf2/FluidR3_GM.sf2");
  for (const std::string& path : candidates)
    if (std::error_code e; std::filesystem::is_regular_file(path, e)) return path;  // no FIFO
  return {};
}

void DeletePlayer(fluid_player_t*& player) {
  if (player == nullptr) return;
  fluid_player_stop(player);
  delete_fluid_player(player);
  player = nullptr;
}

// A player of the tune from its first tick, on a synthesiser reset so that no note of an
// earlier play rings into it; null when FluidSynth refuses the tune.
fluid_player_t* StartPlayer() {
  Synth& s = S();
  fluid_synth_system_reset(s.synth);
  fluid_player_t* player = new_fluid_player(s.synth);
  if (player != nullptr && (fluid_player_add_mem(player, s.tune.data(), s.tune.size()) != FLUID_OK ||
                            fluid_player_play(player) != FLUID_OK))
    DeletePlayer(player);
  return player;
}

// Rendered as floating point and rounded here: FluidSynth's own 16-bit output adds
// dither, a hiss of one step that would never let the output fall silent. A longer
// request is rendered a block at a time, as the recording is.
void Synthesise(int frames, int16_t* out, int channels) {
  for (; frames > kRenderBlock; frames -= kRenderBlock, out += kRenderBlock * channels)
    Synthesise(kRenderBlock, out, channels);
  Synth& s = S();
  s.stereo.resize(static_cast<size_t>(frames) * 2);
  fluid_synth_write_float(s.synth, frames, s.stereo.data(), 0, 2, s.stereo.data(), 1, 2);
  // Rounded half away from zero, as lround does, without a library call a sample: the
  // fraction left after cutting off the whole part is exact for numbers this small.
  auto sample = [](float v) {
    const float x = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    const int whole = static_cast<int>(x);
    const float fraction = x - static_cast<float>(whole);
    return static_cast<int16_t>(whole + (fraction >= 0.5f) - (fraction <= -0.5f));
  };
  for (int i = 0; i < frames; ++i) {
    const float left = s.stereo[2 * i], right = s.stereo[2 * i + 1];
    for (int c = 0; c < channels; ++c)
      out[i * channels + c] = sample(c == 0 ? left : c == 1 ? right : (left + right) / 2);
  }
}

// Recorded frames to output of any width. Past two channels the recording holds only the
// rounded left and right, so their mean may differ by one step from the live mean.
void CopyRecorded(const int16_t* stereo, int frames, int16_t* out, int channels) {
  if (channels == 2) {
    std::memcpy(out, stereo, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
    return;
  }
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[i * channels + c] = c < 2 ? stereo[2 * i + c] : static_cast<int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
}

// Ends the take under the lock and wakes an audio thread waiting for frames.
void SetTake(Take take, fluid_player_t* player) {
  Synth& s = S();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.take = take;
    s.player = player;
  }
  s.recorded.notify_all();
}

// The recording cut after its last sound (notes fading out below the last step go on for
// seconds): what follows it is silence anyway. A copy of the exact length hands the room
// left over back.
void KeepToLastSound(int64_t frames) {
  Synth& s = S();
  const int16_t* recorded = s.recording.get();
  while (frames > 0 && recorded[frames * 2 - 1] == 0 && recorded[frames * 2 - 2] == 0) --frames;
  auto exact = std::make_unique_for_overwrite<int16_t[]>(static_cast<size_t>(frames) * 2);
  std::copy_n(recorded, frames * 2, exact.get());
  std::lock_guard<std::mutex> hold(s.lock);
  s.recording.swap(exact);
  s.recordedFrames = frames;
}

// The recorder's thread: one play, rendered with the calls and the rounding of a live
// play, until the player is done and no voice sounds. Each block is written past the
// frames published, where nobody reads, and then published under the lock.
void Record() {
  Synth& s = S();
  fluid_player_t* player = StartPlayer();
  if (player == nullptr) return SetTake(Take::Live, nullptr);
  for (;;) {
    if (s.cancel) {
      DeletePlayer(player);
      return SetTake(Take::None, nullptr);
    }
    int64_t frames;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      frames = s.recordedFrames;
    }
    // Too long to keep: the synthesiser, exactly where the recording ends, plays on live.
    if (frames + kRecordBlock > s.maxRecorded) return SetTake(Take::Live, player);
    Synthesise(kRecordBlock, s.recording.get() + frames * 2, 2);
    {
      std::lock_guard<std::mutex> hold(s.lock);
      s.recordedFrames = frames + kRecordBlock;
    }
    s.recorded.notify_all();
    if (fluid_player_get_status(player) == FLUID_PLAYER_DONE &&
        fluid_synth_get_active_voice_count(s.synth) == 0) {
      KeepToLastSound(frames + kRecordBlock);
      break;
    }
  }
  // The synthesiser and its samples are needed again only for another tune, which makes
  // them anew; their memory goes back to the system.
  DeletePlayer(player);
  delete_fluid_synth(s.synth);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.synth = nullptr;
    s.font = FLUID_FAILED;
  }
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  SetTake(Take::Whole, nullptr);
}

// On the game's thread: the recorder, if any, ended.
void StopRecorder() {
  Synth& s = S();
  if (!s.recorder.joinable()) return;
  s.cancel = true;
  s.recorder.join();
  s.cancel = false;
}

// Forgets the recording and any live player: the next play starts afresh. The recorder
// must not be running.
void DropTake() {
  Synth& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  DeletePlayer(s.player);
  s.take = Take::None;
  s.recording.reset();
  s.recordedFrames = 0;
  s.playing = false;
}

// FluidSynth says little that a player needs; its errors go to stderr, the rest nowhere.
void Quiet(int, const char*, void*) {}

// The synthesiser as the settings say, ready for a soundfont; false when FluidSynth fails.
bool MakeSynth() {
  Synth& s = S();
  s.synth = new_fluid_synth(s.settings);
  if (s.synth == nullptr) return false;
  // The soundfont is loaded with each tune, cut to what the tune plays (SoundFontCut.h).
  AddMemoryLoader(s.synth);
  fluid_synth_set_interp_method(s.synth, -1, FLUID_INTERP_LINEAR);
  return true;
}

}  // namespace

bool SynthOpen(int rate, int maxRecordedSeconds) {
  Synth& s = S();
  if (s.settings) return true;
  const std::string soundFont = FindSoundFont();
  if (soundFont.empty()) {
    std::fprintf(stderr, "no General MIDI soundfont (fluid-soundfont-gm): the game plays no music\n");
    return false;
  }
  for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, Quiet, nullptr);
  s.settings = new_fluid_settings();
  fluid_settings_setnum(s.settings, "synth.sample-rate", rate);
  fluid_settings_setint(s.settings, "synth.reverb.active", 0);
  fluid_settings_setint(s.settings, "synth.chorus.active", 0);
  fluid_settings_setint(s.settings, "synth.polyphony", 32);
  fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
  fluid_settings_setint(s.settings, "synth.lock-memory", 0);
  fluid_settings_setnum(s.settings, "synth.gain", 1.0);
  fluid_settings_setstr(s.settings, "player.timing-source", "sample");
  if (!MakeSynth()) {
    std::fprintf(stderr, "cannot start the synthesiser: the game plays no music\n");
    SynthClose();
    return false;
  }
  s.soundFont = soundFont;
  s.maxRecorded = int64_t{std::max(maxRecordedSeconds, 0)} * rate;
  return true;
}

// The player reads the tune from these bytes at every play (fluid_player_add_mem); a file
// is never opened by name.
bool SynthLoad(std::string_view midiFile) {
  if (midiFile.substr(0, 4) != "MThd") return false;
  SynthStop();
  Synth& s = S();
  std::vector<char> bytes(midiFile.begin(), midiFile.end());
  if (bytes == s.tune) {
    std::lock_guard<std::mutex> hold(s.lock);
    // A recording being made or made needs no soundfont; every other take needs it.
    if (s.take == Take::Recording || s.take == Take::Whole || s.font != FLUID_FAILED) return true;
  }
  // A new tune gets the soundfont cut for it. Nothing plays meanwhile, and FluidSynth
  // guards its own fonts, so the audio thread is not held up while the font loads.
  StopRecorder();
  DropTake();
  s.tune.clear();
  if (s.synth == nullptr && !MakeSynth()) {
    std::fprintf(stderr, "cannot start the synthesiser: the game plays no music\n");
    return false;
  }
  if (s.font != FLUID_FAILED) fluid_synth_sfunload(s.synth, s.font, 1);
  s.font = LoadSoundFontFor(s.synth, s.soundFont, bytes);
  if (s.font == FLUID_FAILED) {
    std::fprintf(stderr, "cannot load the soundfont %s: the game plays no music\n",
                 s.soundFont.c_str());
    return false;
  }
  s.tune = std::move(bytes);
  return true;
}

void SynthPlayFromStart() {
  Synth& s = S();
  if (!s.settings || s.tune.empty()) return;
  std::unique_lock<std::mutex> hold(s.lock);
  s.position = 0;
  if (s.take == Take::Recording || s.take == Take::Whole) {
    s.playing = true;
    return;
  }
  if (s.take == Take::None && s.maxRecorded > 0) {
    hold.unlock();
    StopRecorder();  // one that ended, or was cancelled
    hold.lock();
    // Only the pages written become resident: the room for the longest play costs
    // nothing beyond the play's own length.
    s.recording = std::make_unique_for_overwrite<int16_t[]>(static_cast<size_t>(s.maxRecorded) * 2);
    s.recordedFrames = 0;
    s.take = Take::Recording;
    s.playing = true;
    try {
      s.recorder = std::thread(Record);
      return;
    } catch (const std::system_error&) {
      s.take = Take::None;  // no thread to spare: live, as below
    }
  }
  // Live from the start, as the recorder's last take left it or as no recording can be.
  hold.unlock();
  StopRecorder();
  hold.lock();
  DeletePlayer(s.player);
  s.recording.reset();
  s.recordedFrames = 0;
  s.take = Take::Live;
  s.player = StartPlayer();
  s.playing = true;
}

void SynthStop() {
  Synth& s = S();
  if (!s.settings) return;
  std::lock_guard<std::mutex> hold(s.lock);
  s.playing = false;
  // A recording goes on being made unheard; a live player and its notes end.
  if (s.take != Take::Live) return;
  DeletePlayer(s.player);
  fluid_synth_system_reset(s.synth);
  s.recording.reset();
  s.recordedFrames = 0;
}

void SynthClose() {
  Synth& s = S();
  StopRecorder();
  DropTake();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.synth) delete_fluid_synth(s.synth);
  if (s.settings) delete_fluid_settings(s.settings);
  s.synth = nullptr;
  s.settings = nullptr;
  s.font = FLUID_FAILED;
  s.tune.clear();
}

void SynthRender(int16_t* out, int frames, int channels) {
  Synth& s = S();
  std::unique_lock<std::mutex> hold(s.lock);
  if (!s.playing) return;
  const auto giveUp = std::chrono::steady_clock::now() + kMaxWait;
  for (int done = 0; done < frames;) {
    int16_t* at = out + static_cast<ptrdiff_t>(done) * channels;
    const int left = frames - done;
    if (s.position < s.recordedFrames) {
      const int n = static_cast<int>(std::min<int64_t>(left, s.recordedFrames - s.position));
      CopyRecorded(s.recording.get() + s.position * 2, n, at, channels);
      done += n;
      s.position += n;
    } else if (s.take == Take::Recording &&
               s.recorded.wait_until(hold, giveUp) == std::cv_status::no_timeout) {
      continue;  // more frames, or the take changed
    } else {
      // Past the whole recording, or the recorder late (a drop-out rather than the music
      // falling behind the game's clock), or live.
      if (s.take == Take::Live && s.player)
        Synthesise(left, at, channels);
      else
        std::fill_n(at, static_cast<size_t>(left) * channels, int16_t{0});
      done = frames;
      s.position += left;
    }
  }
}

void SynthAwaitRecording() {
  Synth& s = S();
  std::unique_lock<std::mutex> hold(s.lock);
  s.recorded.wait(hold, [&s] { return s.take != Take::Recording; });
}

}  // namespace backend::sdl
