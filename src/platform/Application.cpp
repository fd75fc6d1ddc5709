/*
 * Runs the toolkit's one application, whose state lives in a function-local Application object
 * that every entry point reaches through App(). ProcessMessages presents a dirty frame, turns
 * back-end input into desktop-style messages and dispatches them to the main window, then drains
 * the posted queue, where a quit message marks the run terminated. ApplicationRun repeats this and
 * waits for input whenever a pass took nothing. MessageBox and RunShowingError report errors, and
 * a close request made while a box is open ends the run through ApplicationTerminate.
 */
#include "platform/Application.h"

#include <exception>
#include <vector>

#include "backend/Backend.h"
#include "platform/ApplicationState.h"
#include "platform/Errors.h"
#include "platform/MessageBoxFace.h"
#include "platform/PlayState.h"
#include "platform/Text.h"
#include "platform/WindowKeys.h"

namespace plat {

// A function-local static is built on first use, so every caller shares one object whatever the
// start-up order.
Application& App() {
  static Application app;
  return app;
}

namespace {

// This message travels only through the posted queue, and ProcessMessages consumes it instead of
// dispatching it.
constexpr uint32_t WM_QUIT = 0x0012;

// Dispatches one message; an error raised by its handler is shown and survived, as the
// desktop's own dispatch does.
void Dispatch(Window* window, Message& m) {
  RunShowingError([&] { window->WndProc(m); });
}

// Keys other than these five map to 0, and handlers receive that 0 as wParam like any other key.
intptr_t VirtualKey(backend::Key key) {
  switch (key) {
    case backend::Key::Return: return VK_RETURN;
    case backend::Key::Escape: return VK_ESCAPE;
    case backend::Key::Space: return VK_SPACE;
    case backend::Key::Tab: return VK_TAB;
    case backend::Key::L: return VK_L;
    default: return 0;
  }
}

intptr_t PadKey(backend::PadButton button) {
  switch (button) {
    case backend::PadButton::South: return VK_GAMEPAD_A;
    case backend::PadButton::East: return VK_GAMEPAD_B;
    case backend::PadButton::West: return VK_GAMEPAD_X;
    case backend::PadButton::North: return VK_GAMEPAD_Y;
    case backend::PadButton::Start: return VK_GAMEPAD_MENU;
    case backend::PadButton::Back: return VK_GAMEPAD_VIEW;
    default: return 0;
  }
}

// Pad buttons also become key messages, so handlers see a single key stream. A key repeat sets
// kKeyRepeatBit in lParam. Pointer and close events carry packed x, y, and the main-button message
// gets neither parameter set here.
Message FromInput(const backend::InputEvent& e) {
  using K = backend::InputEvent::Kind;
  Message m;
  switch (e.kind) {
    case K::MouseDown: m.msg = WM_LBUTTONDOWN; break;
    case K::MouseUp: m.msg = WM_LBUTTONUP; break;
    case K::MouseMove: m.msg = WM_MOUSEMOVE; break;
    case K::KeyDown: m.msg = WM_KEYDOWN; break;
    case K::KeyUp: m.msg = WM_KEYUP; break;
    case K::Close: m.msg = WM_CLOSE; break;
    case K::PadDown: m.msg = WM_KEYDOWN; break;
    case K::PadUp: m.msg = WM_KEYUP; break;
    case K::MainButton: m.msg = WM_MAINBUTTON; break;
  }
  if (e.kind == K::PadDown || e.kind == K::PadUp) {
    m.wParam = PadKey(e.pad);
  } else if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP) {
    m.wParam = VirtualKey(e.key);
    if (e.repeat) m.lParam = kKeyRepeatBit;
  } else if (e.kind != K::MainButton) {
    m.lParam = MakeLParam(e.x, e.y);
  }
  return m;
}

}  // namespace

// AnnouncePlayState runs whenever the window is shown, even with nothing redrawn. The damage list
// is read before ClearDirty so the rectangles drawn since the last present are the ones sent.
void PresentIfDirty() {
  Window* w = App().mainWindow;
  if (!w || !w->Shown()) return;
  AnnouncePlayState();
  if (!w->FrameDirty()) return;
  const std::vector<backend::FrameRect> damage = w->Damage();
  w->ClearDirty();
  backend::Present(w->Frame().ScanLine(0), w->Frame().Stride(), w->Frame().Width(),
                   w->Frame().Height(), damage);
}

