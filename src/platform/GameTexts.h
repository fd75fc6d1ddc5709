// The game's own texts (captions, box texts, error lines) in the current language (see
// Language.h). Each is written in the code as its Japanese text, which is also its key in
// each language's catalogue (po/LANG.po, made into a table when the game is built); a text
// a catalogue lacks is shown in Japanese.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace plat {

// The translation of a Japanese text (UTF-8) into the current language, UTF-8.
std::string_view Translated(std::string_view japaneseUtf8);
// The same for `language`: the tests and the authors' tools look at every language.
std::string_view Translated(std::string_view japaneseUtf8, std::string_view language);

// A text for the game to show, in Shift-JIS: the translated text with each {0}, {1}...
// replaced by the Shift-JIS argument of that number (a file name, a number). A translation
// puts the arguments where its language wants them.
std::string GameText(std::string_view japaneseUtf8,
                     std::initializer_list<std::string_view> sjisArgs = {});

}  // namespace plat
