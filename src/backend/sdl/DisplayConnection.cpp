// What the SDL back end asks of the X display under its window: the connection, to wait
// on it directly; whether a window manager runs, which fullscreen needs; whether the
// desktop has animations switched off; and the marks
// that make a message box a dialog to the window manager. Apart from
// the other files of the back end because the X headers define names (None, Bool) that
// clash with the seam's.
// The back end's own header first: it must be read before the X headers' macros.
#include "backend/sdl/Screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#include "backend/sdl/XSettings.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace backend::sdl {

int DisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#endif
  (void)window;
  return -1;
}

bool FlushDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XFlush(info.info.x11.display);
  return XEventsQueued(info.info.x11.display, QueuedAlready) > 0;
#else
  (void)window;
  return false;
#endif
}

// A window manager that follows the desktop's conventions names its own window on the
// root window; without one nobody acts on a request to go fullscreen.
bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after,
                                        &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

Window X11Window(SDL_Window* window, Display*& display) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  display = info.info.x11.display;
  return info.info.x11.window;
}

}  // namespace
#endif

// The desktop's settings daemon owns the selection _XSETTINGS_S<screen> with a window
// whose property holds the settings. No daemon (a bare X server, another desktop): the
// desktop says nothing, and the game moves as usual.
bool DesktopAnimationsOff(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  const Atom selectionAtom = XInternAtom(display, selection.c_str(), True);
  const Atom settingsAtom = XInternAtom(display, "_XSETTINGS_SETTINGS", True);
  if (selectionAtom == None || settingsAtom == None) return false;
  const Window owner = XGetSelectionOwner(display, selectionAtom);
  if (owner == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The settings are a few kilobytes; a quarter of a megabyte is far beyond any.
  const bool read = XGetWindowProperty(display, owner, settingsAtom, 0, 1 << 16, False,
                                       settingsAtom, &type, &format, &count, &after,
                                       &data) == Success &&
                    type == settingsAtom && format == 8;
  std::optional<int32_t> enabled;
  if (read) enabled = XSettingsInteger(data, count, "Gtk/EnableAnimations");
  if (data) XFree(data);
  return enabled && *enabled == 0;
#else
  (void)window;
  return false;
#endif
}

// SDL names every window a normal one, which a window manager gives a minimise and a
// maximise button. The dialog type, the modal state, the owner (so the manager keeps the
// box above the game window) and the functions a box offers (moving and closing, with
// every decoration) are set here, before the window is mapped, when the manager reads
// them. The state is added to what SDL set (leaving the task bar out, for one). The size
// is fixed already: SDL gives a window that cannot be resized equal least and largest
// sizes.
void MarkAsDialog(SDL_Window* box, SDL_Window* owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  const Window w = X11Window(box, display);
  if (!w) return;
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(display, w, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  XChangeProperty(display, w, state, XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<const unsigned char*>(&modal), 1);
  // The Motif hints: flags (functions and decorations given), functions (move, close),
  // decorations (all), input mode, status.
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  const long hints[5] = {1 | 2, 4 | 32, 1, 0, 0};
  XChangeProperty(display, w, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  Display* ownerDisplay = nullptr;
  if (const Window o = X11Window(owner, ownerDisplay); o && ownerDisplay == display)
    XSetTransientForHint(display, w, o);
  XFlush(display);
#else
  (void)box;
  (void)owner;
#endif
}

}  // namespace backend::sdl
