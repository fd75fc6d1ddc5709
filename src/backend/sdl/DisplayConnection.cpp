// The X display connection under an SDL window, for waiting on it directly. Apart from
// the other files of the back end because the X headers define names (None, Bool) that
// clash with the seam's.
#include <SDL.h>
#include <SDL_syswm.h>

#include "backend/sdl/Screen.h"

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

}  // namespace backend::sdl
