// The seam between the platform layer and a device. A back end does only what needs the
// device: put the frame on screen, hand over raw input, read the clock, wait, show a
// message box, play audio, tell the screen size. Everything else is platform code shared
// by every back end. No device type crosses this line, and a back end includes nothing
// but this header: the seam has its own key codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

// The keys the game and the window react to; every other key is not reported.
enum class Key : int { None = 0, Return, Escape, Space, Tab, F11, M, C, Plus, Minus, L };
// Modifier bits of a key event; kModKeypad marks the keypad's own + and -, which stand
// apart from the = and - keys of the main block.
constexpr int kModCtrl = 1, kModAlt = 2, kModShift = 4, kModKeypad = 8;

// The buttons of a game controller the game reacts to, named by their place on the pad
// (South is A on an Xbox pad and Cross on a PlayStation pad); every other one is not
// reported.
enum class PadButton : int { None = 0, South, East, West, North, Start, Back };

struct InputEvent {
  // MainButton: the device's own main button (a touch screen's thumb button beside the
  // picture, see SetMainButton) was pressed.
  enum class Kind { MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Close, PadDown, PadUp,
                    MainButton };
  Kind kind = Kind::Close;
  int x = 0, y = 0;       // frame coordinates (unscaled), for mouse events
  Key key = Key::None;    // for key events
  int mods = 0;           // kMod* bits held with the key
  // A KeyDown the system sent again because the key is held (auto-repeat), not a press.
  bool repeat = false;
  PadButton pad = PadButton::None;  // for controller events: controllers send no repeats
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
// Whether the player asked the system for less motion on screen (its accessibility
// setting, or the browser's prefers-reduced-motion); false where the system cannot say.
bool SystemPrefersReducedMotion();
// The part of the display the window opens on that windows may use (panels left out).
void UsableScreenArea(int& width, int& height);

// Shows every frame pixel as a scale x scale block: the client area becomes scale times
// the frame. Fullscreen covers the display in its own mode (never a mode change) and
// shows the frame at the largest whole scale that fits, centred on black.
void SetWindowScale(int scale);
void SetFullscreen(bool on);
bool Fullscreen();

// A rectangle of frame pixels, columns [x0, x1) and rows [y0, y1).
struct FrameRect {
  int x0, y0, x1, y1;
};

// Puts a frame of 24-bit blue, green, red pixels on the screen. Only the pixels inside
// the damage can differ from the frame presented before (a back end need look nowhere
// else); a frame of a new size comes with all of it damaged.
void Present(const uint8_t* pixels, size_t stride, int width, int height,
             const std::vector<FrameRect>& damage);

// Takes the next raw input event, if one is pending. A request to end the program from
// outside (a signal, logging out) arrives as Close.
bool PollInput(InputEvent& event);
// Returns when input is pending or the clock reaches deadline (< 0: no deadline).
void WaitInput(int64_t deadline);
// Monotonic milliseconds.
int64_t NowMs();

// A modal box with one OK button, owned by the game window and centred on it. The
// platform passes the texts and the box's face as it draws it (the same on every back
// end); a back end with a system box of its own may show the texts in that instead.
struct MessageBoxView {
  std::string captionUtf8;
  std::string textUtf8;
  int width = 0, height = 0;            // the face, 24-bit blue, green, red, rows top down
  std::vector<uint8_t> face;            // with the OK button up
  std::vector<uint8_t> facePressed;     // with the OK button held down
  int okLeft = 0, okTop = 0, okWidth = 0, okHeight = 0;  // the OK button on the face
};
enum class BoxEnd { Answered, Close };  // Close: the program was asked to end meanwhile
BoxEnd ShowMessageBox(const MessageBoxView& box);

// For a device that offers a control of its own for the game's main button (a touch
// screen, where the picture's buttons are small under a finger): the caption of the button
// at the main position as the game shows it, or shown false when there is none (after a
// win). A press of that control comes back as InputEvent::Kind::MainButton. The platform
// calls this when the button changes, not for every frame. A device without such a
// control ignores it.
void SetMainButton(bool shown, const std::string& captionUtf8);
// Whether a game or a spectator story is in progress (false on the title page), for a
// device that keeps its screen on meanwhile. Called when it changes.
void SetPlaying(bool playing);

// Text for the player to paste elsewhere.
void SetClipboardText(const std::string& utf8);

// Audio. The platform reads and checks each sound file (a regular file of a bounded size,
// a tune a standard MIDI file) and hands the back end the bytes it checked: a back end never
// opens a player's file by name, so a file changed after the check is never what plays.
struct SoundFile {
  std::string name;   // native ("dat/open.wav"), for messages only: never opened
  std::string bytes;  // the whole file as the platform read it
};
// One wave sound plays at a time: a new request ends the one playing, even when the new one
// cannot be played. One tune is open at a time; it is loaded once by MusicOpen and played
// again from memory. The back end does not say when a tune has ended: the platform knows
// its length. Without an audio device every call returns quietly and plays nothing, and
// WavePlay and MusicOpen answer true, as a muted device would.
bool WavePlay(const SoundFile& wave, bool loop);  // false when the sound cannot be played
void WaveStop();
bool MusicOpen(const SoundFile& tune);  // loads the tune; false when it cannot be played
void MusicPlayFromStart();                // from its first tick, also while it plays
void MusicClose();
// Silences all output at once; every call above goes on as before, unheard.
void SetMuted(bool muted);

// The player's preferred languages as the system or browser names them, most wanted
// first ("en-US", "de_DE.UTF-8", "ja"); empty when none is named (the C locale).
std::vector<std::string> PreferredLanguages();

}  // namespace backend
