#include "script/MyString.h"

#include "platform/Errors.h"
#include "platform/Text.h"

size_t FindCharAware(std::string_view text, std::string_view sub, size_t from) {
  if (sub.empty()) return from <= text.size() ? from : std::string_view::npos;
  size_t i = from;
  while (i < text.size()) {
    if (text.size() - i >= sub.size() && text.compare(i, sub.size(), sub) == 0) return i;
    i += plat::CharBytes(text[i]);
  }
  return std::string_view::npos;
}

std::string ReplaceAllCharAware(std::string_view text, std::string_view from,
                                std::string_view to) {
  std::string out;
  size_t pos = 0;
  while (!from.empty()) {
    size_t hit = FindCharAware(text, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

int SplitString(const std::string& text, const std::string& delimiter, std::string* pieces,
                int high) {
  if (delimiter.empty()) return 0;
  for (int i = 0; i <= high; ++i) pieces[i].clear();
  // The text is searched with the delimiter appended, so the last piece ends like the
  // others; a text ending in the start of a longer delimiter loses that start.
  const std::string s = text + delimiter;
  int count = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = FindCharAware(s, delimiter, pos);
    if (hit == std::string::npos) break;
    if (count > high) throw plat::RangeError();
    pieces[count++] = s.substr(pos, hit - pos);
    pos = hit + delimiter.size();
  }
  return count;
}
