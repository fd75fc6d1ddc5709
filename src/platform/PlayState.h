// What the game shows that a device may present in its own way: the button at the main
// position (a touch screen gives it a thumb-sized twin outside the picture) and whether a
// game is in progress (a phone keeps its screen on meanwhile). The game names where to
// read it; the platform tells the back end each time it has changed, before a frame goes
// out, so no click handler has to remember to say so.
#pragma once
#include <functional>

#include "platform/Controls.h"

namespace plat {

struct PlayState {
  const Button* mainButton = nullptr;  // the button at the main position on show, or none
  bool playing = false;                // a game or a spectator story in progress
};

void SetPlayStateSource(std::function<PlayState()> source);
// Tells the back end what the source says where that differs from what it was last told;
// everything, the first time after ForgetPlayState.
void AnnouncePlayState();
void ForgetPlayState();

}  // namespace plat
