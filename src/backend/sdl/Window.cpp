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
#include "backend/sdl/Screen.h"

#if __has_include("backend/sdl/IconData.h")
#include "backend/sdl/IconData.h"
#define QV_HAVE_ICON 1
#endif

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
#ifdef QV_HAVE_ICON
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(kIconRGBA), kIconWidth, kIconHeight, 32, kIconWidth * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(S().window, icon);
    SDL_FreeSurface(icon);
  }
#endif
}

// The frame at the largest whole scale that fits the surface, centred; a surface smaller
// than the frame shows it at 1, centred and cut at the edges.
void Layout(SDL_Surface* surface) {
  Screen& s = S();
  s.surfaceWidth = surface->w;
  s.surfaceHeight = surface->h;
  if (s.frameWidth <= 0 || s.frameHeight <= 0) return;
  s.shownScale = std::max(1, std::min(surface->w / s.frameWidth, surface->h / s.frameHeight));
  s.shownLeft = (surface->w - s.frameWidth * s.shownScale) / 2;
  s.shownTop = (surface->h - s.frameHeight * s.shownScale) / 2;
}

// The window's surface, laid out afresh when its size changed. laidOut tells whether
// that happened (everything must then be drawn again).
SDL_Surface* Surface(bool& laidOut) {
  SDL_Surface* surface = SDL_GetWindowSurface(S().window);
  laidOut = surface && (surface->w != S().surfaceWidth || surface->h != S().surfaceHeight);
  if (laidOut) Layout(surface);
  return surface;
}

struct Box {
  int x0, y0, x1, y1;
};

// The parts of the new frame that differ from the last one, as a few rectangles: the
// frame is cut into bands of rows, each band's changed columns make one rectangle, and
// neighbouring bands with the same columns are joined. The scene, the gauge and the text
// box change at different times; one box round all of them would send much that did not
// change. The changed rows are copied into the kept frame.
std::vector<Box> TakeChanges(const uint8_t* pixels, size_t stride) {
  constexpr int kBand = 16;
  Screen& s = S();
  const size_t rowBytes = static_cast<size_t>(s.frameWidth) * 3;
  std::vector<Box> boxes;
  for (int top = 0; top < s.frameHeight; top += kBand) {
    Box band{s.frameWidth, s.frameHeight, 0, 0};
    for (int y = top; y < std::min(top + kBand, s.frameHeight); ++y) {
      const uint8_t* now = pixels + stride * y;
      uint8_t* kept = s.frame.data() + rowBytes * y;
      if (std::memcmp(now, kept, rowBytes) == 0) continue;
      size_t first = 0, last = rowBytes;
      while (now[first] == kept[first]) ++first;
      while (now[last - 1] == kept[last - 1]) --last;
      band.x0 = std::min(band.x0, static_cast<int>(first / 3));
      band.x1 = std::max(band.x1, static_cast<int>((last + 2) / 3));
      band.y0 = std::min(band.y0, y);
      band.y1 = y + 1;
      std::memcpy(kept, now, rowBytes);
    }
    if (band.y1 <= band.y0) continue;
    Box* before = boxes.empty() ? nullptr : &boxes.back();
    if (before && before->y1 == band.y0 && before->x0 == band.x0 && before->x1 == band.x1)
      before->y1 = band.y1;
    else
      boxes.push_back(band);
  }
  return boxes;
}

// Puts rectangles of the kept frame on the window; none given: the whole window afresh.
void Show(const std::vector<Box>& boxes) {
  Screen& s = S();
  bool laidOut = false;
  SDL_Surface* surface = Surface(laidOut);
  if (!surface) return;
  const int k = s.shownScale;
  const size_t stride = static_cast<size_t>(s.frameWidth) * 3;
  if (laidOut || boxes.empty()) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    PutPixels(surface, s.frame.data(), stride, 0, 0, s.frameWidth, s.frameHeight, k,
              s.shownLeft, s.shownTop);
    SDL_UpdateWindowSurface(s.window);
    return;
  }
  std::vector<SDL_Rect> rects;
  const SDL_Rect all{0, 0, surface->w, surface->h};
  for (const Box& b : boxes) {
    PutPixels(surface, s.frame.data(), stride, b.x0, b.y0, b.x1, b.y1, k, s.shownLeft,
              s.shownTop);
    SDL_Rect r{s.shownLeft + b.x0 * k, s.shownTop + b.y0 * k, (b.x1 - b.x0) * k,
               (b.y1 - b.y0) * k};
    if (SDL_IntersectRect(&r, &all, &r)) rects.push_back(r);
  }
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(s.window, rects.data(), static_cast<int>(rects.size()));
}

// Window coordinates to frame coordinates, rounding toward minus infinity, so a point
// left of or above the frame never lands on its first pixel.
int ToFrame(int v, int origin, int scale) {
  const int d = v - origin;
  return d >= 0 ? d / scale : -((-d + scale - 1) / scale);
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

// The usual layout of a 32-bit X11 surface, blue in the lowest byte, is the frame's own
// blue, green, red with a fourth byte after every three: four pixels are three words.
void ExpandUsual(const uint8_t* p, uint32_t* out, int n, uint32_t alpha) {
  int i = 0;
  for (; i + 4 <= n; i += 4, p += 12, out += 4) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, p, 4);
    std::memcpy(&w1, p + 4, 4);
    std::memcpy(&w2, p + 8, 4);
    out[0] = (w0 & 0xFFFFFF) | alpha;
    out[1] = (((w0 >> 24) | (w1 << 8)) & 0xFFFFFF) | alpha;
    out[2] = (((w1 >> 16) | (w2 << 16)) & 0xFFFFFF) | alpha;
    out[3] = (w2 >> 8) | alpha;
  }
  for (; i < n; ++i, p += 3) *out++ = p[0] | (p[1] << 8) | (p[2] << 16) | alpha;
}

}  // namespace

