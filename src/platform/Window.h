// The toolkit's top-level window: its caption and fixed client area, the frame every
// control draws into, the messages it receives and the window procedure that dispatches
// them to its controls (clicks, keyboard focus, Tab order).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"

namespace plat {

constexpr uint32_t WM_USER = 1024;

struct Message {
  uint32_t msg = 0;
  intptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Input arrives as these messages.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
// A press of the device's own main button (a touch screen's thumb button beside the
// picture), in the range the desktop leaves to a program's own messages.
constexpr uint32_t WM_MAINBUTTON = 0x8000;
constexpr intptr_t VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_TAB = 0x09;
constexpr intptr_t VK_L = 0x4C;
// In a WM_KEYDOWN's lParam: the key was already down (an auto-repeat), as on the desktop.
constexpr intptr_t kKeyRepeatBit = intptr_t{1} << 30;
constexpr intptr_t MakeLParam(int x, int y) { return (y << 16) | (x & 0xFFFF); }
// A game controller's buttons arrive as keys with the desktop's own codes for them, named
// as on an Xbox pad: A is the south button, B east, X west, Y north, Menu is Start and
// View is Back.
constexpr intptr_t VK_GAMEPAD_A = 0xC3, VK_GAMEPAD_B = 0xC4, VK_GAMEPAD_X = 0xC5,
                   VK_GAMEPAD_Y = 0xC6, VK_GAMEPAD_MENU = 0xCF, VK_GAMEPAD_VIEW = 0xD0;

// The top-level window: a caption, a fixed client area, the frame every control draws
// into, and the window procedure that dispatches messages.
class Window {
 public:
  Window(int clientWidth, int clientHeight);
  virtual ~Window();

  // Messages from the queue arrive here. The default handling dispatches input to the
  // controls; a subclass may take some messages for itself first.
  virtual void WndProc(Message& m);

  void SetCaption(const std::string& sjis);
  const std::string& Caption() const { return caption_; }
  void SetClientSize(int w, int h);
  int ClientWidth() const { return frame_.Width(); }
  int ClientHeight() const { return frame_.Height(); }
  // Outer size, frame and title bar included, as the platform reports it.
  int OuterWidth() const;
  int OuterHeight() const;
  void SetPosition(int left, int top);
  int Left() const { return left_; }
  int Top() const { return top_; }

  Colour colour{240, 240, 240};
  Font font;

  // Controls are created by the window's owner and registered here, in declared order.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto c = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = c.get();
    controls_.push_back(std::move(c));
    return raw;
  }

  Button* Focus() const { return focus_; }
  void SetFocus(Button* b);

  // The composed client area, 24-bit.
  Bitmap& Frame() { return frame_; }
  // Where the frame was drawn on since it was last presented, in frame pixels: a few
  // rectangles, the controls' own areas as a rule.
  bool FrameDirty() const { return !damage_.empty(); }
  const std::vector<backend::FrameRect>& Damage() const { return damage_; }
  void MarkDirty() { MarkDirty(0, 0, frame_.Width(), frame_.Height()); }
  void MarkDirty(int x, int y, int w, int h);
  void ClearDirty() { damage_.clear(); }
  void Repaint();  // paints every control into the frame again
  void RepaintRect(int x, int y, int w, int h);  // the same, within one rectangle

  bool Shown() const { return shown_; }
  void Show();

 private:
  void HandleMouse(const Message& m);
  void HandleKey(const Message& m);
  Button* ButtonAt(int x, int y) const;

  std::string caption_;
  Bitmap frame_;
  int left_ = 0, top_ = 0;
  std::vector<backend::FrameRect> damage_;
  bool shown_ = false;
  Button* focus_ = nullptr;
  Button* captured_ = nullptr;  // the button that took the mouse press
  std::vector<std::unique_ptr<Control>> controls_;
  friend class Control;
};

}  // namespace plat
