// Quorvane: start the game in the current working directory, which holds dat/.
#include "app/Unit1.h"

int main() { return RunProgram(); }
