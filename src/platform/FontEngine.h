// Rasterises text in the platform's Japanese proportional face, IPAPGothic. The engine is
// ttf/FontEngine.cpp (SDL_ttf) on Linux and in the browser, windows/FontEngine.cpp (GDI)
// on Windows. Where the face's file comes from is the system's: linux/FontFile.cpp asks
// fontconfig (else the system's preferred proportional face for Japanese, else any face
// that covers Japanese, said once on stderr), web/FontFile.cpp takes the file fetched
// beside the page, and Windows takes the file beside the program or the system's
// Japanese UI font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

struct TextImage {
  int width = 0;   // advance width of the text
  int height = 0;  // the font's cell height (ascent + descent)
  std::vector<uint8_t> coverage;  // width * height, 0..255; 0 or 255 only when mono
};

// Renders UTF-8 text in font. mono: no anti-aliasing.
TextImage RenderText(const Font& font, const std::string& utf8, bool mono);
int MeasureText(const Font& font, const std::string& utf8);
int CellHeight(const Font& font);
// The font file in use, the same for the game and the tools that draw its pictures;
// throws plat::Error naming the package to install when no Japanese face is found.
const std::string& JapaneseFontFile();

}  // namespace plat
