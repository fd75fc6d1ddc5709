#include "backend/DrawnBox.h"

#include <algorithm>

namespace backend {

namespace {

bool Answers(Key key) { return key == Key::Return || key == Key::Space || key == Key::Escape; }

}  // namespace

DrawnBox::DrawnBox(const MessageBoxView& view, int scale) : view_(view), scale_(std::max(1, scale)) {}

// (x, y) on the shown box; the button's place is on the unscaled face.
bool DrawnBox::OnOk(int x, int y) const {
  if (x < 0 || y < 0) return false;
  x /= scale_;
  y /= scale_;
  return x >= view_.okLeft && x < view_.okLeft + view_.okWidth && y >= view_.okTop &&
         y < view_.okTop + view_.okHeight;
}

DrawnBox::Result DrawnBox::MouseDown(int x, int y, bool onBox) {
  if (!onBox || !OnOk(x, y)) return Result::None;
  held_ = pressed_ = true;
  return Result::Redraw;
}

DrawnBox::Result DrawnBox::MouseMove(int x, int y, bool onBox) {
  if (!held_ || !onBox || pressed_ == OnOk(x, y)) return Result::None;
  pressed_ = !pressed_;
  return Result::Redraw;
}

DrawnBox::Result DrawnBox::MouseUp(int x, int y, bool onBox) {
  if (!held_) return Result::None;
  held_ = false;
  if (onBox && OnOk(x, y)) return Result::Answered;
  if (!pressed_) return Result::None;
  pressed_ = false;
  return Result::Redraw;
}

DrawnBox::Result DrawnBox::KeyDown(Key key) {
  if (Answers(key)) keyDown_ = key;
  return Result::None;
}

DrawnBox::Result DrawnBox::KeyUp(Key key) {
  return Answers(key) && key == keyDown_ ? Result::Answered : Result::None;
}

// A controller's A, B or Start answers as Enter does: when it comes up, having gone down
// while the box was open.
namespace {
bool PadAnswers(PadButton b) {
  return b == PadButton::South || b == PadButton::East || b == PadButton::Start;
}
}  // namespace

DrawnBox::Result DrawnBox::PadDown(PadButton button) {
  if (PadAnswers(button)) padDown_ = button;
  return Result::None;
}

DrawnBox::Result DrawnBox::PadUp(PadButton button) {
  return PadAnswers(button) && button == padDown_ ? Result::Answered : Result::None;
}

const std::vector<uint8_t>& DrawnBox::Face() const {
  return pressed_ ? view_.facePressed : view_.face;
}

}  // namespace backend
