// The SDL back end: the real window, input, clock and waiting. Message boxes live in
// MessageBox.cpp, audio in Audio.cpp.
// Provides: one window showing the game's frame on SDL's window surface (a shared-memory
// image on X11: no GL library is loaded, nothing is rasterised twice), every frame pixel
// as a whole block of the window's scale; a window resized by hand or made fullscreen
// shows the frame at the largest whole scale that fits, centred on black; mouse positions
// mapped back to frame pixels; the keys the game and the window know; the clipboard; the
// millisecond clock and a true wait (no spinning).
// Only what changed since the last frame is sent to the display.
// Leaves out: smooth (non-whole) scaling, which would blur the game's pixel art; and it
// refuses to start without a display rather than open a window nobody can see.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/Backend.h"
#include "backend/FramePixels.h"
#include "backend/sdl/Screen.h"

#include "IconData.h"  // drawn into the build folder from assets/art/icon.art

namespace backend::sdl {

Screen& S() {
  static Screen screen;
  return screen;
}

namespace {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

void SetIcon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(kIconRGBA), kIconWidth, kIconHeight, 32, kIconWidth * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(S().window, icon);
    SDL_FreeSurface(icon);
  }
}

// The window's surface, with the frame laid out afresh on it when its size changed.
// laidOut tells whether that happened (everything must then be drawn again).
SDL_Surface* Surface(bool& laidOut) {
  Screen& s = S();
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  laidOut = surface && (surface->w != s.surfaceWidth || surface->h != s.surfaceHeight);
  if (laidOut) {
    s.surfaceWidth = surface->w;
    s.surfaceHeight = surface->h;
    s.shown = FitFrame(surface->w, surface->h, s.frame.Width(), s.frame.Height());
  }
  return surface;
}

// Puts rectangles of the kept frame on the window; none given: the whole window afresh.
void Show(const std::vector<FrameRect>& rects) {
  Screen& s = S();
  bool laidOut = false;
  SDL_Surface* surface = Surface(laidOut);
  if (!surface) return;
  const Placement p = s.shown;
  if (laidOut || rects.empty()) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    PutPixels(surface, s.frame.Pixels(), s.frame.Stride(),
              {0, 0, s.frame.Width(), s.frame.Height()}, p.scale, p.left, p.top);
    SDL_UpdateWindowSurface(s.window);
    return;
  }
  std::vector<SDL_Rect> updated;
  const SDL_Rect all{0, 0, surface->w, surface->h};
  for (const FrameRect& b : rects) {
    PutPixels(surface, s.frame.Pixels(), s.frame.Stride(), b, p.scale, p.left, p.top);
    SDL_Rect r{p.left + b.x0 * p.scale, p.top + b.y0 * p.scale, (b.x1 - b.x0) * p.scale,
               (b.y1 - b.y0) * p.scale};
    if (SDL_IntersectRect(&r, &all, &r)) updated.push_back(r);
  }
  if (!updated.empty())
    SDL_UpdateWindowSurfaceRects(s.window, updated.data(), static_cast<int>(updated.size()));
}

// Each of SDL's pumps reads the display connection and every other source of input, some
// system calls each, and a wake-up of the game's loop looks for input before its timers
// fire and again before it waits. Without a pad, input reaches the program only through
// the display connection, which the wait watches: a second pump in the same millisecond
// finds nothing the wait would miss, and neither does one after a wait that ran out with
// nothing on the connection. A pad's buttons are read by pumping alone.
bool PumpedJustNow() { return S().pads.empty() && S().pumpedAt == SDL_GetTicks64(); }

void Pump() {
  SDL_PumpEvents();
  S().pumpedAt = S().pumpedFully = SDL_GetTicks64();
}

bool NextEvent(SDL_Event& e) {
  if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (PumpedJustNow()) return false;
  Pump();
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// SDL's pump also does what no input announces: it keeps the screen saver away (every 30
// s) and finds a pad plugged in. It runs at least this often.
constexpr uint64_t kPumpAtLeastEveryMs = 250;

int ModsOf(Uint16 m) {
  return ((m & KMOD_CTRL) ? kModCtrl : 0) | ((m & KMOD_ALT) ? kModAlt : 0) |
         ((m & KMOD_SHIFT) ? kModShift : 0);
}

}  // namespace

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
    case SDLK_l: return Key::L;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    default: return Key::None;
  }
}

