#include "platform/MessageBoxFace.h"

#include <algorithm>
#include <cstdint>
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

const std::string kEllipsis = "\x81\x63";  // … in Shift-JIS

// Where the last whole character of a Shift-JIS text starts.
size_t LastCharStart(const std::string& sjis) {
  size_t start = 0;
  for (size_t i = 0; i < sjis.size(); i += CharBytes(sjis[i])) start = i;
  return start;
}

Font BoxFont() { return Font{-12, false, false, Colour{0, 0, 0}}; }

// Splits at line ends, then wherever a line would grow wider than the limit: after the
// last blank when the line has one (so Latin words stay whole), else between characters.
// A double-byte character is never split. Stops once it has more than maxLines lines.
std::vector<std::string> WrapLines(const std::string& sjis, const Canvas& c, size_t maxLines) {
  std::vector<std::string> lines;
  std::string line;
  size_t lastBlank = std::string::npos;
  auto endLine = [&] {
    lines.push_back(line);
    line.clear();
    lastBlank = std::string::npos;
  };
  for (size_t i = 0; i < sjis.size() && lines.size() <= maxLines;) {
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

// The most lines that leave the box whole on the screen, OK button included, with room for
// its title bar and the desktop's panels; never fewer than a few.
size_t MaxLines(int row) {
  int screenWidth = 0, screenHeight = 0;
  backend::PrimaryScreenSize(screenWidth, screenHeight);
  if (screenHeight <= 0) screenHeight = 600;
  const int reserved = 2 * kMargin + kButtonGap + kButtonHeight + 12 + 96;
  return static_cast<size_t>(std::max(3, (screenHeight - reserved) / row));
}

// The last `count` characters of a Shift-JIS text (read from the front, the only way its
// characters can be told apart).
std::string TailChars(const std::string& sjis, size_t count) {
  std::vector<size_t> starts(count, 0);
  size_t seen = 0;
  for (size_t i = 0; i < sjis.size(); i += CharBytes(sjis[i])) starts[seen++ % count] = i;
  return seen <= count ? sjis : sjis.substr(starts[seen % count]);
}

// More lines than fit: the first ones, the last of them cut short with an ellipsis, and the
// text's own last two lines, so that a long name in the middle gives way and the reason
// that ends a message stays in view.
void ShortenToFit(std::vector<std::string>& lines, size_t maxLines, const std::string& sjis,
                  const Canvas& c) {
  if (lines.size() <= maxLines) return;
  std::vector<std::string> tail = WrapLines(TailChars(sjis, 200), c, SIZE_MAX);
  if (tail.size() > 2) tail.erase(tail.begin(), tail.end() - 2);
  lines.resize(maxLines - tail.size());
  std::string& cut = lines.back();
  while (!cut.empty() && c.TextWidth(cut + kEllipsis) > kMaxTextWidth)
    cut.resize(LastCharStart(cut));
  cut += kEllipsis;
  lines.insert(lines.end(), tail.begin(), tail.end());
}

std::vector<uint8_t> Pixels(const Bitmap& b) {
  std::vector<uint8_t> out(static_cast<size_t>(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * b.Width() * 3, b.ScanLine(y),
                static_cast<size_t>(b.Width()) * 3);
  return out;
}

}  // namespace

std::string ShortenedForBox(const std::string& sjisText) {
  constexpr size_t kHeadBytes = 600, kHeadLineEnds = 15, kTailChars = 150;
  size_t end = 0, lineEnds = 0;
  while (end < sjisText.size() && end < kHeadBytes && lineEnds < kHeadLineEnds) {
    if (sjisText[end] == '\n') ++lineEnds;
    end += CharBytes(sjisText[end]);
  }
  std::string tail = TailChars(sjisText, kTailChars);
  // Its last three lines at most; a line end is never the second byte of a character.
  size_t from = tail.size();
  for (int k = 0; k < 3 && from != std::string::npos && from > 0; ++k)
    from = tail.rfind('\n', from - 1);
  if (from != std::string::npos && from < tail.size()) tail.erase(0, from + 1);
  if (end + tail.size() >= sjisText.size()) return sjisText;
  return sjisText.substr(0, end) + kEllipsis + "\n" + tail;
}

backend::MessageBoxView DrawMessageBox(const std::string& sjisText,
                                       const std::string& sjisCaption) {
  backend::MessageBoxView view;
  view.captionUtf8 = ToUtf8(sjisCaption);
  view.textUtf8 = ToUtf8(sjisText);

  Bitmap face(1, 1);
  Canvas& c = face.GetCanvas();
  c.font = BoxFont();
  c.brush = Brush{BrushStyle::Solid, kBoxColour};
  const int row = c.TextHeight() + 2;
  const size_t maxLines = MaxLines(row);
  std::vector<std::string> lines = WrapLines(sjisText, c, maxLines);
  if (lines.size() > maxLines) {
    // A system box shows the same shortened lines as the face, so it fits the screen too.
    ShortenToFit(lines, maxLines, sjisText, c);
    std::string shown;
    for (const std::string& line : lines) shown += (shown.empty() ? "" : "\n") + line;
    view.textUtf8 = ToUtf8(shown);
  }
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
