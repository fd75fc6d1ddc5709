// Message boxes of the SDL back end: the face the platform drew, in a small window of
// its own, modal for the game window and centred on it, with the caption as its title.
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
#include "backend/sdl/Screen.h"

namespace backend {

namespace {

struct BoxWindow {
  SDL_Window* window = nullptr;
  const MessageBoxView* view = nullptr;
  int scale = 1;
  bool pressed = false;  // the OK button is held down with the pointer over it
  bool held = false;     // the mouse went down on OK and has not come up yet

  void Draw() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    const auto& face = pressed ? view->facePressed : view->face;
    sdl::PutPixels(surface, face.data(), static_cast<size_t>(view->width) * 3, 0, 0,
                   view->width, view->height, scale, 0, 0);
    SDL_UpdateWindowSurface(window);
  }

  // x, y on the box window; the button's place is on the unscaled face.
  bool OnOk(int x, int y) const {
    x /= scale;
    y /= scale;
    return x >= view->okLeft && x < view->okLeft + view->okWidth && y >= view->okTop &&
           y < view->okTop + view->okHeight;
  }
};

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

bool AnswerKey(SDL_Keycode k) {
  return k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE || k == SDLK_ESCAPE;
}

}  // namespace

BoxEnd ShowMessageBox(const MessageBoxView& view) {
  if (!sdl::S().window || view.face.empty() || view.width <= 0 || view.height <= 0) {
    // Nothing to show it in: the player can still read it where the program was started.
    std::fprintf(stderr, "%s: %s\n", view.captionUtf8.c_str(), view.textUtf8.c_str());
    return BoxEnd::Answered;
  }
  BoxWindow box;
  box.view = &view;
  box.scale = std::max(1, sdl::S().shownScale);
  const int width = view.width * box.scale, height = view.height * box.scale;
  int x = 0, y = 0;
  Place(width, height, x, y);
  box.window = SDL_CreateWindow(view.captionUtf8.c_str(), x, y, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (!box.window) {
    std::fprintf(stderr, "%s: %s (%s)\n", view.captionUtf8.c_str(), view.textUtf8.c_str(),
                 SDL_GetError());
    return BoxEnd::Answered;
  }
  // Owned by the game window when that is on the screen; a box before it is shown (an
  // error at start-up) stands alone rather than tied to a window nobody sees.
  SDL_Window* owner = (SDL_GetWindowFlags(sdl::S().window) & SDL_WINDOW_SHOWN) ? sdl::S().window
                                                                                : nullptr;
  sdl::MarkAsDialog(box.window, owner);
  if (owner) SDL_SetWindowModalFor(box.window, owner);
  SDL_ShowWindow(box.window);
  SDL_RaiseWindow(box.window);
  SDL_SetWindowInputFocus(box.window);
  box.Draw();
  const Uint32 boxId = SDL_GetWindowID(box.window);

  BoxEnd end = BoxEnd::Answered;
  bool open = true, placed = false;
  SDL_Keycode keyDown = SDLK_UNKNOWN;
  while (open) {
    // A window manager puts the frame where the client area was asked for, so the box
    // lands a title bar low; once the frame's size is known the box is moved to where
    // it belongs (SDL places the client area then). Without a manager there is no frame.
    if (!placed) {
      int top = 0, left = 0, bottom = 0, right = 0;
      SDL_GetWindowBordersSize(box.window, &top, &left, &bottom, &right);
      if (top + left + bottom + right > 0) {
        SDL_SetWindowPosition(box.window, x, y);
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
    switch (e.type) {
      case SDL_QUIT:
        end = BoxEnd::Close;
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == boxId) {
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) box.Draw();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          sdl::S().closePending = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          sdl::RedrawFrame();
        }
        break;
      // The box is modal for the game: its keys answer the box wherever the focus is. A
      // key answers when it is let go, and only if it went down while the box was open,
      // so the release of the key that led to the box does not answer it unread.
      case SDL_KEYDOWN:
        if (AnswerKey(e.key.keysym.sym)) keyDown = e.key.keysym.sym;
        break;
      case SDL_KEYUP:
        if (AnswerKey(e.key.keysym.sym) && e.key.keysym.sym == keyDown) open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID == boxId && e.button.button == SDL_BUTTON_LEFT &&
            box.OnOk(e.button.x, e.button.y)) {
          box.held = box.pressed = true;
          box.Draw();
        }
        break;
      case SDL_MOUSEMOTION:
        if (box.held && e.motion.windowID == boxId && box.pressed != box.OnOk(e.motion.x, e.motion.y)) {
          box.pressed = !box.pressed;
          box.Draw();
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (box.held && e.button.button == SDL_BUTTON_LEFT) {
          box.held = false;
          if (e.button.windowID == boxId && box.OnOk(e.button.x, e.button.y)) open = false;
          else if (box.pressed) {
            box.pressed = false;
            box.Draw();
          }
        }
        break;
      default:
        break;
    }
  }
  SDL_DestroyWindow(box.window);
  if (end == BoxEnd::Answered) {
    SDL_RaiseWindow(sdl::S().window);
    SDL_SetWindowInputFocus(sdl::S().window);
  }
  return end;
}

}  // namespace backend
