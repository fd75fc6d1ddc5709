// The player's languages on Windows: the user's preferred UI languages, most wanted first.
#include <windows.h>

#include "backend/Backend.h"

namespace backend {

std::vector<std::string> PreferredLanguages() {
  ULONG count = 0, chars = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &chars) || chars == 0)
    return {};
  std::vector<wchar_t> buffer(chars);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &chars)) return {};
  // A list of names ("en-US\0ja-JP\0\0"); the names are ASCII.
  std::vector<std::string> languages;
  std::string name;
  for (wchar_t c : buffer) {
    if (c != 0) {
      name += static_cast<char>(c < 0x80 ? c : '?');
    } else if (!name.empty()) {
      languages.push_back(name);
      name.clear();
    }
  }
  return languages;
}

}  // namespace backend
