// The languages a POSIX environment names for messages, in the order a C library's
// message lookup takes them, as the SDL back end reads them. Device-free, so the rules
// can be tested with any environment.
#pragma once
#include <string>
#include <vector>

namespace backend {

// The messages locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG. When it is
// the C locale (unset, "C", "POSIX", "C.UTF-8"...), no language is named at all and
// LANGUAGE is ignored; otherwise LANGUAGE's colon-separated entries come first, then the
// locale itself. A null pointer is an unset variable.
std::vector<std::string> LanguagesFromLocaleEnvironment(const char* language, const char* lcAll,
                                                        const char* lcMessages, const char* lang);

}  // namespace backend
