// first_frame TITLE X Y R G B TIMEOUT_MS PROGRAM [ARGS...]
// Starts PROGRAM and measures, from just before it is started, how long it takes until a
// top-level window titled TITLE is mapped, and until the pixel (X, Y) of that window
// shows the colour (R, G, B), which is when its first frame has reached the X server.
// Prints "MAP_MS FRAME_MS PID" and leaves the program running for the caller to measure
// further and stop. Exit status 1 (and the program killed) if the time runs out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool xError = false;
int IgnoreError(Display*, XErrorEvent*) {
  xError = true;
  return 0;
}

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::string Title(Display* d, Window w) {
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  for (Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8) {
      std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      return title;
    }
    if (data) XFree(data);
  }
  return {};
}

bool PixelIs(Display* d, Window w, int x, int y, unsigned r, unsigned g, unsigned b) {
  xError = false;
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image || xError) {
    if (image) XDestroyImage(image);
    return false;
  }
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // A 24-bit TrueColor visual, as Xvfb -screen 0 WxHx24 gives.
  return ((p >> 16) & 0xff) == r && ((p >> 8) & 0xff) == g && (p & 0xff) == b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fprintf(stderr, "usage: first_frame TITLE X Y R G B TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string title = argv[1];
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const unsigned r = std::atoi(argv[4]), g = std::atoi(argv[5]), b = std::atoi(argv[6]);
  const double timeout = std::atof(argv[7]);

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "first_frame: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const Clock::time_point t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    close(ConnectionNumber(d));
    // Our standard output carries the figures, and whoever reads it waits for every
    // writer to close it: the program, which goes on running, talks on standard error.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(argv[8], argv + 8);
    std::perror("first_frame: exec");
    _exit(127);
  }

  const auto giveUp = [&](const char* what) {
    std::fprintf(stderr, "first_frame: no %s within %.0f ms\n", what, timeout);
    kill(pid, SIGKILL);
    return 1;
  };

  Window window = 0;
  double mapMs = 0;
  while (!window) {
    const double left = timeout - MsSince(t0);
    if (left <= 0) return giveUp("window");
    if (!XPending(d)) {
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left) + 1);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && Title(d, e.xmap.window) == title) {
      mapMs = MsSince(t0);
      window = e.xmap.window;
    }
  }
  // The frame is looked for every millisecond or so: short enough to time it, long enough
  // to leave the processor to the program being measured.
  while (!PixelIs(d, window, x, y, r, g, b)) {
    if (MsSince(t0) > timeout) return giveUp("first frame");
    std::this_thread::sleep_for(std::chrono::microseconds(1500));
  }
  const double frameMs = MsSince(t0);
  XCloseDisplay(d);
  std::printf("%.1f %.1f %d\n", mapMs, frameMs, static_cast<int>(pid));
  return 0;
}
