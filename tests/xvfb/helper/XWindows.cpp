// qv_xwindows: what the window tests need of an X server, with or without a window manager.
//   qv_xwindows list        one line per mapped top-level window:
//                           ID<TAB>X<TAB>Y<TAB>WIDTH<TAB>HEIGHT<TAB>TITLE
//                           (TITLE in UTF-8, from _NET_WM_NAME, else WM_NAME as stored;
//                           under a window manager the program's own window inside the
//                           manager's frame, X and Y its client area's place on the screen)
//   qv_xwindows close ID    asks the window to close as a window manager's close button
//                           does: the WM_DELETE_WINDOW message of its WM_PROTOCOLS
// xdotool cannot stand in for either: its name search decodes WM_NAME through the C
// locale and misses a title stored as UTF-8 (SDL's message boxes store theirs so), and it
// can only destroy a window or kill its client, never ask it to close. `wmctrl -c` needs a
// window manager to pass its request on.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Windows come and go while they are listed (a message box closing, say): a request
// about a window that is gone is skipped, not fatal.
bool failed = false;
int IgnoreError(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

bool ReadText(Display* d, Window w, Atom property, std::string& out) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success)
    return false;
  const bool ok = data && type != None && format == 8;
  if (ok) out.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return ok;
}

// The program's window in a top-level one: the window itself without a window manager,
// else the window in the manager's frame that carries WM_STATE (the manager's mark).
Window ClientOf(Display* d, Window top, Atom wmState) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, top, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success && data)
    XFree(data);
  if (type != None) return top;
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, top, &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = ClientOf(d, children[i], wmState);
  if (children) XFree(children);
  return found;
}

int List(Display* d) {
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom wmState = XInternAtom(d, "WM_STATE", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 1;
  for (unsigned int i = 0; i < count; ++i) {
    failed = false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, children[i], &a) || failed) continue;
    if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
    Window w = ClientOf(d, children[i], wmState);
    if (!w) w = children[i];
    int x = a.x, y = a.y;
    Window child = 0;
    if (w != children[i] &&
        (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)))
      continue;
    std::string title;
    if (!ReadText(d, w, netName, title)) ReadText(d, w, XA_WM_NAME, title);
    XSync(d, False);
    if (failed) continue;
    std::printf("0x%lx\t%d\t%d\t%d\t%d\t%s\n", w, x, y, a.width, a.height, title.c_str());
  }
  if (children) XFree(children);
  return 0;
}

int Close(Display* d, Window w) {
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // A window that does not take the message would ignore it and stay open: say so.
  Atom* list = nullptr;
  int count = 0;
  bool takesDelete = false;
  failed = false;
  if (XGetWMProtocols(d, w, &list, &count)) {
    for (int i = 0; i < count; ++i) takesDelete = takesDelete || list[i] == deleteWindow;
    XFree(list);
  }
  if (failed || !takesDelete) {
    std::fprintf(stderr, "qv_xwindows: window 0x%lx %s\n", w,
                 failed ? "does not exist" : "does not take WM_DELETE_WINDOW");
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(d, w, False, NoEventMask, &event);
  XSync(d, False);
  if (!sent || failed) {
    std::fprintf(stderr, "qv_xwindows: could not send to window 0x%lx\n", w);
    return 1;
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: qv_xwindows list\n       qv_xwindows close WINDOW_ID\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const bool list = std::strcmp(argv[1], "list") == 0 && argc == 2;
  const bool close = std::strcmp(argv[1], "close") == 0 && argc == 3;
  if (!list && !close) return Usage();
  Window target = 0;
  if (close) {
    char* end = nullptr;
    target = static_cast<Window>(std::strtoul(argv[2], &end, 0));
    if (!end || *end || target == 0) {
      std::fprintf(stderr, "qv_xwindows: '%s' is not a window id\n", argv[2]);
      return 2;
    }
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "qv_xwindows: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  const int status = list ? List(d) : Close(d, target);
  XCloseDisplay(d);
  return status;
}
