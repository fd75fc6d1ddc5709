// Controls of the headless back end, for tests and tools.
//
// Provides: a virtual millisecond clock that jumps to the next deadline or scripted input
// whenever the program waits; input scripted at given times (clicks, keys, controller
// buttons, the device's main button, close); message boxes recorded and answered at once;
// what the platform says of the main button and of a game in progress recorded; the
// presented frame kept as pixels; audio calls recorded. Leaves out: any real device.
// Waiting with nothing scheduled and no deadline would never end, so it closes the window
// instead (a test that forgets to script its end still finishes).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/Backend.h"

namespace headless {

// Forgets all scripted input, records and the frame; the clock starts at startMs.
void Reset(int64_t startMs = 1'000'000);
// Forgets the recorded audio calls (Reset does this too).
void ResetAudio();
int64_t Now();
void SetNow(int64_t ms);
void Advance(int64_t ms);

void Schedule(int64_t atMs, const backend::InputEvent& event);
void ClickAt(int64_t atMs, int x, int y);  // press and release at one point
void KeyAt(int64_t atMs, backend::Key key, int mods = 0);
void PadAt(int64_t atMs, backend::PadButton button);  // a controller button down and up
void CloseAt(int64_t atMs);
// A press of the device's own main button (a touch screen's thumb button).
void MainButtonAt(int64_t atMs);

struct BoxRecord {
  std::string caption;  // UTF-8
  std::string text;
  int64_t time = 0;
  backend::MessageBoxView view;  // the box as the platform drew it
};
const std::vector<BoxRecord>& Boxes();
// Called while a box is open, before it is answered: a test can look at the game then.
void OnMessageBox(std::function<void(const BoxRecord&)> handler);
// How the boxes from now on end: Answered (the default), or Close, as if the program were
// asked to end while the box was open.
void SetBoxEnd(backend::BoxEnd end);

// Called each time the program is about to wait, before the clock moves: a test can play
// like a person there, looking at the game and scheduling input.
void OnWait(std::function<void()> handler);

// The last presented frame, rows top to bottom, blue green red.
const std::vector<uint8_t>& FramePixels();
int FrameWidth();
int FrameHeight();
int WaitCount();  // how often the program waited for input or a deadline

struct AudioCall {
  std::string call;  // "WavePlay", "WaveStop", "MusicOpen", "MusicPlayFromStart", "MusicClose"
  std::string path;   // the sound's name, as the platform gave it
  std::string bytes;  // the sound as the back end was handed it
  bool loop = false;
  int64_t time = 0;
};
const std::vector<AudioCall>& AudioCalls();

void SetScreenSize(int width, int height);
void SetUsableArea(int width, int height);  // defaults to the screen size
// What the system says of reduced motion (false unless set).
void SetSystemReducedMotion(bool reduced);
int WindowScale();
bool Muted();
// What PreferredLanguages answers until the next Reset (none by default).
void SetPreferredLanguages(std::vector<std::string> languages);
const std::string& ClipboardText();
bool WindowShown();
int WindowLeft();
int WindowTop();
std::string WindowTitleUtf8();

// What the platform said of the main button (SetMainButton) and of a game in progress
// (SetPlaying), in order.
struct MainButtonCall {
  bool shown = false;
  std::string caption;  // UTF-8
};
const std::vector<MainButtonCall>& MainButtonCalls();
const std::vector<bool>& PlayingCalls();

}  // namespace headless
