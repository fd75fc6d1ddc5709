/*
 * Renders one line of UTF-8 text in the game's Japanese font without anti-aliasing, and returns
 * only the box around its ink. SDL_ttf is initialised on first use. For each call the font is
 * opened at the requested pixel size, and it is closed, along with the rendered surface, by their
 * unique_ptr deleters. The surface is scanned for the smallest rectangle holding nonzero pixels,
 * and that rectangle is copied into a Glyphs bitmap.
 */
#include "Lettering.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/FontEngine.h"

namespace draw {

Glyphs RenderText(const std::string& utf8, int sizePx, bool bold) {
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  const std::string& path = plat::JapaneseFontFile();
  std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(path.c_str(), sizePx),
                                                      TTF_CloseFont);
  if (!font) throw std::runtime_error(path + ": " + TTF_GetError());
  // Mono hinting matches the mono rendering below.
  TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
  TTF_SetFontStyle(font.get(), bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  // Solid rendering is FreeType's mono mode: an 8-bit surface whose index 0 is the
  // background and every other index is ink.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      TTF_RenderUTF8_Solid(font.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}),
      SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
  // The ink test reads one byte per pixel, so any other surface format is refused.
  if (surface->format->BytesPerPixel != 1)
    throw std::runtime_error("unexpected text surface format");
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  auto ink = [&](int x, int y) { return pixels[y * surface->pitch + x] != 0; };
  // x0,y0 start past the far edges and x1,y1 start at -1, so after the scan x1 < 0 means no pixel
  // held ink.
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
  // No ink gives an empty Glyphs of width 0 and height 0.
  if (x1 < 0) return out;
  // Example: ink in columns 3 to 12 gives a width of 10.
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  out.ink.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.ink[static_cast<size_t>(y) * out.width + x] = ink(x0 + x, y0 + y);
  return out;
}

}  // namespace draw
