// Audio in the browser, through the page's Web Audio (web/page.js): one wave sound at a
// time, decoded from the game's file; the tune as rendered at build time by the desktop's
// own synthesiser with its settings, played from its start on each request (the platform
// knows its length and restarts it, as on the desktop); mute through one gain node.
// Leaves out: sound before the player's first click or key, which browsers refuse.
#include <emscripten.h>

#include "backend/Backend.h"

namespace backend {

namespace {

EM_JS(bool, JsPlayWave, (const char* path, bool loop), {
  return Module.qv.playWave(UTF8ToString(path), loop);
});
EM_JS(void, JsStopWave, (), { Module.qv.stopWave(); });
EM_JS(bool, JsOpenMusic, (const char* path), { return Module.qv.openMusic(UTF8ToString(path)); });
EM_JS(void, JsPlayMusic, (), { Module.qv.playMusic(); });
EM_JS(void, JsCloseMusic, (), { Module.qv.closeMusic(); });
EM_JS(void, JsSetMuted, (bool muted), { Module.qv.setMuted(muted); });

}  // namespace

bool WavePlay(const std::string& path, bool loop) { return JsPlayWave(path.c_str(), loop); }
void WaveStop() { JsStopWave(); }
bool MusicOpen(const std::string& path) { return JsOpenMusic(path.c_str()); }
void MusicPlayFromStart() { JsPlayMusic(); }
void MusicClose() { JsCloseMusic(); }
void SetMuted(bool muted) { JsSetMuted(muted); }

}  // namespace backend
