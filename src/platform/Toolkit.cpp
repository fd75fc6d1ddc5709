#include "platform/Toolkit.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>

#include "backend/Backend.h"
#include "platform/Errors.h"
#include "platform/MessageBoxFace.h"
#include "platform/Text.h"
#include "platform/WindowKeys.h"

namespace plat {

namespace {

constexpr uint32_t WM_QUIT = 0x0012;

struct Posted {
  Window* window;
  Message message;
};

// The application object: the posted-message queue and the end of the run.
struct Application {
  std::string title;
  Window* mainWindow = nullptr;
  std::deque<Posted> posted;
  bool quitQueued = false;
  bool terminated = false;
  bool closeRequested = false;  // asked to end from outside while a box was open
  int exitCode = 0;
};

Application& App() {
  static Application app;
  return app;
}

// Dispatches one message; an error raised by its handler is shown and survived, as the
// desktop's own dispatch does.
void Dispatch(Window* window, Message& m) {
  try {
    window->WndProc(m);
  } catch (const Error& e) {
    ShowError(e.Text());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

intptr_t VirtualKey(backend::Key key) {
  switch (key) {
    case backend::Key::Return: return VK_RETURN;
    case backend::Key::Escape: return VK_ESCAPE;
    case backend::Key::Space: return VK_SPACE;
    case backend::Key::Tab: return VK_TAB;
    default: return 0;
  }
}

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
  }
  if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP) {
    m.wParam = VirtualKey(e.key);
    if (e.repeat) m.lParam = kKeyRepeatBit;
  }
  else
    m.lParam = MakeLParam(e.x, e.y);
  return m;
}

void PresentIfDirty() {
  Window* w = App().mainWindow;
  if (!w || !w->Shown() || !w->FrameDirty()) return;
  w->ClearDirty();
  backend::Present(w->Frame().ScanLine(0), w->Frame().Stride(), w->Frame().Width(),
                   w->Frame().Height());
}

// Classic push-button colours.
constexpr Colour kFace{212, 208, 200};
constexpr Colour kLight{255, 255, 255};
constexpr Colour kShadow{128, 128, 128};
constexpr Colour kDark{64, 64, 64};

}  // namespace

// ---- Controls ---------------------------------------------------------------------------

