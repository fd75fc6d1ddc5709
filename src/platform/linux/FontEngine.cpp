#include "platform/FontEngine.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "platform/Errors.h"
#include "platform/linux/JapaneseFace.h"

namespace plat {

namespace {

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// Every outline face fontconfig offers for ":lang=ja" that really covers Japanese, in
// fontconfig's own order of preference (so the system's font settings count). The list is
// not trimmed: trimming drops every face that adds no characters to the ones before it,
// and so a proportional face behind a fixed-width one of the same coverage. A Western
// family name alone would match a face without Japanese glyphs, so the language always
// leads. Only outline fonts count: the text engine cannot open bitmap ones.
std::vector<FaceOffer> JapaneseFaceOffers() {
  std::vector<FaceOffer> offers;
  if (!FcInit()) return offers;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  if (!pattern) return offers;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    FaceOffer offer;
    offer.file = reinterpret_cast<const char*>(file);
    if (!EndsWith(offer.file, ".ttf") && !EndsWith(offer.file, ".otf") &&
        !EndsWith(offer.file, ".ttc"))
      continue;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
      continue;
    FcChar8* family = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k)
      offer.families.emplace_back(reinterpret_cast<const char*>(family));
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    offer.proportional = spacing == FC_PROPORTIONAL;
    offers.push_back(std::move(offer));
  }
  if (set) FcFontSetDestroy(set);
  return offers;
}

// The chosen face; a word on stderr when it is not the one the game is drawn for, since
// every text then looks and wraps differently.
std::string FindJapaneseFont() {
  const std::vector<FaceOffer> offers = JapaneseFaceOffers();
  const FaceOffer* face = ChooseJapaneseFace(offers);
  if (!face) return {};
  if (!IsPreferredFace(*face))
    std::fprintf(stderr,
                 "Quorvane: IPAPGothic is not installed (Debian package fonts-ipafont-gothic); "
                 "the text is drawn with %s\n",
                 face->file.c_str());
  return face->file;
}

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

const std::string& JapaneseFontFile() {
  static const std::string file = FindJapaneseFont();
  if (file.empty())
    throw Error(
        "No Japanese font found: install the Debian package fonts-ipafont-gothic "
        "(apt-get install fonts-ipafont-gothic)");
  return file;
}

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
