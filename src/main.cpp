// Quorvane: find the game's folder (the one that holds dat/), make it the working
// directory, and start the game there. A player gives no arguments; the story tool's
// play loop gives the options of PlayOptions.h.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AuthorPlay.h"
#include "app/PlayOptions.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  PlayOptions options;
  std::string error;
  if (!ParsePlayOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    return 2;
  }
  plat::EnterGameFolder();
  return RunAuthorPlay(options);
}
