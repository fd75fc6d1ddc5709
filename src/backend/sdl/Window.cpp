// The SDL back end: the real window, input, clock, waiting and message boxes.
// Provides: one fixed-size window presenting the game's frame through a streaming
// texture, mouse and the few keys the game knows, SDL's own modal message box, the
// millisecond clock and a true wait (no spinning). Audio lives in Audio.cpp.
// Leaves out: resizing and maximising (the layout is in device pixels), and refuses to
// start without a display rather than open a window nobody can see.
#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/Backend.h"

#if __has_include("backend/sdl/IconData.h")
#include "backend/sdl/IconData.h"
#define QV_HAVE_ICON 1
#endif

namespace backend {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int frameWidth = 0, frameHeight = 0;

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

void SetIcon() {
#ifdef QV_HAVE_ICON
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(kIconRGBA), kIconWidth, kIconHeight, 32, kIconWidth * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
#endif
}

void Redraw() {
  if (!texture) return;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

Key KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F11: return Key::F11;
    case SDLK_m: return Key::M;
    case SDLK_c: return Key::C;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    default: return Key::None;
  }
}

int ModsOf(Uint16 m) {
  return ((m & KMOD_CTRL) ? kModCtrl : 0) | ((m & KMOD_ALT) ? kModAlt : 0) |
         ((m & KMOD_SHIFT) ? kModShift : 0);
}

}  // namespace

bool OpenWindow(const std::string& titleUtf8, int clientWidth, int clientHeight,
                std::string& error) {
  if (!HasDisplay()) {
    error = "No display: Quorvane needs a graphical desktop (set DISPLAY or WAYLAND_DISPLAY).";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("Cannot open the display: ") + SDL_GetError();
    return false;
  }
  window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            clientWidth, clientHeight, SDL_WINDOW_HIDDEN);
  if (!window) {
    error = std::string("Cannot create the window: ") + SDL_GetError();
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = std::string("Cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  frameWidth = clientWidth;
  frameHeight = clientHeight;
  SetIcon();
  return true;
}

void SetWindowTitle(const std::string& titleUtf8) {
  if (window) SDL_SetWindowTitle(window, titleUtf8.c_str());
}

// The game places the outer frame; SDL places the client area.
void SetWindowPosition(int left, int top) {
  if (!window) return;
  int t = 0, l = 0, b = 0, r = 0;
  SDL_GetWindowBordersSize(window, &t, &l, &b, &r);
  SDL_SetWindowPosition(window, left + l, top + t);
}

void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
  int t = 0, l = 0, b = 0, r = 0;
  if (window) SDL_GetWindowBordersSize(window, &t, &l, &b, &r);
  outerWidth = clientWidth + l + r;
  outerHeight = clientHeight + t + b;
}

void ShowWindow() {
  if (window) SDL_ShowWindow(window);
}

void CloseWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void PrimaryScreenSize(int& width, int& height) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &r) != 0) r = {0, 0, 1024, 768};
  width = r.w;
  height = r.h;
}

void Present(const uint8_t* pixels, size_t stride, int width, int height) {
  if (!renderer) return;
  if (!texture || width != frameWidth || height != frameHeight) {
    if (texture) SDL_DestroyTexture(texture);
    // BGR24: bytes blue, green, red in memory, as the game's bitmaps hold them.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    frameWidth = width;
    frameHeight = height;
  }
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, pixels, static_cast<int>(stride));
  Redraw();
}

bool PollInput(InputEvent& event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        event = {InputEvent::Kind::Close};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event = {InputEvent::Kind::Close};
          return true;
        }
        // The compositor lost our pixels: show the last frame again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Redraw();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event = {e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                               : InputEvent::Kind::MouseUp,
                 e.button.x, e.button.y};
        return true;
      case SDL_MOUSEMOTION:
        event = {InputEvent::Kind::MouseMove, e.motion.x, e.motion.y};
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (Key k = KeyOf(e.key.keysym.sym); k != Key::None) {
          event = {e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                   0, 0, k, ModsOf(e.key.keysym.mod)};
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

// Sleeps in the event wait; the timeout is rounded up so a deadline is never met early.
void WaitInput(int64_t deadline) {
  if (deadline < 0) {
    SDL_WaitEvent(nullptr);
    return;
  }
  const int64_t left = deadline - static_cast<int64_t>(SDL_GetTicks64());
  if (left <= 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
}

int64_t NowMs() { return static_cast<int64_t>(SDL_GetTicks64()); }

BoxEnd ShowMessageBox(const MessageBoxView& box) {
  // The box talks to the display on a connection of its own: pumping first sends what
  // is still queued on ours, so the frame just presented shows behind the box.
  SDL_PumpEvents();
  // SDL's X11 box draws no text under a C locale.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (!ctype || (!std::strstr(ctype, "UTF-8") && !std::strstr(ctype, "utf8")))
    std::setlocale(LC_CTYPE, "C.UTF-8");
  SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window, box.captionUtf8.c_str(),
                          box.textUtf8.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0)
    SDL_Log("%s: %s (%s)", box.captionUtf8.c_str(), box.textUtf8.c_str(), SDL_GetError());
  return BoxEnd::Answered;
}

void UsableScreenArea(int& width, int& height) {
  SDL_Rect r{0, 0, 0, 0};
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) r = {0, 0, 1024, 768};
  width = r.w;
  height = r.h;
}

void SetWindowScale(int scale) {
  if (!window || scale < 1) return;
  SDL_SetWindowSize(window, frameWidth * scale, frameHeight * scale);
  SDL_RenderSetLogicalSize(renderer, frameWidth, frameHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
}

void SetFullscreen(bool on) {
  if (window) SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Fullscreen() {
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

}  // namespace backend