void PutPixels(SDL_Surface* surface, const uint8_t* pixels, size_t stride, int x0, int y0,
               int x1, int y1, int scale, int left, int top) {
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_PixelFormat* f = surface->format;
  const bool direct = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
  // Held in locals: the stores below could otherwise alias the format's fields.
  const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
  const uint32_t alpha = f->Amask;
  const bool usual = direct && rs == 16 && gs == 8 && bs == 0 && SDL_BYTEORDER == SDL_LIL_ENDIAN;
  const size_t run = static_cast<size_t>(x1 - x0) * scale;
  std::vector<uint32_t> row(run);
  // The part of a scaled row that lies on the surface.
  const int dx = left + x0 * scale;
  const int from = std::max(0, -dx);
  const int to = std::min(static_cast<int>(run), surface->w - dx);
  if (to <= from) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = pixels + stride * y + 3 * static_cast<size_t>(x0);
    uint32_t* out = row.data();
    if (usual && scale == 1) {
      ExpandUsual(p, out, x1 - x0, alpha);
    } else if (usual) {
      // Expanded at the frame's size at the row's end, then each pixel widened in place,
      // front to back: a pixel is read before the blocks written over it.
      uint32_t* narrow = out + run - (x1 - x0);
      ExpandUsual(p, narrow, x1 - x0, alpha);
      for (int x = 0; x < x1 - x0; ++x) {
        const uint32_t v = narrow[x];
        for (int i = 0; i < scale; ++i) *out++ = v;
      }
    } else if (direct && scale == 1) {
      for (int x = x0; x < x1; ++x, p += 3)
        *out++ = (uint32_t{p[2]} << rs) | (uint32_t{p[1]} << gs) | (uint32_t{p[0]} << bs) | alpha;
    } else {
      for (int x = x0; x < x1; ++x, p += 3) {
        const uint32_t v = direct ? (uint32_t{p[2]} << rs) | (uint32_t{p[1]} << gs) |
                                        (uint32_t{p[0]} << bs) | alpha
                                  : SDL_MapRGB(f, p[2], p[1], p[0]);
        for (int i = 0; i < scale; ++i) *out++ = v;
      }
    }
    for (int j = 0; j < scale; ++j) {
      const int dy = top + y * scale + j;
      if (dy < 0 || dy >= surface->h) continue;
      auto* line = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(dy) * surface->pitch;
      if (direct) {
        std::memcpy(line + 4 * static_cast<size_t>(dx + from), row.data() + from,
                    4 * static_cast<size_t>(to - from));
      } else {
        for (int i = from; i < to; ++i)
          std::memcpy(line + static_cast<size_t>(dx + i) * f->BytesPerPixel, &row[i],
                      f->BytesPerPixel);  // little-endian: the low bytes hold the pixel
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void RedrawFrame() {
  if (S().window && !S().frame.empty()) Show({});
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
  s.frameWidth = clientWidth;
  s.frameHeight = clientHeight;
  s.frame.assign(static_cast<size_t>(clientWidth) * clientHeight * 3, 0);
  SDL_SetWindowMinimumSize(s.window, clientWidth, clientHeight);
  s.displayFd = sdl::DisplayConnection(s.window);
  sdl::SetIcon();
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
  const int nw = s.frameWidth * scale, nh = s.frameHeight * scale;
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
      SDL_SetWindowSize(s.window, s.frameWidth * s.scale, s.frameHeight * s.scale);
      SDL_SetWindowPosition(s.window, s.windowedLeft, s.windowedTop);
    }
    s.ownFullscreen = on;
  } else {
    SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(s.window, s.frameWidth * s.scale, s.frameHeight * s.scale);
  }
  sdl::RedrawFrame();
}

bool Fullscreen() {
  const sdl::Screen& s = S();
  return s.window && (s.ownFullscreen || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                             SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Present(const uint8_t* pixels, size_t stride, int width, int height) {
  sdl::Screen& s = S();
  if (!s.window) return;
  if (width != s.frameWidth || height != s.frameHeight) {
    s.frameWidth = width;
    s.frameHeight = height;
    s.frame.assign(static_cast<size_t>(width) * height * 3, 0);
    s.surfaceWidth = s.surfaceHeight = 0;  // lay out again
  }
  const std::vector<sdl::Box> changes = sdl::TakeChanges(pixels, stride);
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
                 sdl::ToFrame(e.button.x, s.shownLeft, s.shownScale),
                 sdl::ToFrame(e.button.y, s.shownTop, s.shownScale)};
        return true;
      case SDL_MOUSEMOTION:
        event = {InputEvent::Kind::MouseMove, sdl::ToFrame(e.motion.x, s.shownLeft, s.shownScale),
                 sdl::ToFrame(e.motion.y, s.shownTop, s.shownScale)};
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
  const int timeout = deadline < 0 ? -1 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
  if (S().displayFd < 0) {
    SDL_WaitEventTimeout(nullptr, timeout);
    return;
  }
  SDL_PumpEvents();  // reads what the connection holds and sends what we queued
  if (S().closePending || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  pollfd connection{S().displayFd, POLLIN, 0};
  poll(&connection, 1, timeout);
}

int64_t NowMs() { return static_cast<int64_t>(SDL_GetTicks64()); }

void SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

}  // namespace backend
