/*
 * Picks the messages locale from the environment and, unless it is the C locale, lists LANGUAGE's
 * entries followed by that locale.
 */
#include "backend/LocaleEnvironment.h"

#include <string_view>

namespace backend {

namespace {

bool IsCLocale(std::string_view locale) {
  // An empty view means all three variables were unset or empty.
  if (locale.empty() || locale == "POSIX") return true;
  // "C", "C.UTF-8", "C.utf8", "C@modifier".
  return locale[0] == 'C' && (locale.size() == 1 || locale[1] == '.' || locale[1] == '@');
}

}  // namespace

std::vector<std::string> LanguagesFromLocaleEnvironment(const char* language, const char* lcAll,
                                                        const char* lcMessages, const char* lang) {
  std::string_view locale;
  for (const char* value : {lcAll, lcMessages, lang})
    if (value && *value) {
      locale = value;
      break;
    }
  std::vector<std::string> languages;
  if (IsCLocale(locale)) return languages;
  std::string_view list = language ? language : "";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    // Empty entries are dropped: LANGUAGE "fr::de" with LANG "en_GB.UTF-8" gives fr, de,
    // en_GB.UTF-8.
    if (!entry.empty()) languages.emplace_back(entry);
    list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
  }
  languages.emplace_back(locale);
  return languages;
}

}  // namespace backend