// Surfaces of 32-bit pixels with 8 bits a colour (all that X11 and Wayland give a window
// in practice) take the shared widening; any other layout goes through SDL_MapRGB.
void PutPixels(SDL_Surface* surface, const uint8_t* pixels, size_t stride, FrameRect rect,
               int scale, int left, int top) {
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return;
  const SDL_PixelFormat* f = surface->format;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const DevicePixels target{static_cast<uint8_t*>(surface->pixels), surface->w, surface->h,
                            static_cast<size_t>(surface->pitch)};
  if (f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0) {
    PutScaled(pixels, stride, rect, scale, left, top, {f->Rshift, f->Gshift, f->Bshift, f->Amask},
              target);
  } else {
    const size_t size = f->BytesPerPixel;
    PutScaledWith(pixels, stride, rect, scale, left, top, f->BytesPerPixel, target,
                  [&](const uint8_t* row, int x0, int x1, uint8_t* out) {
                    for (const uint8_t* p = row + 3 * static_cast<size_t>(x0);
                         p < row + 3 * static_cast<size_t>(x1); p += 3) {
                      const uint32_t v = SDL_MapRGB(f, p[2], p[1], p[0]);
                      for (int i = 0; i < scale; ++i, out += size)
                        std::memcpy(out, &v, size);  // little-endian: the low bytes hold it
                    }
                  });
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void RedrawFrame() {
  if (S().window && !S().frame.Empty()) Show({});
}

}  // namespace backend::sdl

namespace backend {

using sdl::S;

bool OpenWindow(const std::string& titleUtf8, int clientWidth, int clientHeight,
                std::string& error) {
  if (!sdl::HasDisplay()) {
    error = "No display: Quorvane needs a graphical desktop (set DISPLAY or WAYLAND_DISPLAY).";
    return false;
  }
  // The window surface is a plain shared-memory image; SDL would otherwise put it on a GL
  // texture, which on a machine without a GPU loads and runs a software rasteriser.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(SDL_VIDEO_DRIVER_X11)
  // The game takes keys, never typed text, so the X input method SDL opens needs no table
  // of the locale's compose sequences (some 400 KB of heap); a player's own choice of
  // compose file stands.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("Cannot open the display: ") + SDL_GetError();
    return false;
  }
  sdl::Screen& s = S();
  s = sdl::Screen{};
  s.window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              clientWidth, clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!s.window) {
    error = std::string("Cannot create the window: ") + SDL_GetError();
    return false;
  }
  s.frame.Reset(clientWidth, clientHeight);
  SDL_SetWindowMinimumSize(s.window, clientWidth, clientHeight);
  s.displayFd = sdl::DisplayConnection(s.window);
  sdl::SetIcon();
  sdl::OpenControllers();
  return true;
}

void SetWindowTitle(const std::string& titleUtf8) {
  if (S().window) SDL_SetWindowTitle(S().window, titleUtf8.c_str());
}

// The game places the outer frame; SDL places the client area.
void SetWindowPosition(int left, int top) {
  if (!S().window) return;
  int t = 0, l = 0, b = 0, r = 0;
  SDL_GetWindowBordersSize(S().window, &t, &l, &b, &r);
  SDL_SetWindowPosition(S().window, left + l, top + t);
}

void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
  int t = 0, l = 0, b = 0, r = 0;
  if (S().window) SDL_GetWindowBordersSize(S().window, &t, &l, &b, &r);
  outerWidth = clientWidth + l + r;
  outerHeight = clientHeight + t + b;
}

void ShowWindow() {
  if (!S().window) return;
  SDL_ShowWindow(S().window);
  sdl::RedrawFrame();
}

void CloseWindow() {
  sdl::CloseControllers();
  if (S().window) SDL_DestroyWindow(S().window);
  S() = sdl::Screen{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void PrimaryScreenSize(int& width, int& height) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &r) != 0) r = {0, 0, 1024, 768};
  width = r.w;
  height = r.h;
}

bool SystemPrefersReducedMotion() { return sdl::DesktopAnimationsOff(S().window); }

void UsableScreenArea(int& width, int& height) {
  SDL_Rect r{0, 0, 0, 0};
  const int display = S().window ? std::max(0, SDL_GetWindowDisplayIndex(S().window)) : 0;
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) r = {0, 0, 1024, 768};
  width = r.w;
  height = r.h;
}

// The window grows or shrinks about its centre, so a larger window does not run off
// the screen's right and bottom edges.
void SetWindowScale(int scale) {
  sdl::Screen& s = S();
  if (!s.window || scale < 1) return;
  s.scale = scale;
  if (Fullscreen()) return;  // taken up when fullscreen ends
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(s.window, &x, &y);
  SDL_GetWindowSize(s.window, &w, &h);
  const int nw = s.frame.Width() * scale, nh = s.frame.Height() * scale;
  if (nw == w && nh == h) return;
  SDL_SetWindowSize(s.window, nw, nh);
  if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_SHOWN)
    SDL_SetWindowPosition(s.window, std::max(0, x + (w - nw) / 2), std::max(0, y + (h - nh) / 2));
  sdl::RedrawFrame();
}

// With a window manager SDL asks it for the desktop's own fullscreen. Without one (a bare
// X server) nobody would act on that, so the window drops its frame and covers the
// display itself, which is the same thing without the manager.
void SetFullscreen(bool on) {
  sdl::Screen& s = S();
  if (!s.window || on == Fullscreen()) return;
  if (s.ownFullscreen || (on && !sdl::HasWindowManager(s.window))) {
    if (on) {
      SDL_Rect r{0, 0, 0, 0};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &r);
      SDL_GetWindowPosition(s.window, &s.windowedLeft, &s.windowedTop);
      SDL_SetWindowBordered(s.window, SDL_FALSE);
      SDL_SetWindowPosition(s.window, r.x, r.y);
      SDL_SetWindowSize(s.window, r.w, r.h);
    } else {
      SDL_SetWindowBordered(s.window, SDL_TRUE);
      SDL_SetWindowSize(s.window, s.frame.Width() * s.scale, s.frame.Height() * s.scale);
      SDL_SetWindowPosition(s.window, s.windowedLeft, s.windowedTop);
    }
    s.ownFullscreen = on;
  } else {
    SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(s.window, s.frame.Width() * s.scale, s.frame.Height() * s.scale);
  }
  sdl::RedrawFrame();
}

