// Japanese lettering for the gauge labels: the game's own Japanese face
// (plat::JapaneseFontFile), rendered in mono (no anti-aliasing), so a label holds exactly
// its background colour and its lettering colour.
#pragma once
#include <string>
#include <vector>

namespace draw {

struct Glyphs {
  int width = 0, height = 0;
  std::vector<bool> ink;  // width * height, rows top to bottom
  bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
};

// Renders UTF-8 text at a size in pixels per em, trimmed to the box of its ink.
// Throws std::runtime_error when the font cannot be opened or the text rendered.
Glyphs RenderText(const std::string& utf8, int sizePx, bool bold);

}  // namespace draw
