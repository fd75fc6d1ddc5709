// Quorvane: find the game's folder (the one that holds dat/), make it the working
// directory, and start the game there.
#include "app/Unit1.h"
#include "platform/Files.h"

int main() {
  plat::EnterGameFolder();
  return RunProgram();
}
