#include "platform/Window.h"

#include <algorithm>
#include <cstring>

#include "backend/Backend.h"
#include "platform/Application.h"
#include "platform/ApplicationState.h"
#include "platform/Errors.h"
#include "platform/PlayerWindow.h"
#include "platform/Text.h"

namespace plat {

Window::Window(int clientWidth, int clientHeight) : frame_(clientWidth, clientHeight) {
  MarkDirty();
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
  MarkDirty();
}

// The same areas are drawn again and again (the scene, the gauge, the text box), so the
// list stays short; past a handful of areas one rectangle round them all is kept.
void Window::MarkDirty(int x, int y, int w, int h) {
  backend::FrameRect r{std::max(x, 0), std::max(y, 0), std::min(x + w, frame_.Width()),
                       std::min(y + h, frame_.Height())};
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
  auto within = [](const backend::FrameRect& a, const backend::FrameRect& b) {
    return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
  };
  for (const backend::FrameRect& d : damage_)
    if (within(r, d)) return;
  std::erase_if(damage_, [&](const backend::FrameRect& d) { return within(d, r); });
  damage_.push_back(r);
  constexpr size_t kMostRects = 8;
  if (damage_.size() > kMostRects) {
    backend::FrameRect all = damage_.front();
    for (const backend::FrameRect& d : damage_)
      all = {std::min(all.x0, d.x0), std::min(all.y0, d.y0), std::max(all.x1, d.x1),
             std::max(all.y1, d.y1)};
    damage_ = {all};
  }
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

}  // namespace plat
