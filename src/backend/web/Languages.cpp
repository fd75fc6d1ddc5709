// The player's languages in the browser, as the page lists them (qv.languages in page.js):
// the page address's ?lang= (a link that names the language), then navigator.languages,
// most wanted first.
#include <emscripten.h>

#include "backend/Backend.h"

namespace backend {

namespace {

// The list joined with commas, written into buffer (at most size - 1 bytes and a 0).
// Language tags are ASCII; anything else is written as '?', which no tag holds.
EM_JS(void, JsPreferredLanguages, (char* buffer, int size), {
  var joined = Module.qv.languages.join(',');
  var n = 0;
  for (; n < joined.length && n < size - 1; ++n) {
    var code = joined.charCodeAt(n);
    HEAPU8[buffer + n] = code < 128 ? code : 63;
  }
  HEAPU8[buffer + n] = 0;
});

}  // namespace

std::vector<std::string> PreferredLanguages() {
  char joined[1024];
  JsPreferredLanguages(joined, sizeof joined);
  std::vector<std::string> languages;
  std::string name;
  for (const char* c = joined;; ++c) {
    if (*c != ',' && *c != 0) {
      name += *c;
      continue;
    }
    if (!name.empty()) languages.push_back(name);
    name.clear();
    if (*c == 0) return languages;
  }
}

}  // namespace backend
