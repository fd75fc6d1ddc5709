// The browser back end: the page around the game (page.js beside this file) and the calls
// of the seam that reach it.
//
// Provides: the game's picture on a canvas of the page, placed by the page at the largest
// whole scale that fits the browser's window (shrunk below 1x only where even 1x does not
// fit, on a desktop; past whole scale on a touch screen, with a thumb-sized main button
// beside it); input from the page's keyboard, mouse and touch events, which the page
// queues and this file hands to the platform, with the seam's numbers for them handed to
// the page as the program starts (kSeamDefined); the clock and the waits, each of which
// awaits the browser (Asyncify), so the page keeps drawing and a page in a background tab
// sleeps in the browser's own timers; the title, the clipboard and the browser's
// fullscreen, asked for from a key press (the browser allows it only then); the screen
// kept on while a game is in progress (the page's wake lock).
// Leaves out: a window of its own (no position, no outer frame: the page is the window);
// the scale the player asks for with + and -, which is remembered but not shown, since the
// page fits the picture to the browser's window; and a close request, which a page
// cannot be sent.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "backend/Backend.h"
#include "backend/web/Canvas.h"

namespace backend {

namespace {

std::vector<uint32_t> rgba;  // the frame as the canvas takes it
FrameChanges shown;          // the frame on the canvas, to send only what changed

// The keys of the seam under the browser's names for them (KeyboardEvent.code); every other
// key stays the browser's. The keypad's + and - carry kModKeypad, as on the desktop, and C
// is the game's only with Ctrl (to copy): alone it is left to the page. L is the game's
// only alone: with Ctrl, Alt or Meta it stays the browser's (Ctrl+L, the address bar).
struct PageKey {
  const char* code;
  Key key;
  int mods;
  bool needsCtrl;
  bool alone = false;
};
constexpr PageKey kPageKeys[] = {
    {"Enter", Key::Return, 0, false},       {"NumpadEnter", Key::Return, 0, false},
    {"Escape", Key::Escape, 0, false},      {"Space", Key::Space, 0, false},
    {"Tab", Key::Tab, 0, false},            {"F11", Key::F11, 0, false},
    {"KeyM", Key::M, 0, false},             {"KeyC", Key::C, 0, true},
    {"Equal", Key::Plus, 0, false},         {"NumpadAdd", Key::Plus, kModKeypad, false},
    {"Minus", Key::Minus, 0, false},        {"NumpadSubtract", Key::Minus, kModKeypad, false},
    {"KeyL", Key::L, 0, false, true},
};

EM_JS(void, JsDefineEvents, (int mouseDown, int mouseUp, int mouseMove, int keyDown, int keyUp,
                             int padDown, int padUp, int mainButton, int ctrl, int alt,
                             int shift), {
  Module.qv.seam = {
    kind: {MouseDown: mouseDown, MouseUp: mouseUp, MouseMove: mouseMove, KeyDown: keyDown,
           KeyUp: keyUp, PadDown: padDown, PadUp: padUp, MainButton: mainButton},
    mod: {Ctrl: ctrl, Alt: alt, Shift: shift},
  };
});
// A button of the Gamepad API's standard mapping (its index in Gamepad.buttons) as the
// seam names it.
EM_JS(void, JsDefinePadButton, (int index, int button), {
  Module.qv.padButtons[index] = button;
});

// The standard mapping puts A/Cross at 0, B/Circle 1, X/Square 2, Y/Triangle 3,
// Back/Select 8 and Start 9.
struct PagePadButton {
  int index;
  PadButton button;
};
constexpr PagePadButton kPagePadButtons[] = {
    {0, PadButton::South}, {1, PadButton::East}, {2, PadButton::West},
    {3, PadButton::North}, {8, PadButton::Back}, {9, PadButton::Start},
};
// The error a write of a kept file fails with when the browser refuses to store it.
EM_JS(void, JsDefineNoSpace, (int code), { Module.qv.noSpace = code; });
EM_JS(void, JsDefineKey, (const char* code, int key, int mods, bool needsCtrl, bool alone), {
  Module.qv.keys[UTF8ToString(code)] = {key: key, mods: mods, needsCtrl: needsCtrl, alone: alone};
});

// Hands the page the seam's numbers before main runs, so that the page never writes them
// itself; until then the page leaves every key to the browser and queues its pointer
// events in its own words.
[[maybe_unused]] const bool kSeamDefined = [] {
  for (const PageKey& k : kPageKeys)
    JsDefineKey(k.code, static_cast<int>(k.key), k.mods, k.needsCtrl, k.alone);
  for (const PagePadButton& b : kPagePadButtons)
    JsDefinePadButton(b.index, static_cast<int>(b.button));
  using K = InputEvent::Kind;
  JsDefineEvents(static_cast<int>(K::MouseDown), static_cast<int>(K::MouseUp),
                 static_cast<int>(K::MouseMove), static_cast<int>(K::KeyDown),
                 static_cast<int>(K::KeyUp), static_cast<int>(K::PadDown),
                 static_cast<int>(K::PadUp), static_cast<int>(K::MainButton), kModCtrl,
                 kModAlt, kModShift);
  JsDefineNoSpace(ENOSPC);
  return true;
}();

EM_JS(void, JsShowCanvas, (), {
  document.getElementById('status').style.display = 'none';
  Module.canvas.style.visibility = 'visible';
  Module.qv.layout();
});

// The program has ended, after the story's end or after a box that named a fault in the
// game's files: the last line says what helps in either case, naming the files that the
// page could not load.
EM_JS(void, JsEnded, (), {
  Module.canvas.style.visibility = 'hidden';
  Module.qv.setMainButton(null);
  Module.qv.setPlaying(false);
  Module.qv.layout();
  var status = document.getElementById('status');
  var missing = Module.qv.unfetched, n = missing.length, lines = Module.qv.lines;
  var named = missing.slice(0, 3).join(', ') + (n > 3 ? ' ' + lines.more(n - 3) : "");
  status.textContent = n ? lines.unloaded(named, n) : lines.ended;
  status.style.display = 'block';
});

EM_JS(void, JsSetTitle, (const char* title), { document.title = UTF8ToString(title); });

// Hands the page the rectangles (count of them, four numbers each: x0, y0, x1, y1) of the
// frame that changed, the canvas resized to the frame first where it differs; the page
// puts them on the canvas (qv.putFrame).
EM_JS(void, JsPutFrame, (const uint32_t* pixels, int width, int height, const int* rects,
                         int count), {
  var canvas = Module.canvas, qv = Module.qv;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    qv.frameWidth = width;
    qv.frameHeight = height;
    qv.layout();
  }
  var changed = [];
  for (var i = 0, at = rects >> 2; i < count; ++i, at += 4) changed.push(HEAP32.slice(at, at + 4));
  qv.putFrame(pixels, changed);
});

EM_JS(int, JsWindowWidth, (), { return Math.floor(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, JsWindowHeight, (), { return Math.floor(window.innerHeight * (window.devicePixelRatio || 1)); });

EM_JS(void, JsSetFullscreen, (bool on), {
  try {
    if (on && !document.fullscreenElement) {
      var p = document.documentElement.requestFullscreen();
      if (p) p.catch(function () {});
    } else if (!on && document.fullscreenElement) {
      var q = document.exitFullscreen();
      if (q) q.catch(function () {});
    }
  } catch (e) {}
});
EM_JS(bool, JsFullscreen, (), { return !!document.fullscreenElement; });

// Takes the next queued event into out[0..5]: kind, x, y, key, mods, repeat, in the numbers
// the page was handed (kSeamDefined).
EM_JS(bool, JsPollInput, (int* out), {
  var e = Module.qv.takeEvent();
  if (!e) return false;
  for (var i = 0; i < 7; ++i) HEAP32[(out >> 2) + i] = e[i];
  return true;
});

// Resolves when an event arrives or after ms (never at once: the browser gets its turn).
EM_ASYNC_JS(void, JsWait, (double ms), {
  var qv = Module.qv;
  if (qv.events.length) return;
  await new Promise(function (resolve) {
    var timer = setTimeout(done, Math.max(0, ms));
    qv.wake = done;
    function done() {
      clearTimeout(timer);
      qv.wake = null;
      resolve();
    }
  });
});

// The page's thumb button and its screen wake lock (page.js).
EM_JS(void, JsSetMainButton, (bool shown, const char* caption), {
  Module.qv.setMainButton(shown ? UTF8ToString(caption) : null);
});
EM_JS(void, JsSetPlaying, (bool playing), { Module.qv.setPlaying(playing); });

EM_JS(void, JsSetClipboard, (const char* text), {
  var s = UTF8ToString(text);
  if (navigator.clipboard) navigator.clipboard.writeText(s).catch(function () {});
});

}  // namespace

bool OpenWindow(const std::string& titleUtf8, int, int, std::string&) {
  JsSetTitle(titleUtf8.c_str());
  return true;
}

void SetWindowTitle(const std::string& titleUtf8) { JsSetTitle(titleUtf8.c_str()); }
void SetWindowPosition(int, int) {}
void WindowOuterSize(int clientWidth, int clientHeight, int& outerWidth, int& outerHeight) {
  outerWidth = clientWidth;
  outerHeight = clientHeight;
}
void ShowWindow() { JsShowCanvas(); }
// The program has ended (the story's last page was answered, say): the page says how to
// play again instead of showing a picture that no longer answers.
void CloseWindow() { JsEnded(); }

void PrimaryScreenSize(int& width, int& height) {
  width = JsWindowWidth();
  height = JsWindowHeight();
}
void UsableScreenArea(int& width, int& height) { PrimaryScreenSize(width, height); }

bool SystemPrefersReducedMotion() {
  return EM_ASM_INT({
    return !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  });
}

void SetWindowScale(int) {}
void SetFullscreen(bool on) { JsSetFullscreen(on); }
bool Fullscreen() { return JsFullscreen(); }

void Present(const uint8_t* pixels, size_t stride, int width, int height,
             const std::vector<FrameRect>& damage) {
  if (width <= 0 || height <= 0) return;
  std::vector<FrameRect> rects;
  if (width != shown.Width() || height != shown.Height()) {
    // A new size: the whole frame, over a canvas the browser has just cleared.
    shown.Reset(width, height);
    shown.Take(pixels, stride);
    rects = {FrameRect{0, 0, width, height}};
    rgba.assign(static_cast<size_t>(width) * height, 0);
  } else {
    rects = shown.Take(pixels, stride, damage);
    if (rects.empty()) return;
  }
  for (const FrameRect& r : rects) web::ToCanvas(pixels, stride, width, r, rgba);
  static_assert(sizeof(FrameRect) == 4 * sizeof(int), "the page reads four numbers a rectangle");
  JsPutFrame(rgba.data(), width, height, reinterpret_cast<const int*>(rects.data()),
             static_cast<int>(rects.size()));
}

bool PollInput(InputEvent& event) {
  int e[7];
  if (!JsPollInput(e)) return false;
  event = InputEvent{static_cast<InputEvent::Kind>(e[0]), e[1], e[2], static_cast<Key>(e[3]), e[4],
                     e[5] != 0, static_cast<PadButton>(e[6])};
  return true;
}

void WaitInput(int64_t deadline) {
  const int64_t now = NowMs();
  // Without a deadline the page still looks now and then, as a desktop wait would on a
  // signal; a day is as good as forever for a timer.
  const int64_t ms = deadline < 0 ? 86'400'000 : std::max<int64_t>(0, deadline - now);
  JsWait(static_cast<double>(ms));
}

int64_t NowMs() { return static_cast<int64_t>(emscripten_get_now()); }

void SetClipboardText(const std::string& utf8) { JsSetClipboard(utf8.c_str()); }

void SetMainButton(bool shown, const std::string& captionUtf8) {
  JsSetMainButton(shown, captionUtf8.c_str());
}
void SetPlaying(bool playing) { JsSetPlaying(playing); }

}  // namespace backend
