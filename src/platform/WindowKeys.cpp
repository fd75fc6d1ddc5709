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
  if (e.kind == K::PadDown || e.kind == K::PadUp) {
    if (e.pad != backend::PadButton::Back) return false;
    if (e.kind == K::PadDown) ToggleMute();
    return true;
  }
  if (e.kind != K::KeyDown && e.kind != K::KeyUp) return false;
  const bool ctrl = e.mods & backend::kModCtrl, alt = e.mods & backend::kModAlt;
  // A held key acts once: its auto-repeats are taken (they must not reach the game) and
  // do nothing, or a held F11 or M would flicker on and off.
  const bool press = e.kind == K::KeyDown && !e.repeat;
  switch (e.key) {
    case Key::Plus:
    case Key::Minus:
      // = and - of the main block step only with Ctrl, so that typing them does nothing.
      if (!ctrl && !(e.mods & backend::kModKeypad)) return false;
      if (press) StepScale(e.key == Key::Plus ? 1 : -1);
      return true;
    case Key::F11:
      if (press) ToggleFullscreen();
      return true;
    case Key::Return:
      if (!alt) return false;
      if (press) ToggleFullscreen();
      return true;
    case Key::M:
      if (press && !ctrl && !alt) ToggleMute();
      return true;
    case Key::C:
      if (press && ctrl) CopyPage();
      return true;
    default:
      return false;
  }
}

void SetCopyTextSource(std::function<std::string()> source) { CopySource() = std::move(source); }

}  // namespace plat
