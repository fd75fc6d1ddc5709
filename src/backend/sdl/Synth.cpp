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
// Leaves out: knowing when the tune ends (the platform knows its length).
#include "backend/sdl/Synth.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/sdl/SoundFontCut.h"

namespace backend::sdl {

namespace {

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;  // the tune playing; null: silent
  std::string soundFont;             // the soundfont's file
  int font = FLUID_FAILED;           // FluidSynth's id of the soundfont loaded for the tune
  std::vector<char> tune;            // the MIDI file, read once
  std::vector<float> stereo;         // one block as rendered
  SDL_mutex* lock = nullptr;         // the player, between the game and the audio thread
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

void DeletePlayer() {
  if (S().player == nullptr) return;
  fluid_player_stop(S().player);
  delete_fluid_player(S().player);
  S().player = nullptr;
}

// FluidSynth says little that a player needs; its errors go to stderr, the rest nowhere.
void Quiet(int, const char*, void*) {}

}  // namespace

bool SynthOpen(int rate) {
  Synth& s = S();
  if (s.synth) return true;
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
  s.synth = new_fluid_synth(s.settings);
  if (s.synth == nullptr) {
    std::fprintf(stderr, "cannot start the synthesiser: the game plays no music\n");
    SynthClose();
    return false;
  }
  // The soundfont is loaded with each tune, cut to what the tune plays (SoundFontCut.h).
  AddMemoryLoader(s.synth);
  s.soundFont = soundFont;
  fluid_synth_set_interp_method(s.synth, -1, FLUID_INTERP_LINEAR);
  s.lock = SDL_CreateMutex();
  return true;
}

// The player reads the tune from these bytes at every play (fluid_player_add_mem); a file
// is never opened by name.
bool SynthLoad(std::string_view midiFile) {
  if (midiFile.substr(0, 4) != "MThd") return false;
  SynthStop();
  std::vector<char> bytes(midiFile.begin(), midiFile.end());
  Synth& s = S();
  // A new tune gets the soundfont cut for it. Nothing plays meanwhile, and FluidSynth
  // guards its own fonts, so the audio thread is not held up while the font loads.
  if (s.font == FLUID_FAILED || bytes != s.tune) {
    if (s.font != FLUID_FAILED) fluid_synth_sfunload(s.synth, s.font, 1);
    s.font = LoadSoundFontFor(s.synth, s.soundFont, bytes);
    if (s.font == FLUID_FAILED) {
      std::fprintf(stderr, "cannot load the soundfont %s: the game plays no music\n",
                   s.soundFont.c_str());
      s.tune.clear();
      return false;
    }
  }
  s.tune = std::move(bytes);
  return true;
}

void SynthPlayFromStart() {
  Synth& s = S();
  if (!s.synth || s.tune.empty()) return;
  SDL_LockMutex(s.lock);
  DeletePlayer();
  fluid_synth_system_reset(s.synth);  // no note of the last play rings into the new one
  s.player = new_fluid_player(s.synth);
  if (s.player == nullptr || fluid_player_add_mem(s.player, s.tune.data(), s.tune.size()) != FLUID_OK ||
      fluid_player_play(s.player) != FLUID_OK)
    DeletePlayer();
  SDL_UnlockMutex(s.lock);
}

void SynthStop() {
  Synth& s = S();
  if (!s.synth) return;
  SDL_LockMutex(s.lock);
  DeletePlayer();
  fluid_synth_system_reset(s.synth);
  SDL_UnlockMutex(s.lock);
}

void SynthClose() {
  Synth& s = S();
  if (s.lock) SDL_LockMutex(s.lock);
  DeletePlayer();
  if (s.synth) delete_fluid_synth(s.synth);
  if (s.settings) delete_fluid_settings(s.settings);
  s.synth = nullptr;
  s.settings = nullptr;
  s.font = FLUID_FAILED;
  if (s.lock) {
    SDL_UnlockMutex(s.lock);
    SDL_DestroyMutex(s.lock);
  }
  s.lock = nullptr;
  s.tune.clear();
}

// Rendered as floating point and rounded here: FluidSynth's own 16-bit output adds
// dither, a hiss of one step that would never let the output fall silent.
void SynthRender(int16_t* out, int frames, int channels) {
  Synth& s = S();
  if (!s.lock) return;
  SDL_LockMutex(s.lock);
  // Once the tune is over the synthesiser still renders its last notes' release; a stopped
  // tune (no player) renders nothing at all.
  if (s.player) {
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
  SDL_UnlockMutex(s.lock);
}

}  // namespace backend::sdl
