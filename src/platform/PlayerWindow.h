// The player's window, the same on every back end: the scale it opens at, the steps to a
// larger or smaller window, fullscreen and mute, and remembering these between runs. The
// keys that ask for them are read in WindowKeys.
#pragma once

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

// Each change is applied at once and remembered. A step is ignored while fullscreen (the
// picture is then as large as fits) and stays within what fits on the screen.
void StepScale(int step);
void ToggleFullscreen();
void ToggleMute();
// The next language the game has (see Language.h), remembered; the game reloads what it
// shows in the old one.
void SwitchLanguage();

// Whether the screen is to move less: the backdrop stands still and the speaker does not
// shake. The player's setting, or else the system's preference, read once when the window
// opens.
bool ReducedMotion();

}  // namespace plat
