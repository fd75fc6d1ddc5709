// The win32 back end on its own: the clock, the wait, and the window's messages turned into
// the seam's input events (mouse in frame pixels at every scale, the keys the game knows,
// the close request), with the window made but never shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "backend/Backend.h"

namespace {

using backend::InputEvent;
using Kind = InputEvent::Kind;

// The processor time of the calling thread alone: under wine the process has threads of
// wine's own, busy with their own work while this one waits.
uint64_t ProcessorMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000;
  };
  return ms(kernel) + ms(user);
}

TEST(Clock, NeverGoesBackAndTheWaitEndsAtItsDeadlineWithoutSpinning) {
  int64_t last = backend::NowMs();
  const uint64_t cpu0 = ProcessorMs();
  for (int i = 0; i < 10; ++i) {
    const int64_t deadline = backend::NowMs() + 30;
    backend::WaitInput(deadline);
    const int64_t now = backend::NowMs();
    EXPECT_GE(now, deadline);
    EXPECT_GE(now, last);
    last = now;
  }
  EXPECT_LT(ProcessorMs() - cpu0, 100u);  // 300 ms waited, next to nothing spent
  backend::WaitInput(backend::NowMs() - 5);  // a deadline passed: back at once
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(backend::OpenWindow("Quorvane", 400, 312, error)) << error;
    window_ = FindWindowW(L"QuorvaneWindow", L"Quorvane");
    ASSERT_NE(window_, nullptr);
    InputEvent e;
    while (backend::PollInput(e)) {
    }
  }
  void TearDown() override { backend::CloseWindow(); }

  // Sends the message to the window and returns the events it gave. What the system
  // queued before (a pointer move when the window changed under it) is dropped first.
  std::vector<InputEvent> Send(UINT msg, WPARAM w, LPARAM l) {
    InputEvent e;
    while (backend::PollInput(e)) {
    }
    SendMessageW(window_, msg, w, l);
    std::vector<InputEvent> events;
    while (backend::PollInput(e)) events.push_back(e);
    return events;
  }

  HWND window_ = nullptr;
};

TEST_F(Window, ClientAreaAndStyleAreTheGamesAndTheOuterSizeMatches) {
  RECT client{}, outer{};
  GetClientRect(window_, &client);
  GetWindowRect(window_, &outer);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 312);
  int w = 0, h = 0;
  backend::WindowOuterSize(400, 312, w, h);
  EXPECT_EQ(w, outer.right - outer.left);
  EXPECT_EQ(h, outer.bottom - outer.top);
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(Window, MouseIsReportedInFramePixelsAtEveryScale) {
  struct Case {
    int scale, x, y, frameX, frameY;
  };
  for (const Case& c : {Case{1, 10, 20, 10, 20}, Case{2, 21, 41, 10, 20}, Case{2, 799, 623, 399, 311},
                        Case{2, -3, 5, -2, 2}}) {  // a drag held outside the window
    SCOPED_TRACE(c.scale);
    backend::SetWindowScale(c.scale);
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, 400 * c.scale);
    const auto events = Send(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::MouseMove);
    EXPECT_EQ(events[0].x, c.frameX);
    EXPECT_EQ(events[0].y, c.frameY);
  }
  backend::SetWindowScale(1);
  const auto down = Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  const auto up = Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(down[0].kind, Kind::MouseDown);
  EXPECT_EQ(up[0].kind, Kind::MouseUp);
  EXPECT_TRUE(Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6)).empty());
}

