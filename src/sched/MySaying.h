// A caption typewriter on slot 1. Nothing gives it text, so it never types; it is kept
// because slot 1 is registered with it.
#pragma once
#include <string>

namespace plat { class Button; }

extern std::string SayingText;
extern plat::Button* SayingControl;

void MySayingInit();
void SayingTick();
