// The player's languages on Linux: the locale environment, read as the C library reads it
// for messages.
#include <cstdlib>

#include "backend/Backend.h"
#include "backend/LocaleEnvironment.h"

namespace backend {

std::vector<std::string> PreferredLanguages() {
  return LanguagesFromLocaleEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                        std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace backend
