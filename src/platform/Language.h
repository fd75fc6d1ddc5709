// Which language the game speaks, and where its data in that language lives.
//
// Japanese is the game's own language: dat/ holds it. Each other language is a folder
// dat/<tag>/ ("en") with the files that differ; a file missing there is read from dat/.
// A language is named by its primary tag in lower case: "en", "ja".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr std::string_view kOwnLanguage = "ja";
// Taken when the player names only languages the game lacks.
inline constexpr std::string_view kFallbackLanguage = "en";

// The primary language of a tag as systems and browsers write it: "en_US.UTF-8",
// "en-GB" and "EN" give "en". The C locale ("C", "POSIX", "C.UTF-8") and anything that is
// not a tag of two or three letters give "".
std::string LanguageOfTag(std::string_view tag);
// True for a language as this module names it: two or three lower-case letters.
bool IsLanguageName(std::string_view name);

// The first preferred language the game has; English (when it has it) when the player
// names only others; Japanese when no language is named.
std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::vector<std::string>& available);
// The language after `current` in `available` (sorted), round to the first: the L key.
std::string NextLanguage(const std::string& current, const std::vector<std::string>& available);

// The language folders of a data folder (native name): its sub-folders named as languages,
// sorted.
std::vector<std::string> LanguageFolders(const std::string& datFolder);
// Japanese and each language folder of dat/ in the working directory, sorted.
std::vector<std::string> AvailableLanguages();

// The language of the game's data and texts: Japanese until SetLanguage.
const std::string& CurrentLanguage();
void SetLanguage(const std::string& language);
// At start: the pinned language (PinLanguage), else the remembered choice when the game
// has it (a warning when not), else the choice among the back end's preferred languages.
void ChooseStartLanguage(const std::string& remembered);
// A language every start takes over any other choice, for the story tool's `play --lang`;
// empty: none pinned.
void PinLanguage(const std::string& language);

// The file the game reads for a native path of its data ("dat/iisugi.bmp"): the current
// language's version (dat/en/iisugi.bmp) when there is one, else the path itself.
// NativePath applies it to every game path, so each reader of the game's files has it.
std::string InLanguageFolder(const std::string& nativePath);

}  // namespace plat