// Resetting every field lets a later run in the same process start with an empty queue and no
// pending quit.
void ApplicationInitialize() {
  Application& app = App();
  app.posted.clear();
  app.quitQueued = false;
  app.terminated = false;
  app.closeRequested = false;
  app.exitCode = 0;
  app.mainWindow = nullptr;
  ForgetPlayState();
}

void SetApplicationTitle(const std::string& sjis) { App().title = sjis; }

void ApplicationRun(Window& mainWindow) {
  App().mainWindow = &mainWindow;
  mainWindow.Show();
  while (!App().terminated) {
    // The loop waits only after a pass that took nothing and did not end the run. A deadline of -1
    // waits for input with no time limit.
    if (!ProcessMessages() && !App().terminated) WaitForMessage(-1);
  }
}

void ApplicationTerminate() {
  // quitQueued keeps a second call from queueing a second quit message.
  if (App().quitQueued) return;
  App().quitQueued = true;
  App().posted.push_back({nullptr, Message{WM_QUIT, 0, 0}});
}

bool ApplicationTerminated() { return App().terminated; }
void SetExitCode(int code) { App().exitCode = code; }
int ExitCode() { return App().exitCode; }

void PostMessage(Window* window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  App().posted.push_back({window, Message{msg, wParam, lParam}});
}

bool ProcessMessages() {
  Application& app = App();
  PresentIfDirty();
  bool any = false;
  backend::InputEvent e;
  while (backend::PollInput(e)) {
    any = true;
    if (HandleWindowKey(e)) continue;
    Message m = FromInput(e);
    if (app.mainWindow) Dispatch(app.mainWindow, m);
  }
  // One at a time from the front: a handler may pump again (the main loop does).
  while (!app.posted.empty()) {
    any = true;
    // The entry is copied before pop_front, so it stays valid while its handler pushes to or pumps
    // the queue.
    Posted p = app.posted.front();
    app.posted.pop_front();
    if (p.message.msg == WM_QUIT) {
      // Messages posted after the quit are still dispatched in this pass, which stops only when
      // the queue is empty.
      app.terminated = true;
      continue;
    }
    // A message posted with a null window is dropped.
    if (p.window) Dispatch(p.window, p.message);
  }
  return any;
}

void WaitForMessage(int64_t deadline) {
  PresentIfDirty();
  // Posted messages are already pending, so waiting on back-end input here could stall them.
  if (!App().posted.empty()) return;
  backend::WaitInput(deadline);
}

int64_t Now() { return backend::NowMs(); }

void MessageBox(const std::string& sjisText, const std::string& sjisCaption) {
  // Asked to end while an earlier box was open: the program ends without more boxes.
  if (App().closeRequested) return;
  // The player sees what led to the box behind it.
  PresentIfDirty();
  backend::MessageBoxView view;
  try {
    view = DrawMessageBox(sjisText, sjisCaption);
  } catch (const Error&) {
    // No font to draw with: the back end gets the texts alone and says them as it can.
    view = backend::MessageBoxView{};
    view.captionUtf8 = ToUtf8(sjisCaption);
    view.textUtf8 = ToUtf8(ShortenedForBox(sjisText));
  }
  const bool closed = backend::ShowMessageBox(view) == backend::BoxEnd::Close;
  // While the box was open the window took no input: what queued up meanwhile is
  // dropped, except a request to close the window.
  std::vector<backend::InputEvent> keep;
  // Input is drained until PollInput returns false, and only close events are kept. Setting
  // closeRequested makes any later MessageBox call return at once.
  backend::InputEvent e;
  while (backend::PollInput(e))
    if (e.kind == backend::InputEvent::Kind::Close) keep.push_back(e);
  if (closed || !keep.empty()) {
    App().closeRequested = true;
    ApplicationTerminate();
  }
}

void ShowError(const std::string& sjisText) { MessageBox(sjisText, App().title); }

// Exceptions of any other type are not caught here and reach the caller.
bool RunShowingError(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const Error& e) {
    ShowError(e.Text());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  return false;
}

void PrimaryScreenSize(int& width, int& height) { backend::PrimaryScreenSize(width, height); }

}  // namespace plat
