// The win32 back end: the game on the system's own window, GDI and clock.
// Provides: one window with caption, system menu and minimise button (not resizable, no
// maximise) whose client area shows the frame through StretchDIBits on WM_PAINT, every
// frame pixel as a scale x scale block; borderless fullscreen on the monitor's own mode;
// the left button, mouse moves and the keys the game knows from the window's messages;
// game controllers through XInput (Gamepad.cpp), also answering a box;
// the performance counter as the clock; a wait on MsgWaitForMultipleObjectsEx, never a
// spin; MessageBoxW owned by the window; the clipboard as CF_UNICODETEXT.
// Leaves out: the drawn face of the message box (the system box shows the same texts),
// and every key the game does not know. Audio lives in Audio.cpp.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/FrameLayout.h"
#include "backend/Unicode.h"
#include "backend/win32/Gamepad.h"
#include "backend/win32/Win32.h"

#include <windowsx.h>

namespace backend {

namespace {

constexpr wchar_t kClassName[] = L"QuorvaneWindow";
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr int kIconResource = 1;

struct State {
  HWND window = nullptr;
  int frameWidth = 0, frameHeight = 0;
  std::vector<uint8_t> frame;  // rows top down, each padded to 4 bytes as a DIB wants
  size_t frameStride = 0;
  int scale = 1;
  bool fullscreen = false;
  RECT windowedRect{};  // the outer rectangle to return to from fullscreen
  std::deque<InputEvent> input;
  bool inBox = false, closedInBox = false;
  bool mouseCaptured = false;
  LARGE_INTEGER frequency{};
  bool timerPeriodSet = false;
  bool padsConnected = false;  // a controller is plugged in: the wait looks at it often
};

State& S() {
  static State s;
  return s;
}

// Where the frame lies in the client area: in a window at the window's scale in the
// corner, fullscreen as large as fits and centred.
Placement FramePlacement() {
  State& s = S();
  if (!s.fullscreen) return Placement{0, 0, s.scale};
  RECT client{};
  GetClientRect(s.window, &client);
  return FitFrame(client.right - client.left, client.bottom - client.top, s.frameWidth,
                  s.frameHeight);
}

void Paint(HWND window) {
  State& s = S();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  const Placement p = FramePlacement();
  const int w = s.frameWidth * p.scale, h = s.frameHeight * p.scale;
  // Black around the frame (fullscreen) and where no frame has come yet.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (s.frame.empty()) {
    FillRect(dc, &client, black);
  } else {
    const RECT around[] = {{0, 0, client.right, p.top},
                           {0, p.top + h, client.right, client.bottom},
                           {0, p.top, p.left, p.top + h},
                           {p.left + w, p.top, client.right, p.top + h}};
    for (const RECT& r : around)
      if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = s.frameWidth;
    info.bmiHeader.biHeight = -s.frameHeight;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);  // whole pixels, never blended
    StretchDIBits(dc, p.left, p.top, w, h, 0, 0, s.frameWidth, s.frameHeight, s.frame.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(window, &ps);
}

Key KeyOf(WPARAM vk) {
  switch (vk) {
    case VK_RETURN: return Key::Return;
    case VK_ESCAPE: return Key::Escape;
    case VK_SPACE: return Key::Space;
    case VK_TAB: return Key::Tab;
    case VK_F11: return Key::F11;
    case 'M': return Key::M;
    case 'C': return Key::C;
    case 'L': return Key::L;
    case VK_OEM_PLUS:  // the key of '=' and '+'
    case VK_ADD: return Key::Plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return Key::Minus;
    default: return Key::None;
  }
}

int HeldMods() {
  auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  return (held(VK_CONTROL) ? kModCtrl : 0) | (held(VK_MENU) ? kModAlt : 0) |
         (held(VK_SHIFT) ? kModShift : 0);
}

void PushMouse(InputEvent::Kind kind, LPARAM lParam) {
  // Outside the client area (a captured drag) the offsets are negative; they stay outside
  // the frame.
  const Placement p = FramePlacement();
  S().input.push_back({kind, ToFrame(GET_X_LPARAM(lParam), p.left, p.scale),
                       ToFrame(GET_Y_LPARAM(lParam), p.top, p.scale)});
}

void PushClose() {
  State& s = S();
  if (s.inBox) s.closedInBox = true;
  s.input.push_back({InputEvent::Kind::Close});
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  switch (msg) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers the client area; erasing first would flicker
    case WM_LBUTTONDOWN:
      SetCapture(window);
      s.mouseCaptured = true;
      PushMouse(InputEvent::Kind::MouseDown, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (s.mouseCaptured) ReleaseCapture();
      s.mouseCaptured = false;
      PushMouse(InputEvent::Kind::MouseUp, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      s.mouseCaptured = false;
      return 0;
    case WM_MOUSEMOVE:
      PushMouse(InputEvent::Kind::MouseMove, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
      if (Key k = KeyOf(wParam); k != Key::None) {
        const int keypad = wParam == VK_ADD || wParam == VK_SUBTRACT ? kModKeypad : 0;
        // Bit 30 of lParam: the key was already down, so this is the system's auto-repeat.
        const bool repeat = down && (lParam & (1 << 30)) != 0;
        s.input.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, 0,
                           k, HeldMods() | keypad, repeat});
        if (msg == WM_KEYDOWN || msg == WM_KEYUP) return 0;
      }
      break;  // Alt+F4 and the menu keys go on to the system
    }
    case WM_CLOSE:
      PushClose();  // the platform decides when the window goes
      return 0;
    case WM_ENDSESSION:
      if (wParam) PushClose();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

RECT OuterRect(DWORD style, int clientWidth, int clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return r;
}

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  S().padsConnected = win32::PollGamepads(S().input);
}

// While the system's box is open its own loop runs: a thread timer looks at the pads
// there and answers the box for them as its OK button would be.
void CALLBACK BoxPadTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!win32::PadAnsweredSince(false)) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(w, name, 16);
        if (std::wstring(name) != L"#32770" || !IsWindowVisible(w)) return TRUE;
        PostMessageW(w, WM_COMMAND, IDOK, 0);
        return FALSE;
      },
      0);
}

}  // namespace

