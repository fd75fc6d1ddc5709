// The SDL back end's game controllers, through SDL's game-controller layer: its mapping
// database names every known pad's buttons by their place (A is the south button on any
// pad), and SDL_GAMECONTROLLERCONFIG adds a player's own mappings. Pads plugged in before
// the window opens and while it is open are taken up alike.
// Provides: the face buttons, Start and Back as the seam's pad buttons. Leaves out: sticks,
// triggers and the d-pad, which the game has no use for, and rumble.
#include <SDL.h>

#include <algorithm>

#include "backend/sdl/Screen.h"

namespace backend::sdl {

PadButton PadOf(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return PadButton::None;
  }
}

// Without the subsystem (no joystick support in this SDL) the game plays on without pads.
void OpenControllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  S().controllersOn = true;
}

void CloseControllers() {
  if (!S().controllersOn) return;
  for (SDL_GameController* pad : S().pads) SDL_GameControllerClose(pad);
  S().pads.clear();
  S().controllersOn = false;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerEvent(const SDL_Event& e, InputEvent& event) {
  std::vector<SDL_GameController*>& pads = S().pads;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL reports a pad present at start as added, once; a second report is ignored.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
          pad && std::find(pads.begin(), pads.end(), pad) == pads.end())
        pads.push_back(pad);
      return false;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        pads.erase(std::remove(pads.begin(), pads.end(), pad), pads.end());
        SDL_GameControllerClose(pad);
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      event = {e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::PadDown
                                                  : InputEvent::Kind::PadUp};
      event.pad = PadOf(e.cbutton.button);
      return event.pad != PadButton::None;
    default:
      return false;
  }
}

}  // namespace backend::sdl
