// The seam between the platform layer and a device. A back end does only what needs the
// device: put the frame on screen, hand over raw input, read the clock, wait, show a
// message box, play audio, tell the screen size. Everything else is platform code shared
// by every back end. No SDL type crosses this line.
#pragma once
#include <cstdint>
#include <string>

namespace backend {

struct InputEvent {
  enum class Kind { MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Close };
  Kind kind = Kind::Close;
  int x = 0, y = 0;  // client coordinates, for mouse events
  int key = 0;       // virtual key code (plat::VK_*), for key events
};

// Creates the window, hidden, with a client area of the given size. Returns false and
// fills error when that is impossible (no display, for instance).
bool OpenWindow(const std::string& titleUtf8, int clientWidth, int clientHeight,
                std::string& error);
void SetWindowTitle(const std::string& titleUtf8);
void SetWindowPosition(int left, int top);
void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight);
void ShowWindow();
void CloseWindow();
void PrimaryScreenSize(int& width, int& height);

// Puts a frame of 24-bit blue, green, red pixels on the screen.
void Present(const uint8_t* pixels, size_t stride, int width, int height);

// Takes the next raw input event, if one is pending.
bool PollInput(InputEvent& event);
// Returns when input is pending or the clock reaches deadline (< 0: no deadline).
void WaitInput(int64_t deadline);
// Monotonic milliseconds.
int64_t NowMs();

// A modal box with one OK button; returns when it is answered. Both encodings are passed:
// the screen shows UTF-8, the headless back end records the game's own bytes.
void ShowMessageBox(const std::string& captionUtf8, const std::string& textUtf8,
                    const std::string& captionSjis, const std::string& textSjis);

// Audio. Paths are native ("dat/open.wav"). One wave sound plays at a time: a new request
// ends the one playing, even when the new one cannot be played. One tune is open at a time;
// it is loaded once by MusicOpen and played again from memory. The back end does not say
// when a tune has ended: the platform knows its length. Without an audio device every call
// returns quietly and plays nothing, and the results only say whether the file exists.
bool WavePlay(const std::string& path, bool loop);  // false when the sound cannot be played
void WaveStop();
bool MusicOpen(const std::string& path);  // loads the tune; false when it cannot be played
void MusicPlayFromStart();                // from its first tick, also while it plays
void MusicClose();

}  // namespace backend
