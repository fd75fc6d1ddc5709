// What the two files of the SDL back end's window share: the game window's state and
// putting 24-bit frames on a window's surface.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/Backend.h"
#include "backend/FrameLayout.h"

namespace backend::sdl {

constexpr uint64_t kNeverPumped = ~uint64_t{0};

struct Screen {
  SDL_Window* window = nullptr;
  FrameChanges frame;  // the last frame presented, and its size
  int scale = 1;       // the window's scale; fullscreen picks its own
  Placement shown;     // where the frame shows on the window now
  int surfaceWidth = 0, surfaceHeight = 0;  // the window surface the frame was laid out on
  bool closePending = false;  // the game window's close request came while a box was open
  int displayFd = -1;         // the X display connection, waited on for input; -1: not X11
  uint64_t pumpedAt = kNeverPumped;  // SDL's clock when all input was last known read
  uint64_t pumpedFully = 0;          // SDL's clock at SDL's last pump
  // Fullscreen done by the back end itself, where no window manager would do it: the
  // window without a frame over the whole display, and where it was before.
  bool ownFullscreen = false;
  int windowedLeft = 0, windowedTop = 0;
  bool controllersOn = false;             // SDL's game-controller layer is up
  std::vector<SDL_GameController*> pads;  // the controllers plugged in
};
Screen& S();

// The file descriptor of the window's X display connection; -1 on any other system.
int DisplayConnection(SDL_Window* window);
// Sends what is queued for the window's X display and tells whether events already read
// from it wait in Xlib's queue (read while a reply was awaited, they would not wake a
// wait on the connection). False on any other system.
bool FlushDisplay(SDL_Window* window);
// False on an X display without a window manager.
bool HasWindowManager(SDL_Window* window);
// True when the desktop has animations switched off (GNOME's and other XSETTINGS desktops'
// Gtk/EnableAnimations, read from the X server); false elsewhere or when nobody says.
bool DesktopAnimationsOff(SDL_Window* window);
// Before the box window is first shown: marks it for the window manager as a modal
// dialog of owner (transient for it), or of no window when owner is null; X11 only.
void MarkAsDialog(SDL_Window* box, SDL_Window* owner);

// Shows the whole last frame again (after the window changed size or lost its pixels).
void RedrawFrame();

// The seam's key for an SDL key; Key::None for every key the game does not know.
Key KeyOf(SDL_Keycode k);

// Game controllers (Controllers.cpp): taken up while the window is open. ControllerEvent
// keeps the list of pads as they come and go, and fills event for a button the game knows.
void OpenControllers();
void CloseControllers();
bool ControllerEvent(const SDL_Event& e, InputEvent& event);
PadButton PadOf(int sdlButton);

// Puts a rectangle of a 24-bit picture on the surface, each pixel as a scale x scale
// block with the picture's corner at (left, top). The caller updates the window.
void PutPixels(SDL_Surface* surface, const uint8_t* pixels, size_t stride, FrameRect rect,
               int scale, int left, int top);

}  // namespace backend::sdl
