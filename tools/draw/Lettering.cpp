#include "Lettering.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace draw {

std::string FindJapaneseFont() {
  if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  if (!pattern) throw std::runtime_error("fontconfig cannot parse :lang=ja");
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  std::string preferred, first;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
      continue;
    if (first.empty()) first = reinterpret_cast<const char*>(file);
    FcChar8* family = nullptr;
    for (int f = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, f, &family) == FcResultMatch;
         ++f) {
      if (std::strcmp(reinterpret_cast<const char*>(family), "IPAPGothic") == 0 &&
          preferred.empty())
        preferred = reinterpret_cast<const char*>(file);
    }
  }
  if (set) FcFontSetDestroy(set);
  if (!preferred.empty()) return preferred;
  if (!first.empty()) return first;
  throw std::runtime_error("no Japanese font found (fontconfig :lang=ja)");
}

Glyphs RenderText(const std::string& utf8, int sizePx, bool bold) {
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  const std::string path = FindJapaneseFont();
  std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(path.c_str(), sizePx),
                                                      TTF_CloseFont);
  if (!font) throw std::runtime_error(path + ": " + TTF_GetError());
  TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
  TTF_SetFontStyle(font.get(), bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  // Solid rendering is FreeType's mono mode: an 8-bit surface whose index 0 is the
  // background and every other index is ink.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      TTF_RenderUTF8_Solid(font.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}),
      SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
  if (surface->format->BytesPerPixel != 1)
    throw std::runtime_error("unexpected text surface format");
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  auto ink = [&](int x, int y) { return pixels[y * surface->pitch + x] != 0; };
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (ink(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  Glyphs out;
  if (x1 < 0) return out;
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  out.ink.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.ink[static_cast<size_t>(y) * out.width + x] = ink(x0 + x, y0 + y);
  return out;
}

}  // namespace draw
