// The audio libraries, loaded when the first sound plays. SDL_mixer brings FluidSynth
// and some thirty more (GLib, PulseAudio, JACK, libsndfile and the codecs under both),
// which a program linked to them maps and starts at every start: some 3 MB of memory on
// the title page, where nothing sounds, and time before the first frame. The program is
// therefore not linked to them: these definitions of the calls the back end makes open
// the library at the first call and pass every call on. Without the library a call does
// nothing and answers as the library answers a failure, so the game plays on silent.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <string>

namespace {

struct Library {
  const char* file;  // as the dynamic linker knows it
  void* handle = nullptr;
  std::string error;  // why it did not open
};
Library mixer{QV_MIXER_LIBRARY, nullptr, {}}, fluidSynth{QV_FLUIDSYNTH_LIBRARY, nullptr, {}};

void* Open(Library& library) {
  if (!library.handle && library.error.empty()) {
    library.handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) library.error = dlerror();
  }
  return library.handle;
}

template <class Function>
Function* Find(Library& library, const char* name) {
  void* handle = Open(library);
  return handle ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}

}  // namespace

// The call passed on to the library's own function of the same name, found once.
#define QV_FORWARD_TO(library, ret, name, params, args, failed) \
  extern "C" ret name params {                                  \
    static const auto real = Find<decltype(name)>(library, #name); \
    return real ? real args : failed;                           \
  }
#define QV_FORWARD_VOID_TO(library, name, params, args)         \
  extern "C" void name params {                                 \
    static const auto real = Find<decltype(name)>(library, #name); \
    if (real) real args;                                        \
  }
#define QV_FORWARD(...) QV_FORWARD_TO(fluidSynth, __VA_ARGS__)
#define QV_FORWARD_VOID(...) QV_FORWARD_VOID_TO(fluidSynth, __VA_ARGS__)

// SDL_mixer. Opening the device says why when the library is missing.
extern "C" int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  static const auto real = Find<decltype(Mix_OpenAudio)>(mixer, "Mix_OpenAudio");
  if (!real) return SDL_SetError("%s", mixer.error.empty() ? "no Mix_OpenAudio" : mixer.error.c_str());
  return real(frequency, format, channels, chunksize);
}
QV_FORWARD_TO(mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
              (frequency, format, channels), 0)
QV_FORWARD_VOID_TO(mixer, Mix_CloseAudio, (void), ())
QV_FORWARD_TO(mixer, Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc),
              nullptr)
QV_FORWARD_VOID_TO(mixer, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
QV_FORWARD_TO(mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
              (channel, chunk, loops), -1)
QV_FORWARD_TO(mixer, int, Mix_HaltChannel, (int channel), (channel), 0)
QV_FORWARD_TO(mixer, int, Mix_RegisterEffect,
              (int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg), (chan, f, d, arg), 0)
QV_FORWARD_VOID_TO(mixer, Mix_HookMusic,
                   (void(SDLCALL * mix_func)(void* udata, Uint8* stream, int len), void* arg),
                   (mix_func, arg))
QV_FORWARD_VOID_TO(mixer, Mix_SetPostMix,
                   (void(SDLCALL * mix_func)(void* udata, Uint8* stream, int len), void* arg),
                   (mix_func, arg))

// FluidSynth.
QV_FORWARD(fluid_log_function_t, fluid_set_log_function,
           (int level, fluid_log_function_t fun, void* data), (level, fun, data), nullptr)

QV_FORWARD(fluid_settings_t*, new_fluid_settings, (void), (), nullptr)
QV_FORWARD_VOID(delete_fluid_settings, (fluid_settings_t * settings), (settings))
QV_FORWARD(int, fluid_settings_setstr, (fluid_settings_t * settings, const char* name, const char* str),
           (settings, name, str), FLUID_FAILED)
QV_FORWARD(int, fluid_settings_setnum, (fluid_settings_t * settings, const char* name, double val),
           (settings, name, val), FLUID_FAILED)
QV_FORWARD(int, fluid_settings_setint, (fluid_settings_t * settings, const char* name, int val),
           (settings, name, val), FLUID_FAILED)

QV_FORWARD(fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings), (settings), nullptr)
QV_FORWARD_VOID(delete_fluid_synth, (fluid_synth_t * synth), (synth))
QV_FORWARD(fluid_settings_t*, fluid_synth_get_settings, (fluid_synth_t * synth), (synth), nullptr)
QV_FORWARD(int, fluid_synth_system_reset, (fluid_synth_t * synth), (synth), FLUID_FAILED)
QV_FORWARD(int, fluid_synth_sfload, (fluid_synth_t * synth, const char* filename, int reset_presets),
           (synth, filename, reset_presets), FLUID_FAILED)
QV_FORWARD(int, fluid_synth_sfunload, (fluid_synth_t * synth, int id, int reset_presets),
           (synth, id, reset_presets), FLUID_FAILED)
QV_FORWARD(fluid_sfont_t*, fluid_synth_get_sfont_by_id, (fluid_synth_t * synth, int id), (synth, id),
           nullptr)
QV_FORWARD(int, fluid_synth_get_active_voice_count, (fluid_synth_t * synth), (synth), 0)
QV_FORWARD(int, fluid_synth_set_interp_method, (fluid_synth_t * synth, int chan, int interp_method),
           (synth, chan, interp_method), FLUID_FAILED)
QV_FORWARD(int, fluid_synth_write_float,
           (fluid_synth_t * synth, int len, void* lout, int loff, int lincr, void* rout, int roff,
            int rincr),
           (synth, len, lout, loff, lincr, rout, roff, rincr), FLUID_FAILED)
QV_FORWARD_VOID(fluid_synth_add_sfloader, (fluid_synth_t * synth, fluid_sfloader_t* loader),
                (synth, loader))

QV_FORWARD(fluid_sfloader_t*, new_fluid_defsfloader, (fluid_settings_t * settings), (settings),
           nullptr)
QV_FORWARD(int, fluid_sfloader_set_callbacks,
           (fluid_sfloader_t * loader, fluid_sfloader_callback_open_t open,
            fluid_sfloader_callback_read_t read, fluid_sfloader_callback_seek_t seek,
            fluid_sfloader_callback_tell_t tell, fluid_sfloader_callback_close_t close),
           (loader, open, read, seek, tell, close), FLUID_FAILED)
QV_FORWARD(fluid_preset_t*, fluid_sfont_get_preset, (fluid_sfont_t * sfont, int bank, int prenum),
           (sfont, bank, prenum), nullptr)

QV_FORWARD(fluid_player_t*, new_fluid_player, (fluid_synth_t * synth), (synth), nullptr)
QV_FORWARD_VOID(delete_fluid_player, (fluid_player_t * player), (player))
QV_FORWARD(int, fluid_player_add_mem, (fluid_player_t * player, const void* buffer, size_t len),
           (player, buffer, len), FLUID_FAILED)
QV_FORWARD(int, fluid_player_play, (fluid_player_t * player), (player), FLUID_FAILED)
QV_FORWARD(int, fluid_player_stop, (fluid_player_t * player), (player), FLUID_FAILED)
QV_FORWARD(int, fluid_player_get_status, (fluid_player_t * player), (player), FLUID_PLAYER_DONE)
