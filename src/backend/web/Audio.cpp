// Audio of the browser back end, through the page's Web Audio (page.js beside this file).
//
// Provides: one wave sound at a time, decoded by the browser from the bytes the platform
// checked; the tune as rendered at build time by the desktop's own synthesiser with its
// settings (music/NAME.opus, known by the MIDI file's hash in music/NAME.txt), played from
// its start on each request (the platform knows its length and restarts it, as on the
// desktop); mute through one gain node.
// Leaves out: sound before the player's first click or key, which browsers refuse, and a
// tune that has no rendering (the page stays silent and says so on the console).
#include <emscripten.h>

#include <string>

#include "backend/Backend.h"
#include "backend/web/SoundHash.h"

namespace backend {

namespace {

// The page decodes a copy of the bytes (the heap may move) and keeps the decoded sound
// under key, so a sound played again is not decoded again.
EM_JS(bool, JsPlayWave, (const char* bytes, int size, const char* key, bool loop), {
  return Module.qv.playWave(HEAPU8.slice(bytes, bytes + size), UTF8ToString(key), loop);
});
EM_JS(void, JsStopWave, (), { Module.qv.stopWave(); });
EM_JS(bool, JsOpenMusic, (const char* name, const char* hash), {
  return Module.qv.openMusic(UTF8ToString(name), UTF8ToString(hash));
});
EM_JS(void, JsPlayMusic, (), { Module.qv.playMusic(); });
EM_JS(void, JsCloseMusic, (), { Module.qv.closeMusic(); });
EM_JS(void, JsSetMuted, (bool muted), { Module.qv.setMuted(muted); });

// "dat/flame.mid" -> "flame": the name of the tune's rendering.
std::string Stem(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  return file.substr(0, file.find_last_of('.'));
}

}  // namespace

bool WavePlay(const SoundFile& wave, bool loop) {
  const std::string key =
      std::to_string(web::SoundHash(wave.bytes)) + ":" + std::to_string(wave.bytes.size());
  return JsPlayWave(wave.bytes.data(), static_cast<int>(wave.bytes.size()), key.c_str(), loop);
}
void WaveStop() { JsStopWave(); }
bool MusicOpen(const SoundFile& tune) {
  return JsOpenMusic(Stem(tune.name).c_str(), std::to_string(web::SoundHash(tune.bytes)).c_str());
}
void MusicPlayFromStart() { JsPlayMusic(); }
void MusicClose() { JsCloseMusic(); }
void SetMuted(bool muted) { JsSetMuted(muted); }

}  // namespace backend
