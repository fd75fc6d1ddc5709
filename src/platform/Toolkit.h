// The little window toolkit the game is written against: one window with panels, paint
// boxes and push buttons, the posted-message queue, the standard message loop and modal
// message boxes. Every widget draws itself into the window's 400x312 frame, so the real
// window and the headless back end show the same pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

constexpr uint32_t WM_USER = 1024;

struct Message {
  uint32_t msg = 0;
  intptr_t wParam = 0;
  intptr_t lParam = 0;
};

class Window;

class Control {
 public:
  Control(Window* window, Control* parent, int left, int top, int width, int height);
  virtual ~Control() = default;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible, and so are all its parents.
  bool Showing() const;

  Control* Parent() const { return parent_; }
  Window* Owner() const { return window_; }
  // Position of the top-left corner on the window's client area.
  int ClientLeft() const;
  int ClientTop() const;

  // Draws the control (and its children) into the window's frame.
  virtual void Paint();

 protected:
  void Invalidate();
  Window* window_;
  Control* parent_;
  int left_, top_, width_, height_;
  bool visible_ = true;
  std::vector<Control*> children_;
  friend class Window;
};

class Panel : public Control {
 public:
  Panel(Window* window, Control* parent, int left, int top, int width, int height,
        Colour colour);
  Colour colour;
  void Paint() override;
};

// A drawing area on the window; what is drawn on it is not kept: when its page is
// repainted it shows the page's colour until the next drawing.
class PaintBox : public Control {
 public:
  PaintBox(Window* window, Control* parent, int left, int top, int width, int height);
  // The canvas onto the box's rectangle of the window at its current place.
  Canvas& GetCanvas();
  void Paint() override {}

 private:
  Canvas canvas_;
};

class Button : public Control {
 public:
  Button(Window* window, Control* parent, int left, int top, int width, int height,
         const std::string& sjisCaption, const Font& font, bool tabStop, int tabOrder);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& sjis);
  bool TabStop() const { return tabStop_; }
  int TabOrder() const { return tabOrder_; }
  Font font;
  std::function<void()> OnClick;  // none: the click does nothing
  void SetFocus();
  bool Focused() const;
  bool Pressed() const { return pressed_; }
  void Paint() override;

 private:
  std::string caption_;
  bool tabStop_;
  int tabOrder_;
  bool pressed_ = false;
  friend class Window;
};

// Draws a push button filling the canvas: raised, or pressed in; with the dotted focus
// frame when focused. Message boxes draw their OK button with it too.
void PaintButtonFace(Canvas& c, const std::string& sjisCaption, const Font& font, bool pressed,
                     bool focused);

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
  bool FrameDirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }
  void ClearDirty() { dirty_ = false; }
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
  bool dirty_ = true;
  bool shown_ = false;
  Button* focus_ = nullptr;
  Button* captured_ = nullptr;  // the button that took the mouse press
  std::vector<std::unique_ptr<Control>> controls_;
  friend class Control;
};

// Input arrives as these messages.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr intptr_t VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_TAB = 0x09;
// In a WM_KEYDOWN's lParam: the key was already down (an auto-repeat), as on the desktop.
constexpr intptr_t kKeyRepeatBit = intptr_t{1} << 30;
constexpr intptr_t MakeLParam(int x, int y) { return (y << 16) | (x & 0xFFFF); }

// The application: one main window, its message queue and its end.
void ApplicationInitialize();
void SetApplicationTitle(const std::string& sjis);
// Shows the window and runs the standard message loop until the application terminates.
void ApplicationRun(Window& mainWindow);
// Asks the application to end: a quit message is queued; pumping it sets Terminated.
void ApplicationTerminate();
bool ApplicationTerminated();
// The process exit status; a failure that ends the program sets it non-zero.
void SetExitCode(int code);
int ExitCode();

void PostMessage(Window* window, uint32_t msg, intptr_t wParam, intptr_t lParam);

// Takes every pending message off the queue (input first, in arrival order, then
// posted messages) and dispatches it, without waiting. An error raised by a handler is
// shown in a message box with its text; pumping then goes on. Returns true when at least
// one message was taken.
bool ProcessMessages();
// Presents the frame if something was drawn, then waits until a message is pending or the
// clock reaches deadline (milliseconds; < 0 waits for a message only).
void WaitForMessage(int64_t deadline);

// The millisecond clock: monotonic, 64 bits, never wraps.
int64_t Now();

// A modal box with one OK button. Text and caption are Shift-JIS. Input that queued up
// for the window while the box was open is thrown away when it closes.
void MessageBox(const std::string& sjisText, const std::string& sjisCaption);
// Shows an error's text in a message box captioned with the application title.
void ShowError(const std::string& sjisText);

void PrimaryScreenSize(int& width, int& height);

}  // namespace plat
