#include "platform/WindowKeys.h"

#include "platform/PlayerWindow.h"
#include "platform/Text.h"

namespace plat {

namespace {

using backend::Key;

std::function<std::string()>& CopySource() {
  static std::function<std::string()> source;
  return source;
}

void CopyPage() {
  if (!CopySource()) return;
  const std::string text = ToUtf8(CopySource()());
  if (!text.empty()) backend::SetClipboardText(text);
}

}  // namespace

bool HandleWindowKey(const backend::InputEvent& e) {
  using K = backend::InputEvent::Kind;
  if (e.kind != K::KeyDown && e.kind != K::KeyUp) return false;
  const bool ctrl = e.mods & backend::kModCtrl, alt = e.mods & backend::kModAlt;
  const bool down = e.kind == K::KeyDown;
  switch (e.key) {
    case Key::Plus:
    case Key::Minus:
      // = and - of the main block step only with Ctrl, so that typing them does nothing.
      if (!ctrl && !(e.mods & backend::kModKeypad)) return false;
      if (down) StepScale(e.key == Key::Plus ? 1 : -1);
      return true;
    case Key::F11:
      if (down) ToggleFullscreen();
      return true;
    case Key::Return:
      if (!alt) return false;
      if (down) ToggleFullscreen();
      return true;
    case Key::M:
      if (down && !ctrl && !alt) ToggleMute();
      return true;
    case Key::C:
      if (down && ctrl) CopyPage();
      return true;
    default:
      return false;
  }
}

void SetCopyTextSource(std::function<std::string()> source) { CopySource() = std::move(source); }

}  // namespace plat
