// The toolkit's controls: panels, paint boxes and push buttons on the window. Every
// control draws itself into its window's frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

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
  // Position of the top-left corner on the window's client area.
  int ClientLeft() const;
  int ClientTop() const;

  // Draws the control (and its children) into the window's frame.
  virtual void Paint();

 protected:
  void Invalidate();
  // For a canvas on the control's area: marks that area of the window's frame as drawn on.
  std::function<void()> DamageOfArea() const;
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

}  // namespace plat
