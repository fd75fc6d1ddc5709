// make-text-table OUT.inc LANG.po...: the game's own texts in each language, read from
// gettext catalogues (the Japanese text is the msgid, the language's the msgstr) and
// written as rows of a C++ table, {"en", "Japanese", "English"}, for GameTexts.cpp.
// Built and run on the build machine, so it uses nothing but the standard library.
//
// The catalogues are the plain kind translators' tools write: comments, msgid and msgstr
// with continued strings, the header entry. An entry marked fuzzy or left empty is not
// translated (the game shows the Japanese). Contexts and plurals are refused, as is
// anything else, with the file and line.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text of a quoted C-style string at the start of `s` (after spaces).
std::string Unquote(const std::string& s, const std::string& where) {
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos || s[i] != '"') throw Fault(where + ": a quoted string expected");
  std::string out;
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      if (s.find_first_not_of(" \t\r", i + 1) != std::string::npos)
        throw Fault(where + ": text after the closing quote");
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) break;
    switch (s[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: throw Fault(where + ": unknown escape \\" + std::string(1, s[i]));
    }
  }
  throw Fault(where + ": the string has no closing quote");
}

// One catalogue as Japanese -> translation.
std::map<std::string, std::string> ReadCatalogue(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fault(path + ": cannot be read");
  std::map<std::string, std::string> texts;
  std::string msgid, msgstr, line;
  std::string* field = nullptr;  // the string a continuation line adds to
  bool fuzzy = false, haveEntry = false;
  int entryLine = 0;
  auto finish = [&] {
    if (haveEntry && !msgid.empty() && !msgstr.empty() && !fuzzy) {
      if (!texts.emplace(msgid, msgstr).second)
        throw Fault(path + ":" + std::to_string(entryLine) + ": this msgid comes twice");
    }
    msgid.clear();
    msgstr.clear();
    field = nullptr;
    fuzzy = haveEntry = false;
  };
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(lineNo);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const std::string text = line.substr(start);
    if (text[0] == '#') {
      if (field == &msgstr) finish();
      if (text.rfind("#,", 0) == 0 && text.find("fuzzy") != std::string::npos) fuzzy = true;
      continue;
    }
    if (text.rfind("msgid ", 0) == 0) {
      if (field == &msgstr) finish();
      if (haveEntry) throw Fault(where + ": a second msgid before the msgstr");
      haveEntry = true;
      entryLine = lineNo;
      msgid = Unquote(text.substr(6), where);
      field = &msgid;
    } else if (text.rfind("msgstr ", 0) == 0) {
      if (field != &msgid) throw Fault(where + ": msgstr without its msgid");
      msgstr = Unquote(text.substr(7), where);
      field = &msgstr;
    } else if (text[0] == '"') {
      if (!field) throw Fault(where + ": a string outside an entry");
      *field += Unquote(text, where);
    } else {
      throw Fault(where + ": not understood (only msgid, msgstr and comments are)");
    }
  }
  if (haveEntry && field != &msgstr) throw Fault(path + ": the last msgid has no msgstr");
  finish();
  return texts;
}

// A C++ string literal of the bytes; octal escapes are three digits, so a digit after one
// is never taken into it.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == '?') {  // '?' also: no trigraphs
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// "po/en.po" -> "en".
std::string LanguageOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() < 4 || name.compare(name.size() - 3, 3, ".po") != 0)
    throw Fault(path + ": a catalogue is named LANGUAGE.po");
  return name.substr(0, name.size() - 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make-text-table OUT.inc LANG.po...\n");
    return 2;
  }
  try {
    std::ostringstream table;
    table << "// Made from the gettext catalogues by make-text-table; do not edit.\n";
    for (int i = 2; i < argc; ++i) {
      const std::string language = LanguageOf(argv[i]);
      for (const auto& [japanese, translated] : ReadCatalogue(argv[i]))
        table << "{" << Literal(language) << ", " << Literal(japanese) << ", "
              << Literal(translated) << "},\n";
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << table.str();
    if (!out.flush()) throw Fault(std::string(argv[1]) + ": cannot be written");
  } catch (const Fault& e) {
    std::fprintf(stderr, "make-text-table: %s\n", e.what());
    return 1;
  }
  return 0;
}
