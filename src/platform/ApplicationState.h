// What the toolkit's window and its application loop share, inside the toolkit: the
// application object (title, main window, posted messages, the end of the run).
#pragma once
#include <deque>
#include <string>

#include "platform/Window.h"

namespace plat {

struct Posted {
  Window* window;
  Message message;
};

// The application object: the posted-message queue and the end of the run.
struct Application {
  std::string title;
  Window* mainWindow = nullptr;
  std::deque<Posted> posted;
  bool quitQueued = false;
  bool terminated = false;
  bool closeRequested = false;  // asked to end from outside while a box was open
  int exitCode = 0;
};
Application& App();

// Puts the main window's frame on the screen if something was drawn since.
void PresentIfDirty();

}  // namespace plat
