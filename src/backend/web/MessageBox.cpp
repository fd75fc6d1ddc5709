// Message boxes of the browser back end.
//
// Provides: the face the platform drew, on a canvas of its own over the game's picture,
// centred on it at the picture's scale (the page places it), modal (the game takes no
// input while it is open), answered as every drawn box is (DrawnBox): Enter, Space, Escape
// on release, a click or tap on OK. The texts also go to the console, as a desktop box's
// go to stderr when there is nowhere to show them.
// Leaves out: BoxEnd::Close, since a page cannot be asked to end from outside; and the
// browser's own dialog (alert), which would stop the page's drawing and look unlike the
// game's box.
#include <emscripten.h>

#include <vector>

#include "backend/Backend.h"
#include "backend/DrawnBox.h"
#include "backend/web/Canvas.h"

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

EM_JS(void, JsDrawBox, (const uint32_t* rgba, int width, int height), {
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                            width, height);
  Module.qv.box.canvas.getContext('2d', {willReadFrequently: true}).putImageData(image, 0, 0);
});

EM_JS(void, JsCloseBox, (), {
  Module.qv.box.canvas.remove();
  Module.qv.box = null;
});

}  // namespace

BoxEnd ShowMessageBox(const MessageBoxView& view) {
  emscripten_log(EM_LOG_CONSOLE, "%s: %s", view.captionUtf8.c_str(), view.textUtf8.c_str());
  if (view.face.empty() || view.width <= 0 || view.height <= 0) return BoxEnd::Answered;
  // The page scales the box with the picture and hands over pointer places in face pixels.
  DrawnBox box(view, 1);
  std::vector<uint32_t> rgba;
  const auto draw = [&] {
    web::ToCanvas(box.Face().data(), static_cast<size_t>(view.width) * 3, view.width,
                  view.height, rgba);
    JsDrawBox(rgba.data(), view.width, view.height);
  };
  JsOpenBox(view.captionUtf8.c_str(), view.width, view.height);
  draw();
  using K = InputEvent::Kind;
  for (DrawnBox::Result r = DrawnBox::Result::None; r != DrawnBox::Result::Answered;) {
    InputEvent e;
    if (!PollInput(e)) {
      WaitInput(-1);
      continue;
    }
    const bool onBox = e.x >= 0 && e.y >= 0 && e.x < view.width && e.y < view.height;
    switch (e.kind) {
      case K::MouseDown: r = box.MouseDown(e.x, e.y, onBox); break;
      case K::MouseMove: r = box.MouseMove(e.x, e.y, onBox); break;
      case K::MouseUp: r = box.MouseUp(e.x, e.y, onBox); break;
      case K::KeyDown: r = box.KeyDown(e.key); break;
      case K::KeyUp: r = box.KeyUp(e.key); break;
      case K::PadDown: r = box.PadDown(e.pad); break;
      case K::PadUp: r = box.PadUp(e.pad); break;
      case K::Close:
      case K::MainButton: r = DrawnBox::Result::None; break;
    }
    if (r == DrawnBox::Result::Redraw) draw();
  }
  JsCloseBox();
  return BoxEnd::Answered;
}

}  // namespace backend
