// The Japanese face on Linux: found through fontconfig.
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

#include "platform/Errors.h"

namespace plat {

namespace {

bool EndsWith(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The one lookup of the Japanese face, for the game and the tools alike: fontconfig's own
// order of preference for ":lang=ja" (so the system's font settings count), faces that
// really cover Japanese only, IPAPGothic first when it is there. A Western family name
// alone would match a face without Japanese glyphs, so the language always leads. Only
// outline fonts count: the text engine cannot open bitmap ones.
std::string FindJapaneseFont() {
  if (!FcInit()) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  std::string preferred, first;
  for (int i = 0; set && i < set->nfont && preferred.empty(); ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    const std::string path(reinterpret_cast<const char*>(file));
    if (!EndsWith(path, ".ttf") && !EndsWith(path, ".otf") && !EndsWith(path, ".ttc")) continue;
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang)
      continue;
    if (first.empty()) first = path;
    FcChar8* family = nullptr;
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch;
         ++k)
      if (std::strcmp(reinterpret_cast<const char*>(family), "IPAPGothic") == 0) preferred = path;
  }
  if (set) FcFontSetDestroy(set);
  return preferred.empty() ? first : preferred;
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

}  // namespace plat
