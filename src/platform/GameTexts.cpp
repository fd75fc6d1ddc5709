#include "platform/GameTexts.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/Language.h"
#include "platform/Text.h"

namespace plat {

namespace {

struct Row {
  const char* language;
  const char* japanese;
  const char* translated;
};

// Made from po/*.po at build time.
constexpr Row kRows[] = {
#include "TextTable.inc"
    {nullptr, nullptr, nullptr},  // the table of no catalogue at all is this row alone
};

using Key = std::pair<std::string_view, std::string_view>;  // language, Japanese

const std::map<Key, std::string_view>& Table() {
  static const std::map<Key, std::string_view> table = [] {
    std::map<Key, std::string_view> t;
    for (const Row& row : kRows)
      if (row.language) t.emplace(Key{row.language, row.japanese}, row.translated);
    return t;
  }();
  return table;
}

}  // namespace

std::string_view Translated(std::string_view japaneseUtf8, std::string_view language) {
  const auto it = Table().find(Key{language, japaneseUtf8});
  return it == Table().end() ? japaneseUtf8 : it->second;
}

std::string_view Translated(std::string_view japaneseUtf8) {
  return Translated(japaneseUtf8, CurrentLanguage());
}

std::string GameText(std::string_view japaneseUtf8,
                     std::initializer_list<std::string_view> sjisArgs) {
  // The template is split at its {n} while it is UTF-8, where a brace is always a brace;
  // in Shift-JIS the same byte can be the second half of a character.
  const std::string_view text = Translated(japaneseUtf8);
  const std::vector<std::string_view> args(sjisArgs);
  std::string out;
  size_t done = 0;
  for (size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close != open + 2 || text[open + 1] < '0' || text[open + 1] > '9') continue;
    const size_t n = static_cast<size_t>(text[open + 1] - '0');
    if (n >= args.size()) continue;
    out += Sjis(text.substr(done, open - done));
    out += args[n];
    done = close + 1;
  }
  return out + Sjis(text.substr(done));
}

}  // namespace plat