TEST_F(Window, TheKeysTheGameKnowsAndNoOthers) {
  struct Case {
    WPARAM vk;
    backend::Key key;
  };
  for (const Case& c : {Case{VK_RETURN, backend::Key::Return}, Case{VK_ESCAPE, backend::Key::Escape},
                        Case{VK_SPACE, backend::Key::Space}, Case{VK_TAB, backend::Key::Tab},
                        Case{VK_F11, backend::Key::F11}, Case{'M', backend::Key::M},
                        Case{'C', backend::Key::C}, Case{VK_OEM_PLUS, backend::Key::Plus},
                        Case{VK_ADD, backend::Key::Plus}, Case{VK_OEM_MINUS, backend::Key::Minus},
                        Case{VK_SUBTRACT, backend::Key::Minus}, Case{'A', backend::Key::None},
                        Case{VK_F1, backend::Key::None}}) {
    SCOPED_TRACE(c.vk);
    const auto down = Send(WM_KEYDOWN, c.vk, 0);
    const auto up = Send(WM_KEYUP, c.vk, 0);
    if (c.key == backend::Key::None) {
      EXPECT_TRUE(down.empty());
      EXPECT_TRUE(up.empty());
      continue;
    }
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].kind, Kind::KeyDown);
    EXPECT_EQ(up[0].kind, Kind::KeyUp);
    EXPECT_EQ(down[0].key, c.key);
  }
}

// The system marks a key message sent again for a held key by bit 30 of lParam (the key
// was down before); the back end passes that on, so that nothing toggles on repeats.
TEST_F(Window, AHeldKeysRepeatsAreMarked) {
  constexpr LPARAM kWasDown = LPARAM{1} << 30, kReleased = LPARAM{1} << 31;
  struct Case {
    const char* what;
    UINT msg;
    WPARAM vk;
    LPARAM l;
    Kind kind;
    bool repeat;
  };
  for (const Case& c : {Case{"press", WM_KEYDOWN, 'M', 1, Kind::KeyDown, false},
                        Case{"repeat", WM_KEYDOWN, 'M', 1 | kWasDown, Kind::KeyDown, true},
                        Case{"F11 repeat", WM_KEYDOWN, VK_F11, 1 | kWasDown, Kind::KeyDown, true},
                        Case{"Alt+Return press", WM_SYSKEYDOWN, VK_RETURN, 1, Kind::KeyDown, false},
                        Case{"Alt+Return repeat", WM_SYSKEYDOWN, VK_RETURN, 1 | kWasDown,
                             Kind::KeyDown, true},
                        Case{"release", WM_KEYUP, 'M', 1 | kWasDown | kReleased, Kind::KeyUp,
                             false}}) {
    SCOPED_TRACE(c.what);
    const auto events = Send(c.msg, c.vk, c.l);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, c.kind);
    EXPECT_EQ(events[0].repeat, c.repeat);
  }
}

TEST_F(Window, TheCloseRequestIsAnEventAndTheWindowStays) {
  const auto events = Send(WM_CLOSE, 0, 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Close);
  EXPECT_TRUE(IsWindow(window_));  // the platform decides when it goes
}

TEST_F(Window, PostedInputWakesTheWait) {
  PostMessageW(window_, WM_KEYDOWN, VK_SPACE, 0);
  // A wait that missed the input would last its whole minute; one that saw it ends long
  // before, however slowly a loaded machine runs wine.
  const int64_t start = backend::NowMs();
  backend::WaitInput(start + 60'000);
  EXPECT_LT(backend::NowMs() - start, 30'000);
  InputEvent e;
  ASSERT_TRUE(backend::PollInput(e));
  EXPECT_EQ(e.key, backend::Key::Space);
}

TEST_F(Window, FullscreenCoversTheMonitorAndComesBackToTheWindow) {
  RECT before{};
  GetWindowRect(window_, &before);
  backend::SetFullscreen(true);
  EXPECT_TRUE(backend::Fullscreen());
  EXPECT_FALSE(IsWindowVisible(window_));  // not shown yet: going fullscreen does not show it
  EXPECT_FALSE(GetWindowLongW(window_, GWL_STYLE) & WS_CAPTION);
  RECT full{};
  GetWindowRect(window_, &full);
  EXPECT_EQ(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  // The frame is centred at the largest whole scale: a click on its middle is its middle.
  const auto events = Send(WM_MOUSEMOVE, 0,
                           MAKELPARAM((full.right - full.left) / 2, (full.bottom - full.top) / 2));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].x, 200, 1);
  EXPECT_NEAR(events[0].y, 156, 1);
  backend::SetFullscreen(false);
  EXPECT_FALSE(backend::Fullscreen());
  RECT after{};
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace
