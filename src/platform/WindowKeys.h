// What the player can do to the window itself with the keyboard, the same on every back
// end: the keys that change scale, fullscreen and mute (kept in PlayerWindow) or copy the
// page's text. None of these keys reaches the game, and the game's own keys (Space,
// Return, Tab, Escape) are never taken here, except Alt+Return.
//
//   Ctrl+= / Ctrl+-, keypad + / -   one scale step bigger or smaller, within what fits
//   F11, Alt+Return                 fullscreen on and off
//   M, a controller's Back/Select    all sound off and on
//   Ctrl+C                          the page's text to the clipboard
#pragma once
#include <functional>
#include <string>

#include "backend/Backend.h"

namespace plat {

// Takes a key event if it is one of the window's keys (acting on the press, never on its
// auto-repeats), or a controller's Back button (mute): true when the game must not see it.
bool HandleWindowKey(const backend::InputEvent& e);

// Where Ctrl+C takes its text from: Shift-JIS, converted to UTF-8 for the clipboard.
void SetCopyTextSource(std::function<std::string()> source);

}  // namespace plat
