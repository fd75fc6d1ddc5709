// Message boxes of the SDL back end: the face the platform drew, in a small window of
// its own, modal for the game window and centred on it, with the caption as its title.
// To a window manager it is a dialog of the game window that cannot be resized.
// The box is shown at the scale the game's picture has, so it reads as the game does.
// Enter, Space, Escape (on release), a click on OK and the window's close button answer
// it. A request to end the program (SIGTERM, SIGINT and logging out reach SDL as
// SDL_QUIT) ends the box at once with BoxEnd::Close.
// While the box is open the game window takes no input; it is still repainted when it
// loses its pixels, and its close request is kept for the platform.
// Leaves out: any system dialog or helper program, so the box reads the same in every
// locale and on every desktop.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "backend/Backend.h"
#include "backend/DrawnBox.h"
#include "backend/sdl/Screen.h"

namespace backend {

namespace {

// The box's own window showing the face the box's state asks for.
void Draw(SDL_Window* window, const MessageBoxView& view, const DrawnBox& box) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  sdl::PutPixels(surface, box.Face().data(), static_cast<size_t>(view.width) * 3,
                 {0, 0, view.width, view.height}, box.Scale(), 0, 0);
  SDL_UpdateWindowSurface(window);
}

// Centred on the game window's client area, as far as the screen allows.
void Place(int width, int height, int& x, int& y) {
  SDL_Window* game = sdl::S().window;
  int gx = 0, gy = 0, gw = 0, gh = 0;
  SDL_GetWindowPosition(game, &gx, &gy);
  SDL_GetWindowSize(game, &gw, &gh);
  x = gx + (gw - width) / 2;
  y = gy + (gh - height) / 2;
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(game)), &bounds) == 0) {
    x = std::max(bounds.x, std::min(x, bounds.x + bounds.w - width));
    y = std::max(bounds.y, std::min(y, bounds.y + bounds.h - height));
  }
}

}  // namespace

BoxEnd ShowMessageBox(const MessageBoxView& view) {
  if (!sdl::S().window || view.face.empty() || view.width <= 0 || view.height <= 0) {
    // Nothing to show it in: the player can still read it where the program was started.
    std::fprintf(stderr, "%s: %s\n", view.captionUtf8.c_str(), view.textUtf8.c_str());
    return BoxEnd::Answered;
  }
  DrawnBox box(view, sdl::S().shown.scale);
  const int width = view.width * box.Scale(), height = view.height * box.Scale();
  int x = 0, y = 0;
  Place(width, height, x, y);
  SDL_Window* window = SDL_CreateWindow(view.captionUtf8.c_str(), x, y, width, height,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (!window) {
    std::fprintf(stderr, "%s: %s (%s)\n", view.captionUtf8.c_str(), view.textUtf8.c_str(),
                 SDL_GetError());
    return BoxEnd::Answered;
  }
  // Owned by the game window when that is on the screen; a box before it is shown (an
  // error at start-up) stands alone rather than tied to a window nobody sees.
  SDL_Window* owner = (SDL_GetWindowFlags(sdl::S().window) & SDL_WINDOW_SHOWN) ? sdl::S().window
                                                                                : nullptr;
  sdl::MarkAsDialog(window, owner);
  if (owner) SDL_SetWindowModalFor(window, owner);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  Draw(window, view, box);
  const Uint32 boxId = SDL_GetWindowID(window);

  BoxEnd end = BoxEnd::Answered;
  bool open = true, placed = false;
  while (open) {
    // A window manager puts the frame where the client area was asked for, so the box
    // lands a title bar low; once the frame's size is known the box is moved to where
    // it belongs (SDL places the client area then). Without a manager there is no frame.
    if (!placed) {
      int top = 0, left = 0, bottom = 0, right = 0;
      SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
      if (top + left + bottom + right > 0) {
        SDL_SetWindowPosition(window, x, y);
        placed = true;
      }
    }
    SDL_Event e;
    // Polled, not waited for: SDL's wait would have other threads wake it through the
    // newest window, the box, and a wake-up that reaches the X server after the box is
    // gone is an error that ends the program. A hundred looks a second cost next to
    // nothing, and a signal is seen within one.
    if (!SDL_PollEvent(&e)) {
      SDL_Delay(10);
      continue;
    }
    DrawnBox::Result result = DrawnBox::Result::None;
    switch (e.type) {
      case SDL_QUIT:
        end = BoxEnd::Close;
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == boxId) {
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Draw(window, view, box);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          sdl::S().closePending = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          sdl::RedrawFrame();
        }
        break;
      // The box is modal for the game: its keys answer the box wherever the focus is.
      case SDL_KEYDOWN:
        result = box.KeyDown(sdl::KeyOf(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        result = box.KeyUp(sdl::KeyOf(e.key.keysym.sym));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          result = box.MouseDown(e.button.x, e.button.y, e.button.windowID == boxId);
        break;
      case SDL_MOUSEMOTION:
        result = box.MouseMove(e.motion.x, e.motion.y, e.motion.windowID == boxId);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          result = box.MouseUp(e.button.x, e.button.y, e.button.windowID == boxId);
        break;
      default:
        if (InputEvent pad; sdl::ControllerEvent(e, pad))
          result = pad.kind == InputEvent::Kind::PadDown ? box.PadDown(pad.pad) : box.PadUp(pad.pad);
        break;
    }
    if (result == DrawnBox::Result::Answered) open = false;
    if (result == DrawnBox::Result::Redraw) Draw(window, view, box);
  }
  SDL_DestroyWindow(window);
  if (end == BoxEnd::Answered) {
    SDL_RaiseWindow(sdl::S().window);
    SDL_SetWindowInputFocus(sdl::S().window);
  }
  return end;
}

}  // namespace backend
