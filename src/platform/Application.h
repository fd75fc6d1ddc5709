// The toolkit's application: one main window, the posted-message queue, the standard
// message loop and its end, the clock, and modal message boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Window.h"

namespace plat {

// The application: one main window, its message queue and its end.
void ApplicationInitialize();
void SetApplicationTitle(const std::string& sjis);
// Shows the window and runs the standard message loop until the application terminates.
void ApplicationRun(Window& mainWindow);
// Asks the application to end: a quit message is queued; pumping it sets Terminated.
void ApplicationTerminate();
bool ApplicationTerminated();
// The process exit status; a failure that ends the program sets it non-zero.
void SetExitCode(int code);
int ExitCode();

void PostMessage(Window* window, uint32_t msg, intptr_t wParam, intptr_t lParam);

// Takes every pending message off the queue (input first, in arrival order, then
// posted messages) and dispatches it, without waiting. An error raised by a handler is
// shown in a message box with its text; pumping then goes on. Returns true when at least
// one message was taken.
bool ProcessMessages();
// Presents the frame if something was drawn, then waits until a message is pending or the
// clock reaches deadline (milliseconds; < 0 waits for a message only).
void WaitForMessage(int64_t deadline);

// The millisecond clock: monotonic, 64 bits, never wraps.
int64_t Now();

// A modal box with one OK button. Text and caption are Shift-JIS. Input that queued up
// for the window while the box was open is thrown away when it closes.
void MessageBox(const std::string& sjisText, const std::string& sjisCaption);
// Shows an error's text in a message box captioned with the application title.
void ShowError(const std::string& sjisText);
// Runs `action`; an error it raises (the platform's or the standard library's) is shown
// with ShowError and goes no further. False when one was shown.
bool RunShowingError(const std::function<void()>& action);

void PrimaryScreenSize(int& width, int& height);

}  // namespace plat