Control::Control(Window* window, Control* parent, int left, int top, int width, int height)
    : window_(window), parent_(parent), left_(left), top_(top), width_(width), height_(height) {
  if (parent_) parent_->children_.push_back(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  window_->Repaint();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // A control that appears paints itself; one that goes shows what lies beneath it, and
  // nothing else of the window is touched (paint boxes elsewhere keep their drawing).
  if (visible_) {
    if (Showing()) Paint();
  } else if (!parent_ || parent_->Showing()) {
    window_->RepaintRect(ClientLeft(), ClientTop(), width_, height_);
  }
}

bool Control::Showing() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

int Control::ClientLeft() const { return left_ + (parent_ ? parent_->ClientLeft() : 0); }
int Control::ClientTop() const { return top_ + (parent_ ? parent_->ClientTop() : 0); }

void Control::Paint() {
  for (Control* child : children_)
    if (child->Showing()) child->Paint();
}

void Control::Invalidate() {
  if (Showing()) Paint();
}

Panel::Panel(Window* window, Control* parent, int left, int top, int width, int height,
             Colour c)
    : Control(window, parent, left, top, width, height), colour(c) {}

void Panel::Paint() {
  Canvas frame;
  frame.Attach(&window_->Frame(), ClientLeft(), ClientTop(), width_, height_, {},
               [w = window_] { w->MarkDirty(); });
  frame.FillRect(0, 0, width_, height_, colour);
  Control::Paint();
}

PaintBox::PaintBox(Window* window, Control* parent, int left, int top, int width, int height)
    : Control(window, parent, left, top, width, height) {}

Canvas& PaintBox::GetCanvas() {
  canvas_.Attach(&window_->Frame(), ClientLeft(), ClientTop(), width_, height_,
                 [this] { return Showing(); }, [w = window_] { w->MarkDirty(); });
  return canvas_;
}

Button::Button(Window* window, Control* parent, int left, int top, int width, int height,
               const std::string& sjisCaption, const Font& f, bool tabStop, int tabOrder)
    : Control(window, parent, left, top, width, height),
      font(f),
      caption_(sjisCaption),
      tabStop_(tabStop),
      tabOrder_(tabOrder) {}

void Button::SetCaption(const std::string& sjis) {
  if (sjis == caption_) return;
  caption_ = sjis;
  Invalidate();
}

void Button::SetFocus() { window_->SetFocus(this); }
bool Button::Focused() const { return window_->Focus() == this; }

// A raised face with a light top-left and a dark bottom-right edge; pressed, the edges
// swap and the caption moves one pixel down and right. The focused button carries a
// dotted frame inside its edge.
void PaintButtonFace(Canvas& c, const std::string& sjisCaption, const Font& font, bool pressed,
                     bool focused) {
  const int w = c.Width(), h = c.Height();
  c.FillRect(0, 0, w, h, kFace);
  const Colour topLeft = pressed ? kDark : kLight;
  const Colour bottomRight = pressed ? kLight : kDark;
  c.FillRect(0, 0, w, 1, topLeft);
  c.FillRect(0, 0, 1, h, topLeft);
  c.FillRect(0, h - 1, w, 1, bottomRight);
  c.FillRect(w - 1, 0, 1, h, bottomRight);
  if (!pressed) {
    c.FillRect(1, h - 2, w - 2, 1, kShadow);
    c.FillRect(w - 2, 1, 1, h - 2, kShadow);
  }
  c.font = font;
  c.brush = Brush{BrushStyle::Solid, kFace};
  const int tw = c.TextWidth(sjisCaption), th = c.TextHeight();
  const int shift = pressed ? 1 : 0;
  c.TextOut((w - tw) / 2 + shift, (h - th) / 2 + shift, sjisCaption);
  if (focused) {
    for (int x = 4; x < w - 4; x += 2) {
      c.FillRect(x, 4, 1, 1, Colour{});
      c.FillRect(x, h - 5, 1, 1, Colour{});
    }
    for (int y = 4; y < h - 4; y += 2) {
      c.FillRect(4, y, 1, 1, Colour{});
      c.FillRect(w - 5, y, 1, 1, Colour{});
    }
  }
}

void Button::Paint() {
  Canvas c;
  c.Attach(&window_->Frame(), ClientLeft(), ClientTop(), width_, height_, {},
           [w = window_] { w->MarkDirty(); });
  PaintButtonFace(c, caption_, font, pressed_, Focused());
}

// ---- Window -----------------------------------------------------------------------------

Window::Window(int clientWidth, int clientHeight) : frame_(clientWidth, clientHeight) {
  std::string error;
  if (!backend::OpenWindow(ToUtf8(App().title), clientWidth, clientHeight, error))
    throw Error(error);
  if (!App().mainWindow) {
    App().mainWindow = this;
    OpenPlayerWindow(clientWidth, clientHeight);
  }
}

Window::~Window() {
  if (App().mainWindow == this) {
    App().mainWindow = nullptr;
    ClosePlayerWindow();
    backend::CloseWindow();
  }
}

void Window::SetCaption(const std::string& sjis) {
  caption_ = sjis;
  backend::SetWindowTitle(ToUtf8(sjis));
}

void Window::SetClientSize(int w, int h) {
  if (w == frame_.Width() && h == frame_.Height()) return;
  frame_.SetSize(w, h);
  Repaint();
}

// The window on screen shows the frame at the player's scale.
int Window::OuterWidth() const {
  const int scale = PlayerWindowScale();
  int ow = 0, oh = 0;
  backend::WindowOuterSize(frame_.Width() * scale, frame_.Height() * scale, ow, oh);
  return ow;
}

int Window::OuterHeight() const {
  const int scale = PlayerWindowScale();
  int ow = 0, oh = 0;
  backend::WindowOuterSize(frame_.Width() * scale, frame_.Height() * scale, ow, oh);
  return oh;
}

void Window::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  backend::SetWindowPosition(left, top);
}

void Window::SetFocus(Button* b) {
  if (b == focus_) return;
  Button* old = focus_;
  focus_ = b;
  if (old) old->Invalidate();
  if (focus_) focus_->Invalidate();
}

void Window::Repaint() {
  frame_.GetCanvas().FillRect(0, 0, frame_.Width(), frame_.Height(), colour);
  for (auto& c : controls_)
    if (!c->Parent() && c->Showing()) c->Paint();
  dirty_ = true;
}

// Paints the whole window on a copy and takes only the rectangle from it: hiding is rare,
// and this keeps every control's painting in one place.
void Window::RepaintRect(int x, int y, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, frame_.Width()), y1 = std::min(y + h, frame_.Height());
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<uint8_t> saved(frame_.Stride() * frame_.Height());
  std::memcpy(saved.data(), frame_.ScanLine(0), saved.size());
  Repaint();
  for (int row = 0; row < frame_.Height(); ++row) {
    uint8_t* line = frame_.ScanLine(row);
    const uint8_t* before = saved.data() + frame_.Stride() * row;
    if (row < y0 || row >= y1) {
      std::memcpy(line, before, frame_.Stride());
    } else {
      std::memcpy(line, before, 3 * static_cast<size_t>(x0));
      std::memcpy(line + 3 * x1, before + 3 * x1, 3 * static_cast<size_t>(frame_.Width() - x1));
    }
  }
}

void Window::Show() {
  if (!focus_) {
    // The keyboard focus starts on the first tab stop in tab order.
    Button* first = nullptr;
    for (auto& c : controls_) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (b && b->TabStop() && b->Showing() && (!first || b->TabOrder() < first->TabOrder()))
        first = b;
    }
    focus_ = first;
  }
  shown_ = true;
  Repaint();
  backend::ShowWindow();
  ShowPlayerWindow();
  PresentIfDirty();
}

Button* Window::ButtonAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    auto* b = dynamic_cast<Button*>(it->get());
    if (b && b->Showing() && x >= b->ClientLeft() && x < b->ClientLeft() + b->Width() &&
        y >= b->ClientTop() && y < b->ClientTop() + b->Height())
      return b;
  }
  return nullptr;
}

void Window::WndProc(Message& m) {
  switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      HandleMouse(m);
      break;
    case WM_KEYDOWN:
      HandleKey(m);
      break;
    case WM_CLOSE:
      ApplicationTerminate();
      break;
    default:
      break;
  }
}

// A click is a press and a release inside the same button; the button shows itself
// pressed only while the pointer is over it.
void Window::HandleMouse(const Message& m) {
  const int x = static_cast<int16_t>(m.lParam & 0xFFFF);
  const int y = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
  Button* hit = ButtonAt(x, y);
  if (m.msg == WM_LBUTTONDOWN) {
    captured_ = hit;
    if (hit) {
      hit->pressed_ = true;
      SetFocus(hit);
      hit->Invalidate();
    }
  } else if (m.msg == WM_MOUSEMOVE) {
    if (captured_ && captured_->pressed_ != (hit == captured_)) {
      captured_->pressed_ = hit == captured_;
      captured_->Invalidate();
    }
  } else {
    Button* b = captured_;
    captured_ = nullptr;
    if (!b) return;
    b->pressed_ = false;
    b->Invalidate();
    if (hit == b && b->Showing() && b->OnClick) b->OnClick();
  }
}

// Space and Return click the focused button, once per press: a held key would otherwise
// click again with every repeat (and STOP/GO! flip back and forth). Tab moves the focus
// to the next tab stop, repeatedly while held.
void Window::HandleKey(const Message& m) {
  if (m.wParam == VK_SPACE || m.wParam == VK_RETURN) {
    if (m.lParam & kKeyRepeatBit) return;
    if (focus_ && focus_->Showing() && focus_->OnClick) focus_->OnClick();
  } else if (m.wParam == VK_TAB) {
    std::vector<Button*> stops;
    for (auto& c : controls_)
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->TabStop() && b->Showing())
        stops.push_back(b);
    std::stable_sort(stops.begin(), stops.end(),
                     [](Button* a, Button* b) { return a->TabOrder() < b->TabOrder(); });
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), focus_);
    SetFocus(it == stops.end() || ++it == stops.end() ? stops.front() : *it);
  }
}

// ---- Application ------------------------------------------------------------------------

void ApplicationInitialize() {
  Application& app = App();
  app.posted.clear();
  app.quitQueued = false;
  app.terminated = false;
  app.closeRequested = false;
  app.exitCode = 0;
  app.mainWindow = nullptr;
}

void SetApplicationTitle(const std::string& sjis) { App().title = sjis; }

void ApplicationRun(Window& mainWindow) {
  App().mainWindow = &mainWindow;
  mainWindow.Show();
  while (!App().terminated) {
    if (!ProcessMessages() && !App().terminated) WaitForMessage(-1);
  }
}

void ApplicationTerminate() {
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
    Posted p = app.posted.front();
    app.posted.pop_front();
    if (p.message.msg == WM_QUIT) {
      app.terminated = true;
      continue;
    }
    if (p.window) Dispatch(p.window, p.message);
  }
  return any;
}

void WaitForMessage(int64_t deadline) {
  PresentIfDirty();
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
  backend::InputEvent e;
  while (backend::PollInput(e))
    if (e.kind == backend::InputEvent::Kind::Close) keep.push_back(e);
  if (closed || !keep.empty()) {
    App().closeRequested = true;
    ApplicationTerminate();
  }
}

void ShowError(const std::string& sjisText) { MessageBox(sjisText, App().title); }

void PrimaryScreenSize(int& width, int& height) { backend::PrimaryScreenSize(width, height); }

}  // namespace plat
