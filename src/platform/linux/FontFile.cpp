// The Japanese face on Linux: found through fontconfig.
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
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
