// The player's languages in the browser: the page address's ?lang= (a link that names the
// language), then navigator.languages, most wanted first.
#include <emscripten.h>

#include <cstdlib>

#include "backend/Backend.h"

namespace backend {

namespace {

// The list joined with commas, in memory the caller frees.
EM_JS(char*, JsPreferredLanguages, (), {
  var list = (navigator.languages && navigator.languages.length) ? navigator.languages.slice()
             : (navigator.language ? [navigator.language] : []);
  var asked = new URLSearchParams(location.search).get('lang');
  if (asked) list.unshift(asked);
  return stringToNewUTF8(list.join(','));
});

}  // namespace

std::vector<std::string> PreferredLanguages() {
  char* joined = JsPreferredLanguages();
  std::vector<std::string> languages;
  std::string name;
  for (const char* c = joined; c && *c; ++c) {
    if (*c != ',') {
      name += *c;
    } else if (!name.empty()) {
      languages.push_back(name);
      name.clear();
    }
  }
  if (!name.empty()) languages.push_back(name);
  std::free(joined);
  return languages;
}

}  // namespace backend
