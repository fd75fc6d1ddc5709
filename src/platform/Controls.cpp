/*
 * Controls form a tree under a window: each one joins its parent's child list when it is built,
 * and its position is relative to the parent, summed up the chain into window coordinates.
 * Painting draws straight into the window's frame through a Canvas laid over the control's
 * rectangle, and the canvas's damage callback marks that area dirty. A control paints only while
 * it and every ancestor are visible. A panel fills its colour and then paints its children, a
 * button draws a bevelled face, and a paint box paints nothing itself.
 */
#include "platform/Controls.h"

#include "platform/Window.h"

namespace plat {

namespace {

// Classic push-button colours.
constexpr Colour kFace{212, 208, 200};
constexpr Colour kLight{255, 255, 255};
constexpr Colour kShadow{128, 128, 128};
constexpr Colour kDark{64, 64, 64};

}  // namespace

Control::Control(Window* window, Control* parent, int left, int top, int width, int height)
    : window_(window), parent_(parent), left_(left), top_(top), width_(width), height_(height) {
  // Joining the list is what lets Control::Paint reach this control. The list keeps construction
  // order, so a later sibling paints over an earlier one.
  if (parent_) parent_->children_.push_back(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // The whole window is repainted, not just this control, because the area the control has left
  // must be cleared as well as the new one drawn.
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
  // One hidden ancestor is enough to hide the control, whatever its own flag says.
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

// Recursive sum up the chain: a control at 10 inside a panel at 20 lies at 30 on the client area.
int Control::ClientLeft() const { return left_ + (parent_ ? parent_->ClientLeft() : 0); }
int Control::ClientTop() const { return top_ + (parent_ ? parent_->ClientTop() : 0); }

// The base class paints only the children. Panel paints itself first and then calls this, so the
// children land on top of its fill.
void Control::Paint() {
  for (Control* child : children_)
    if (child->Showing()) child->Paint();
}

std::function<void()> Control::DamageOfArea() const {
  // The window and the rectangle are captured by value when the callback is made, so it marks the
  // area where the control stood when its canvas was attached.
  return [w = window_, x = ClientLeft(), y = ClientTop(), cw = width_, ch = height_] {
    w->MarkDirty(x, y, cw, ch);
  };
}

void Control::Invalidate() {
  // Repaints only this control in place, without touching the rest of the window. A control that
  // is not showing is skipped.
  if (Showing()) Paint();
}

Panel::Panel(Window* window, Control* parent, int left, int top, int width, int height,
             Colour c)
    : Control(window, parent, left, top, width, height), colour(c) {}

void Panel::Paint() {
  Canvas frame;
  frame.Attach(&window_->Frame(), ClientLeft(), ClientTop(), width_, height_, {},
               DamageOfArea());
  frame.FillRect(0, 0, width_, height_, colour);
  Control::Paint();
}

PaintBox::PaintBox(Window* window, Control* parent, int left, int top, int width, int height)
    : Control(window, parent, left, top, width, height) {}

Canvas& PaintBox::GetCanvas() {
  // The canvas is attached again on every call so that it follows the box's current place. It also
  // receives a check of Showing(), which Panel and Button do not pass.
  canvas_.Attach(&window_->Frame(), ClientLeft(), ClientTop(), width_, height_,
                 [this] { return Showing(); }, DamageOfArea());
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
  // An unchanged caption costs no repaint.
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
  // A raised button gets a second, grey line inside its bottom and right edges, which gives it a
  // two-pixel shadow.
  if (!pressed) {
    c.FillRect(1, h - 2, w - 2, 1, kShadow);
    c.FillRect(w - 2, 1, 1, h - 2, kShadow);
  }
  c.font = font;
  c.brush = Brush{BrushStyle::Solid, kFace};
  const int tw = c.TextWidth(sjisCaption), th = c.TextHeight();
  const int shift = pressed ? 1 : 0;
  // The caption is centred: with w 75 and tw 31 it starts at x 22, or at 23 when pressed.
  c.TextOut((w - tw) / 2 + shift, (h - th) / 2 + shift, sjisCaption);
  if (focused) {
    // The focus frame is drawn one pixel in every two, four pixels inside each edge.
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
           DamageOfArea());
  // The pressed state and the window's focus are read at paint time, so the face matches them as
  // they stand now.
  PaintButtonFace(c, caption_, font, pressed_, Focused());
}

}  // namespace plat
