// The answering of a message box shown with the face the platform drew (a back end with
// no system box of its own): the OK button that shows itself pressed while the pointer
// holds it down over it, and the keys that answer. Device-free: the back end shows
// Face() and hands over the box's input; it is the same box on every such back end.
//
// Enter, Space and Escape answer when they are let go, and only if they went down while
// the box was open, so the release of the key that led to the box does not answer it
// unread; a controller's A, B and Start answer the same way. A click answers when the
// button goes down and comes up on OK.
#pragma once
#include <cstdint>
#include <vector>

#include "backend/Backend.h"

namespace backend {

class DrawnBox {
 public:
  // The box as the face shows at the given whole scale.
  DrawnBox(const MessageBoxView& view, int scale);

  enum class Result { None, Redraw, Answered };
  // The left button, at (x, y) on the shown box, onBox false when the pointer is not on
  // the box at all (another window, outside the box's area).
  Result MouseDown(int x, int y, bool onBox);
  Result MouseMove(int x, int y, bool onBox);
  Result MouseUp(int x, int y, bool onBox);
  Result KeyDown(Key key);
  Result KeyUp(Key key);
  Result PadDown(PadButton button);
  Result PadUp(PadButton button);

  // The face to show now, unscaled: view.width x view.height, rows of blue, green, red.
  const std::vector<uint8_t>& Face() const;
  int Scale() const { return scale_; }

 private:
  bool OnOk(int x, int y) const;
  const MessageBoxView& view_;
  int scale_;
  bool pressed_ = false;  // the OK button is held down with the pointer over it
  bool held_ = false;     // the mouse went down on OK and has not come up yet
  Key keyDown_ = Key::None;
  PadButton padDown_ = PadButton::None;
};

}  // namespace backend
