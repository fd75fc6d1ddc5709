// The headless back end: the whole game on a virtual clock, for tests and tools.
// Provides everything of the seam but audio (Audio.cpp beside this file records that).
// The clock only moves when the program waits, and then jumps straight to the next
// deadline or scripted input, so a game of minutes runs in a moment.
#include "backend/headless/Headless.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "backend/FrameLayout.h"

namespace headless {

void ResetAudio();

namespace {

struct State {
  int64_t now = 1'000'000;
  std::multimap<int64_t, backend::InputEvent> scripted;
  std::vector<BoxRecord> boxes;
  std::function<void(const BoxRecord&)> onBox;
  std::function<void()> onWait;
  std::vector<uint8_t> frame;
  int frameWidth = 0, frameHeight = 0;
  int waits = 0;
  int screenWidth = 1920, screenHeight = 1080;
  int usableWidth = 0, usableHeight = 0;  // 0: the whole screen
  int scale = 1;
  bool fullscreen = false;
  bool muted = false;
  bool reducedMotion = false;
  std::string clipboard;
  backend::BoxEnd boxEnd = backend::BoxEnd::Answered;
  bool shown = false;
  int left = 0, top = 0;
  std::string title;
  std::vector<std::string> languages;  // none named, as in the C locale
  std::vector<MainButtonCall> mainButtonCalls;
  std::vector<bool> playingCalls;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void Reset(int64_t startMs) {
  S() = State{};
  S().now = startMs;
  ResetAudio();
}

int64_t Now() { return S().now; }
void SetNow(int64_t ms) { S().now = ms; }
void Advance(int64_t ms) { S().now += ms; }

void Schedule(int64_t atMs, const backend::InputEvent& event) {
  S().scripted.emplace(atMs, event);
}

void ClickAt(int64_t atMs, int x, int y) {
  using K = backend::InputEvent::Kind;
  Schedule(atMs, {K::MouseDown, x, y});
  Schedule(atMs, {K::MouseUp, x, y});
}

void KeyAt(int64_t atMs, backend::Key key, int mods) {
  using K = backend::InputEvent::Kind;
  Schedule(atMs, {K::KeyDown, 0, 0, key, mods});
  Schedule(atMs, {K::KeyUp, 0, 0, key, mods});
}

void PadAt(int64_t atMs, backend::PadButton button) {
  using K = backend::InputEvent::Kind;
  backend::InputEvent e{K::PadDown};
  e.pad = button;
  Schedule(atMs, e);
  e.kind = K::PadUp;
  Schedule(atMs, e);
}

void CloseAt(int64_t atMs) { Schedule(atMs, {backend::InputEvent::Kind::Close}); }

const std::vector<BoxRecord>& Boxes() { return S().boxes; }
void OnMessageBox(std::function<void(const BoxRecord&)> handler) { S().onBox = std::move(handler); }
void SetBoxEnd(backend::BoxEnd end) { S().boxEnd = end; }
void OnWait(std::function<void()> handler) { S().onWait = std::move(handler); }

const std::vector<uint8_t>& FramePixels() { return S().frame; }
int FrameWidth() { return S().frameWidth; }
int FrameHeight() { return S().frameHeight; }
int WaitCount() { return S().waits; }

void SetScreenSize(int width, int height) {
  S().screenWidth = width;
  S().screenHeight = height;
}
void SetUsableArea(int width, int height) {
  S().usableWidth = width;
  S().usableHeight = height;
}
void SetSystemReducedMotion(bool reduced) { S().reducedMotion = reduced; }
int WindowScale() { return S().scale; }
bool Muted() { return S().muted; }
void SetPreferredLanguages(std::vector<std::string> languages) {
  S().languages = std::move(languages);
}
const std::string& ClipboardText() { return S().clipboard; }
bool WindowShown() { return S().shown; }
int WindowLeft() { return S().left; }
int WindowTop() { return S().top; }
std::string WindowTitleUtf8() { return S().title; }
const std::vector<MainButtonCall>& MainButtonCalls() { return S().mainButtonCalls; }
const std::vector<bool>& PlayingCalls() { return S().playingCalls; }

void MainButtonAt(int64_t atMs) { Schedule(atMs, {backend::InputEvent::Kind::MainButton}); }

}  // namespace headless

namespace backend {

using headless::S;

bool OpenWindow(const std::string& titleUtf8, int, int, std::string&) {
  S().title = titleUtf8;
  S().shown = false;
  return true;
}

void SetWindowTitle(const std::string& titleUtf8) { S().title = titleUtf8; }

void SetWindowPosition(int left, int top) {
  S().left = left;
  S().top = top;
}

// A fixed single frame of 3 pixels and a title bar of 26, as a classic desktop draws one.
void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
  outerWidth = clientWidth + 6;
  outerHeight = clientHeight + 32;
}

void ShowWindow() { S().shown = true; }
void CloseWindow() { S().shown = false; }

void PrimaryScreenSize(int& width, int& height) {
  width = S().screenWidth;
  height = S().screenHeight;
}

void UsableScreenArea(int& width, int& height) {
  const bool set = S().usableWidth > 0;
  width = set ? S().usableWidth : S().screenWidth;
  height = set ? S().usableHeight : S().screenHeight;
}

bool SystemPrefersReducedMotion() { return S().reducedMotion; }

void SetWindowScale(int scale) { S().scale = scale; }
void SetFullscreen(bool on) { S().fullscreen = on; }
bool Fullscreen() { return S().fullscreen; }
void SetClipboardText(const std::string& utf8) { S().clipboard = utf8; }
void SetMainButton(bool shown, const std::string& captionUtf8) {
  S().mainButtonCalls.push_back({shown, captionUtf8});
}
void SetPlaying(bool playing) { S().playingCalls.push_back(playing); }
void SetMuted(bool muted) { S().muted = muted; }
std::vector<std::string> PreferredLanguages() { return S().languages; }

// Only the damage is copied, as a back end that trusts it shows it: a drawing the
// platform did not report stays off the recorded frame, where the tests see it missing.
void Present(const uint8_t* pixels, size_t stride, int width, int height,
             const std::vector<FrameRect>& damage) {
  auto& s = S();
  const bool whole = width != s.frameWidth || height != s.frameHeight || s.frame.empty();
  s.frameWidth = width;
  s.frameHeight = height;
  s.frame.resize(static_cast<size_t>(width) * height * 3);
  const std::vector<FrameRect> all{{0, 0, width, height}};
  CopyRects(pixels, stride, width, height, whole ? all : damage, s.frame.data(),
            static_cast<size_t>(width) * 3);
}

bool PollInput(InputEvent& event) {
  auto& s = S();
  auto it = s.scripted.begin();
  if (it == s.scripted.end() || it->first > s.now) return false;
  event = it->second;
  s.scripted.erase(it);
  return true;
}

void WaitInput(int64_t deadline) {
  auto& s = S();
  ++s.waits;
  if (s.onWait) {
    auto handler = s.onWait;
    handler();
  }
  if (!s.scripted.empty() && s.scripted.begin()->first <= s.now) return;
  int64_t target = -1;
  if (!s.scripted.empty()) target = s.scripted.begin()->first;
  if (deadline >= 0 && (target < 0 || deadline < target)) target = deadline;
  if (target < 0) {
    // Nothing would ever wake the program: close its window, as a player would.
    s.scripted.emplace(s.now, InputEvent{InputEvent::Kind::Close});
    return;
  }
  s.now = std::max(s.now, target);
}

int64_t NowMs() { return S().now; }

BoxEnd ShowMessageBox(const MessageBoxView& box) {
  auto& s = S();
  s.boxes.push_back({box.captionUtf8, box.textUtf8, s.now, box});
  if (s.onBox) {
    auto handler = s.onBox;  // the handler may replace itself
    handler(s.boxes.back());
  }
  return s.boxEnd;
}

}  // namespace backend
