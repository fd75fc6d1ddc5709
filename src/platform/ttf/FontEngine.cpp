// Text through SDL_ttf (FreeType with HarfBuzz shaping): the one text engine of the Linux
// and browser builds, so both draw every string with the same pixels. Each system names
// its face file through JapaneseFontFile().
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/Errors.h"
#include "platform/FontEngine.h"

namespace plat {

namespace {

struct FontKey {
  int pixels;
  bool bold, italic, mono;
  bool operator<(const FontKey& o) const {
    return std::tie(pixels, bold, italic, mono) < std::tie(o.pixels, o.bold, o.italic, o.mono);
  }
};

std::map<FontKey, TTF_Font*>& Cache() {
  static std::map<FontKey, TTF_Font*> cache;
  return cache;
}

// Mono and anti-aliased rendering want different hinting, so each has its own open font.
TTF_Font* Open(int pixels, bool bold, bool italic, bool mono) {
  FontKey key{pixels, bold, italic, mono};
  auto it = Cache().find(key);
  if (it != Cache().end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) throw Error(std::string("SDL_ttf: ") + TTF_GetError());
  TTF_Font* f = TTF_OpenFont(JapaneseFontFile().c_str(), pixels);
  if (!f) throw Error("cannot open font " + JapaneseFontFile() + ": " + TTF_GetError());
  TTF_SetFontStyle(f, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  TTF_SetFontKerning(f, 0);
  TTF_SetFontHinting(f, mono ? TTF_HINTING_MONO : TTF_HINTING_NORMAL);
  Cache()[key] = f;
  return f;
}

// A negative height is the character (em) height; a positive one the whole cell, so the
// largest size whose cell fits is taken.
TTF_Font* FontFor(const Font& font, bool mono = false) {
  int h = font.height == 0 ? -12 : font.height;
  if (h < 0) return Open(-h, font.bold, font.italic, mono);
  int size = h;
  while (size > 1 && TTF_FontHeight(Open(size, font.bold, font.italic, mono)) > h) --size;
  return Open(size, font.bold, font.italic, mono);
}

}  // namespace

int CellHeight(const Font& font) { return TTF_FontHeight(FontFor(font)); }

int MeasureText(const Font& font, const std::string& utf8) {
  if (utf8.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(FontFor(font), utf8.c_str(), &w, &h);
  return w;
}

TextImage RenderText(const Font& font, const std::string& utf8, bool mono) {
  TextImage image;
  TTF_Font* f = FontFor(font, mono);
  image.height = TTF_FontHeight(f);
  if (utf8.empty()) return image;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = mono ? TTF_RenderUTF8_Solid(f, utf8.c_str(), white)
                        : TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
  if (!s) return image;
  image.width = s->w;
  image.coverage.assign(static_cast<size_t>(s->w) * image.height, 0);
  SDL_LockSurface(s);
  const int rows = std::min(s->h, image.height);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      uint8_t a;
      if (mono) {
        a = row[x] != 0 ? 255 : 0;  // 8-bit palette: index 0 is the background
      } else {
        uint32_t px;
        std::memcpy(&px, row + 4 * x, 4);
        a = static_cast<uint8_t>((px & s->format->Amask) >> s->format->Ashift);
      }
      image.coverage[static_cast<size_t>(y) * s->w + x] = a;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return image;
}

}  // namespace plat