bool OpenWindow(const std::string& titleUtf8, int clientWidth, int clientHeight,
                std::string& error) {
  State& s = S();
  QueryPerformanceFrequency(&s.frequency);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    error = "Cannot register the window class (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const RECT outer = OuterRect(kWindowedStyle, clientWidth, clientHeight);
  s.window = CreateWindowExW(0, kClassName, Wide(titleUtf8).c_str(), kWindowedStyle,
                             CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (!s.window) {
    error = "Cannot create the window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // The title bar and the task bar show the window's own icon, whatever the class has.
  SendMessageW(s.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(wc.hIcon));
  SendMessageW(s.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(wc.hIcon));
  s.frameWidth = clientWidth;
  s.frameHeight = clientHeight;
  s.scale = 1;
  s.fullscreen = false;
  // Waits end on the millisecond, not on the default 15.6 ms tick.
  s.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  return true;
}

void SetWindowTitle(const std::string& titleUtf8) {
  if (S().window) SetWindowTextW(S().window, Wide(titleUtf8).c_str());
}

// The game places the outer frame, as the system does.
void SetWindowPosition(int left, int top) {
  if (S().window && !S().fullscreen)
    SetWindowPos(S().window, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
  const RECT r = OuterRect(kWindowedStyle, clientWidth, clientHeight);
  outerWidth = r.right - r.left;
  outerHeight = r.bottom - r.top;
}

void ShowWindow() {
  if (!S().window) return;
  ::ShowWindow(S().window, SW_SHOW);
  SetForegroundWindow(S().window);
  UpdateWindow(S().window);
}

void CloseWindow() {
  State& s = S();
  if (s.window) DestroyWindow(s.window);
  if (s.timerPeriodSet) timeEndPeriod(1);
  const LARGE_INTEGER frequency = s.frequency;
  s = State{};
  s.frequency = frequency;
}

void PrimaryScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

// "Show animations in Windows" switched off in the system's settings.
bool SystemPrefersReducedMotion() {
  BOOL animations = TRUE;
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return false;
  return !animations;
}

void UsableScreenArea(int& width, int& height) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = S().window ? MonitorFromWindow(S().window, MONITOR_DEFAULTTOPRIMARY)
                                : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (GetMonitorInfoW(monitor, &info)) {
    width = info.rcWork.right - info.rcWork.left;
    height = info.rcWork.bottom - info.rcWork.top;
  } else {
    PrimaryScreenSize(width, height);
  }
}

void SetWindowScale(int scale) {
  State& s = S();
  if (!s.window || scale < 1) return;
  s.scale = scale;
  if (s.fullscreen) return;  // taken up again when fullscreen ends
  const RECT r = OuterRect(kWindowedStyle, s.frameWidth * scale, s.frameHeight * scale);
  SetWindowPos(s.window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(s.window, nullptr, FALSE);
}

void SetFullscreen(bool on) {
  State& s = S();
  if (!s.window || on == s.fullscreen) return;
  const LONG_PTR visible = GetWindowLongPtrW(s.window, GWL_STYLE) & WS_VISIBLE;  // kept as it is
  if (on) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(s.window, MONITOR_DEFAULTTONEAREST), &info)) return;
    GetWindowRect(s.window, &s.windowedRect);
    s.fullscreen = true;
    SetWindowLongPtrW(s.window, GWL_STYLE, kFullscreenStyle | visible);
    const RECT& m = info.rcMonitor;
    SetWindowPos(s.window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    s.fullscreen = false;
    SetWindowLongPtrW(s.window, GWL_STYLE, kWindowedStyle | visible);
    const RECT r = OuterRect(kWindowedStyle, s.frameWidth * s.scale, s.frameHeight * s.scale);
    SetWindowPos(s.window, nullptr, s.windowedRect.left, s.windowedRect.top, r.right - r.left,
                 r.bottom - r.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  InvalidateRect(s.window, nullptr, FALSE);
}

bool Fullscreen() { return S().fullscreen; }

// Keeps a copy of the frame for WM_PAINT and paints it at once.
void Present(const uint8_t* pixels, size_t stride, int width, int height,
             const std::vector<FrameRect>& damage) {
  State& s = S();
  if (!s.window || width <= 0 || height <= 0) return;
  const bool whole = width != s.frameWidth || height != s.frameHeight || s.frame.empty();
  s.frameWidth = width;
  s.frameHeight = height;
  s.frameStride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  s.frame.resize(s.frameStride * height);
  const std::vector<FrameRect> all{{0, 0, width, height}};
  CopyRects(pixels, stride, width, height, whole ? all : damage, s.frame.data(), s.frameStride);
  InvalidateRect(s.window, nullptr, FALSE);
  UpdateWindow(s.window);
}

bool PollInput(InputEvent& event) {
  State& s = S();
  if (s.input.empty()) Pump();
  if (s.input.empty()) return false;
  event = s.input.front();
  s.input.pop_front();
  return true;
}

// Sleeps until a message arrives for the thread or the deadline comes; the timeout is
// rounded up so the deadline is never met early.
void WaitInput(int64_t deadline) {
  if (!S().input.empty()) return;
  DWORD timeout = INFINITE;
  if (deadline >= 0) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return;
    timeout = static_cast<DWORD>(std::min<int64_t>(left, 1 << 30));
  }
  // A controller's buttons send no message: with one plugged in, look every few ms.
  constexpr DWORD kPadLookMs = 8;
  if (S().padsConnected) timeout = std::min(timeout, kPadLookMs);
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// Whole seconds and the rest apart, so the product never overflows however long the
// system has been up.
int64_t NowMs() {
  State& s = S();
  if (s.frequency.QuadPart == 0) QueryPerformanceFrequency(&s.frequency);
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const int64_t f = s.frequency.QuadPart, c = counter.QuadPart;
  return c / f * 1000 + c % f * 1000 / f;
}

BoxEnd ShowMessageBox(const MessageBoxView& box) {
  State& s = S();
  s.inBox = true;
  s.closedInBox = false;
  win32::PadAnsweredSince(true);
  const UINT_PTR padTimer = SetTimer(nullptr, 0, 16, BoxPadTimer);
  MessageBoxW(s.window, Wide(box.textUtf8).c_str(),
              Wide(box.captionUtf8).c_str(), MB_OK | MB_SETFOREGROUND);
  if (padTimer) KillTimer(nullptr, padTimer);
  s.inBox = false;
  return s.closedInBox ? BoxEnd::Close : BoxEnd::Answered;
}

// A desktop window has no button of its own beside the picture, and a mouse or a pad in
// use keeps the screen on by itself.
void SetMainButton(bool, const std::string&) {}
void SetPlaying(bool) {}

void SetClipboardText(const std::string& utf8) {
  const std::wstring text = Wide(utf8);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) return;
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!OpenClipboard(S().window)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);  // else the system owns it
  CloseClipboard();
}

}  // namespace backend
