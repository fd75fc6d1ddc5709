// Message boxes in the browser: the face the platform drew, on a canvas over the game's
// picture, centred on it at the picture's scale, modal (the game takes no input while it
// is open). Enter, Space, Escape (on release) and a click or tap on OK answer it. A page
// cannot be asked to end from outside, so a box never ends with BoxEnd::Close.
#include <emscripten.h>

#include <vector>

#include "backend/Backend.h"

namespace backend {

namespace {

EM_JS(void, JsOpenBox, (const char* caption, int width, int height), {
  var canvas = document.createElement('canvas');
  canvas.id = 'box';
  canvas.width = width;
  canvas.height = height;
  canvas.title = UTF8ToString(caption);
  canvas.className = 'picture';
  document.body.appendChild(canvas);
  Module.qv.box = {canvas: canvas, width: width, height: height};
  Module.qv.events.length = 0;
  Module.qv.layout();
});

EM_JS(void, JsDrawBox, (const uint8_t* rgba, int width, int height), {
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                            width, height);
  Module.qv.box.canvas.getContext('2d', {willReadFrequently: true}).putImageData(image, 0, 0);
});

EM_JS(void, JsCloseBox, (), {
  Module.qv.box.canvas.remove();
  Module.qv.box = null;
});

std::vector<uint8_t> Rgba(const std::vector<uint8_t>& bgr) {
  std::vector<uint8_t> out(bgr.size() / 3 * 4);
  for (size_t i = 0, o = 0; i + 2 < bgr.size(); i += 3, o += 4) {
    out[o] = bgr[i + 2];
    out[o + 1] = bgr[i + 1];
    out[o + 2] = bgr[i];
    out[o + 3] = 255;
  }
  return out;
}

bool AnswerKey(Key k) { return k == Key::Return || k == Key::Space || k == Key::Escape; }

}  // namespace

BoxEnd ShowMessageBox(const MessageBoxView& view) {
  emscripten_log(EM_LOG_CONSOLE, "%s: %s", view.captionUtf8.c_str(), view.textUtf8.c_str());
  if (view.face.empty() || view.width <= 0 || view.height <= 0) return BoxEnd::Answered;
  const std::vector<uint8_t> up = Rgba(view.face), down = Rgba(view.facePressed);
  const auto onOk = [&](int x, int y) {
    return x >= view.okLeft && x < view.okLeft + view.okWidth && y >= view.okTop &&
           y < view.okTop + view.okHeight;
  };
  JsOpenBox(view.captionUtf8.c_str(), view.width, view.height);
  bool pressed = false;  // the OK button is drawn held down
  bool held = false;     // the pointer went down on OK and has not come up yet
  Key keyDown = Key::None;
  const auto draw = [&] { JsDrawBox((pressed ? down : up).data(), view.width, view.height); };
  draw();
  using K = InputEvent::Kind;
  for (bool open = true; open;) {
    InputEvent e;
    if (!PollInput(e)) {
      WaitInput(-1);
      continue;
    }
    // A key answers when it is let go, and only if it went down while the box was open,
    // so the release of the key that led to the box does not answer it unread.
    if (e.kind == K::KeyDown && AnswerKey(e.key)) keyDown = e.key;
    if (e.kind == K::KeyUp && AnswerKey(e.key) && e.key == keyDown) open = false;
    if (e.kind == K::MouseDown && onOk(e.x, e.y)) {
      held = pressed = true;
      draw();
    }
    if (e.kind == K::MouseMove && held && pressed != onOk(e.x, e.y)) {
      pressed = !pressed;
      draw();
    }
    if (e.kind == K::MouseUp && held) {
      held = false;
      if (onOk(e.x, e.y)) open = false;
      else if (pressed) {
        pressed = false;
        draw();
      }
    }
  }
  JsCloseBox();
  return BoxEnd::Answered;
}

}  // namespace backend
