// What the player can do to the window itself, the same on every back end: the scale it
// opens at, the keys that change scale, fullscreen and mute or copy the page's text, and
// remembering those settings between runs. None of these keys reaches the game, and the
// game's own keys (Space, Return, Tab, Escape) are never taken here, except Alt+Return.
//
//   Ctrl+= / Ctrl+-, keypad + / -   one scale step bigger or smaller, within what fits
//   F11, Alt+Return                 fullscreen on and off
//   M                               all sound off and on
//   Ctrl+C                          the page's text to the clipboard
#pragma once
#include <functional>
#include <string>

#include "backend/Backend.h"

namespace plat {

// The largest whole scale n >= 1 with frameWidth * n <= 0.6 * usableWidth and
// frameHeight * n <= 0.6 * usableHeight: a window that suits the screen without filling it.
int StartScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight);
// The largest whole scale n >= 1 at which the whole window, frame and title bar
// included, fits in the usable area.
int LargestScaleThatFits(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// Called once the main window is open: reads the remembered settings and applies scale
// and mute (fullscreen follows when the window is shown).
void OpenPlayerWindow(int frameWidth, int frameHeight);
void ShowPlayerWindow();
void ClosePlayerWindow();
// The scale of the window (not of the fullscreen picture).
int PlayerWindowScale();

// Takes a key event if it is one of the window's keys (acting on the press, never on its
// auto-repeats): true when the game must not see it.
bool HandleWindowKey(const backend::InputEvent& e);

// Where Ctrl+C takes its text from: Shift-JIS, converted to UTF-8 for the clipboard.
void SetCopyTextSource(std::function<std::string()> source);

}  // namespace plat
