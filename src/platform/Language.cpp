/*
 * Keeps the game's language as process-wide state, Japanese at start, and picks it at start-up
 * from, in turn, a pinned language, a remembered one and the back end's preferred tags, each only
 * when dat/ has it. The available languages are the two- or three-letter sub-folders of dat/ plus
 * Japanese. InLanguageFolder then sends each dat/ path to the current language's folder when that
 * file exists there.
 */
#include "platform/Language.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "backend/Backend.h"
#include "platform/Files.h"

namespace plat {

namespace {

// A function-local static is built on first use, so the language is already Japanese when it is
// asked for before any other setup has run.
std::string& Current() {
  static std::string language(kOwnLanguage);
  return language;
}

std::string& Pinned() {
  static std::string language;
  return language;
}

// Lowers ASCII letters only, whatever the C locale, so a tag reads the same on every system.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsLanguageName(std::string_view name) {
  return (name.size() == 2 || name.size() == 3) &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string LanguageOfTag(std::string_view tag) {
  const size_t end = tag.find_first_of("-_.@");
  std::string primary;
  for (char c : tag.substr(0, end)) primary += Lower(c);
  // "C" and "POSIX" are one letter and five: neither is a language.
  return IsLanguageName(primary) ? primary : std::string();
}

std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& available) {
  const auto has = [&](std::string_view language) {
    return std::find(available.begin(), available.end(), language) != available.end();
  };
  bool named = false;
  for (const std::string& tag : preferred) {
    const std::string language = LanguageOfTag(tag);
    if (language.empty()) continue;
    if (has(language)) return language;
    named = true;
  }
  // For example, preferred {"de_DE.UTF-8", "C"} with available {"en", "ja"} skips "C", finds no
  // "de" and gives "en". Preferred {"C"} alone names nothing and gives "ja".
  return std::string(named && has(kFallbackLanguage) ? kFallbackLanguage : kOwnLanguage);
}

std::string NextLanguage(const std::string& current, const std::vector<std::string>& available) {
  if (available.empty()) return current;
  const auto at = std::find(available.begin(), available.end(), current);
  // An unknown current language and the last one both wrap to the first: with {"en", "ja"}, both
  // "ja" and "xx" give "en".
  if (at == available.end() || at + 1 == available.end()) return available.front();
  return *(at + 1);
}

std::vector<std::string> LanguageFolders(const std::string& datFolder) {
  std::vector<std::string> languages;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened yields no entries instead of
  // throwing, and an entry whose type cannot be read is left out.
  for (const auto& entry : std::filesystem::directory_iterator(datFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (IsLanguageName(name) && name != kOwnLanguage && entry.is_directory(error))
      languages.push_back(name);
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

std::vector<std::string> AvailableLanguages() {
  std::vector<std::string> languages = LanguageFolders("dat");
  // Japanese lives in dat/ itself, so it is added here; LanguageFolders has already left out any
  // dat/ja folder, so "ja" appears only once.
  languages.push_back(std::string(kOwnLanguage));
  std::sort(languages.begin(), languages.end());
  return languages;
}

const std::string& CurrentLanguage() { return Current(); }
void SetLanguage(const std::string& language) { Current() = language; }

void PinLanguage(const std::string& language) { Pinned() = language; }

void ChooseStartLanguage(const std::string& remembered) {
  const std::vector<std::string> available = AvailableLanguages();
  // A pinned language the game lacks (a link's ?lang=de) counts as the player's first
  // preference instead: the rule below then gives English.
  if (!Pinned().empty() &&
      std::find(available.begin(), available.end(), Pinned()) != available.end()) {
    SetLanguage(Pinned());
    return;
  }
  if (!remembered.empty()) {
    if (std::find(available.begin(), available.end(), remembered) != available.end()) {
      SetLanguage(remembered);
      return;
    }
    std::fprintf(stderr, "quorvane: the remembered language \"%s\" is not in dat/: ignored\n",
                 remembered.c_str());
  }
  SetLanguage(ChooseLanguage(backend::PreferredLanguages(), available));
}

std::string InLanguageFolder(const std::string& nativePath) {
  // For current "en", "dat/iisugi.bmp" keeps its "/iisugi.bmp" from offset 3 and becomes
  // "dat/en/iisugi.bmp"; a path outside dat/ is returned as it is.
  if (Current() == kOwnLanguage || nativePath.rfind("dat/", 0) != 0) return nativePath;
  const std::string translated = "dat/" + Current() + nativePath.substr(3);
  return IsRegularFile(translated) ? translated : nativePath;
}

}  // namespace plat