bool Fullscreen() {
  const sdl::Screen& s = S();
  return s.window && (s.ownFullscreen || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                             SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Present(const uint8_t* pixels, size_t stride, int width, int height,
             const std::vector<FrameRect>& damage) {
  sdl::Screen& s = S();
  if (!s.window) return;
  if (width != s.frame.Width() || height != s.frame.Height()) {
    s.frame.Reset(width, height);
    s.surfaceWidth = s.surfaceHeight = 0;  // lay out again
  }
  const std::vector<FrameRect> changes = s.frame.Take(pixels, stride, damage);
  bool laidOut = false;
  sdl::Surface(laidOut);
  if (laidOut)
    sdl::Show({});
  else if (!changes.empty())
    sdl::Show(changes);
}

bool PollInput(InputEvent& event) {
  sdl::Screen& s = S();
  if (s.closePending) {
    s.closePending = false;
    event = {InputEvent::Kind::Close};
    return true;
  }
  SDL_Event e;
  while (sdl::NextEvent(e)) {
    switch (e.type) {
      case SDL_QUIT:
        event = {InputEvent::Kind::Close};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event = {InputEvent::Kind::Close};
          return true;
        }
        // Lost pixels or a new size: the last frame again, laid out for the size.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          sdl::RedrawFrame();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event = {e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                               : InputEvent::Kind::MouseUp,
                 ToFrame(e.button.x, s.shown.left, s.shown.scale),
                 ToFrame(e.button.y, s.shown.top, s.shown.scale)};
        return true;
      case SDL_MOUSEMOTION:
        event = {InputEvent::Kind::MouseMove, ToFrame(e.motion.x, s.shown.left, s.shown.scale),
                 ToFrame(e.motion.y, s.shown.top, s.shown.scale)};
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (Key k = sdl::KeyOf(e.key.keysym.sym); k != Key::None) {
          const SDL_Keycode sym = e.key.keysym.sym;
          const int mods = sdl::ModsOf(e.key.keysym.mod) |
                           (sym == SDLK_KP_PLUS || sym == SDLK_KP_MINUS ? kModKeypad : 0);
          event = {e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                   0, 0, k, mods, e.key.repeat != 0};
          return true;
        }
        break;
      default:
        if (sdl::ControllerEvent(e, event)) return true;
        break;
    }
  }
  return false;
}

// Sleeps until the display has something for us or the deadline comes (poll never wakes
// early). On X11 the wait is on the display connection itself: SDL's own wait has every
// event that arrives meanwhile also wake the window through a second connection, and
// such a wake-up can reach the X server after the window is gone, an error that ends the
// program. A signal ends the poll at once and SDL turns it into SDL_QUIT.
void WaitInput(int64_t deadline) {
  const int64_t left = deadline - static_cast<int64_t>(SDL_GetTicks64());
  if (deadline >= 0 && left <= 0) return;
  int timeout = deadline < 0 ? -1 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
  // A controller's buttons do not come through the display connection: with one plugged
  // in, the wait looks again every few milliseconds.
  constexpr int kPadLookMs = 8;
  if (!S().pads.empty()) timeout = timeout < 0 ? kPadLookMs : std::min(timeout, kPadLookMs);
  if (S().displayFd < 0) {
    SDL_WaitEventTimeout(nullptr, timeout);
    return;
  }
  // Reads what the connection holds and sends what we queued; pumped a moment ago, what
  // came since is in the connection, or in Xlib's queue when a reply was awaited.
  if (!sdl::PumpedJustNow()) {
    sdl::Pump();
  } else if (sdl::FlushDisplay(S().window)) {
    S().pumpedAt = sdl::kNeverPumped;  // the next look pumps them into SDL's queue
    return;
  }
  if (S().closePending || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  pollfd connection{S().displayFd, POLLIN, 0};
  const bool ranOut = poll(&connection, 1, timeout) == 0;
  const uint64_t now = SDL_GetTicks64();
  // What woke us is read by the next look; a wait that ran out brought nothing to read.
  const bool pumpDue = now - S().pumpedFully >= sdl::kPumpAtLeastEveryMs;
  S().pumpedAt = ranOut && !pumpDue ? now : sdl::kNeverPumped;
}

int64_t NowMs() { return static_cast<int64_t>(SDL_GetTicks64()); }

void SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

// A desktop window has no button of its own beside the picture, and SDL keeps the screen
// from blanking while its window is open (its default), in a game or not.
void SetMainButton(bool, const std::string&) {}
void SetPlaying(bool) {}

}  // namespace backend
