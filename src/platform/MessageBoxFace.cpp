#include "platform/MessageBoxFace.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"

namespace plat {

namespace {

constexpr int kMargin = 16;         // between the edge and the text
constexpr int kMaxTextWidth = 360;  // longer lines wrap
constexpr int kMinWidth = 180;
constexpr int kButtonWidth = 75, kButtonHeight = 23;
constexpr int kButtonGap = 14;      // between the text and the button
constexpr Colour kBoxColour{240, 240, 240};

Font BoxFont() { return Font{-12, false, false, Colour{0, 0, 0}}; }

// Splits at line ends, then wherever a line would grow wider than the limit: after the
// last blank when the line has one (so Latin words stay whole), else between characters.
// A double-byte character is never split.
std::vector<std::string> WrapLines(const std::string& sjis, const Canvas& c) {
  std::vector<std::string> lines;
  std::string line;
  size_t lastBlank = std::string::npos;
  auto endLine = [&] {
    lines.push_back(line);
    line.clear();
    lastBlank = std::string::npos;
  };
  for (size_t i = 0; i < sjis.size();) {
    const size_t n = std::min(CharBytes(sjis[i]), sjis.size() - i);
    const std::string ch = sjis.substr(i, n);
    i += n;
    if (ch == "\r") continue;
    if (ch == "\n") {
      endLine();
      continue;
    }
    if (!line.empty() && c.TextWidth(line + ch) > kMaxTextWidth) {
      if (lastBlank != std::string::npos && lastBlank > 0) {
        std::string rest = line.substr(lastBlank + 1);
        line.resize(lastBlank);
        endLine();
        line = rest;
      } else {
        endLine();
      }
      if (ch == " ") continue;  // a blank that wrapped starts no line
    }
    if (ch == " ") lastBlank = line.size();
    line += ch;
  }
  if (!line.empty() || lines.empty()) endLine();
  return lines;
}

std::vector<uint8_t> Pixels(const Bitmap& b) {
  std::vector<uint8_t> out(static_cast<size_t>(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * b.Width() * 3, b.ScanLine(y),
                static_cast<size_t>(b.Width()) * 3);
  return out;
}

}  // namespace

backend::MessageBoxView DrawMessageBox(const std::string& sjisText,
                                       const std::string& sjisCaption) {
  backend::MessageBoxView view;
  view.captionUtf8 = ToUtf8(sjisCaption);
  view.textUtf8 = ToUtf8(sjisText);

  Bitmap face(1, 1);
  Canvas& c = face.GetCanvas();
  c.font = BoxFont();
  c.brush = Brush{BrushStyle::Solid, kBoxColour};
  const std::vector<std::string> lines = WrapLines(sjisText, c);
  const int row = c.TextHeight() + 2;
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, c.TextWidth(line));

  view.width = std::max({kMinWidth, textWidth + 2 * kMargin, kButtonWidth + 2 * kMargin});
  view.height = kMargin + row * static_cast<int>(lines.size()) + kButtonGap + kButtonHeight + 12;
  view.okWidth = kButtonWidth;
  view.okHeight = kButtonHeight;
  view.okLeft = (view.width - kButtonWidth) / 2;
  view.okTop = view.height - 12 - kButtonHeight;

  face.SetSize(view.width, view.height);
  c.Attach(&face, 0, 0, view.width, view.height);
  c.FillRect(0, 0, view.width, view.height, kBoxColour);
  for (size_t i = 0; i < lines.size(); ++i)
    c.TextOut(kMargin, kMargin + row * static_cast<int>(i), lines[i]);

  // The OK button is the default and the only one, so it carries the focus frame.
  Canvas button;
  for (bool pressed : {false, true}) {
    button.Attach(&face, view.okLeft, view.okTop, kButtonWidth, kButtonHeight);
    PaintButtonFace(button, "OK", BoxFont(), pressed, true);
    (pressed ? view.facePressed : view.face) = Pixels(face);
  }
  return view;
}

}  // namespace plat
