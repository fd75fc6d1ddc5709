/*
 * Remembers what the back end was last told about the main button and the playing state, so that
 * AnnouncePlayState sends only what has changed. ForgetPlayState clears that record, so the next
 * announcement sends both values again.
 */
#include "platform/PlayState.h"

#include <optional>
#include <string>

#include "backend/Backend.h"
#include "platform/Text.h"

namespace plat {

namespace {

struct Told {
  bool shown = false;
  std::string caption;  // Shift-JIS, as the button holds it
  bool playing = false;
};

struct State {
  std::function<PlayState()> source;
  std::optional<Told> told;  // none: the back end has been told nothing yet
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void SetPlayStateSource(std::function<PlayState()> source) { S().source = std::move(source); }

void AnnouncePlayState() {
  if (!S().source) return;
  const PlayState now = S().source();
  Told told;
  told.shown = now.mainButton != nullptr;
  if (told.shown) told.caption = now.mainButton->Caption();
  told.playing = now.playing;
  // The first call, either at start or after ForgetPlayState, finds no record and sends both
  // values whatever they are.
  const bool first = !S().told;
  if (first || S().told->shown != told.shown || S().told->caption != told.caption)
    backend::SetMainButton(told.shown, ToUtf8(told.caption));
  if (first || S().told->playing != told.playing) backend::SetPlaying(told.playing);
  S().told = told;
}

void ForgetPlayState() { S().told.reset(); }

}  // namespace plat
