/*
 * Keeps one process-wide record of the player's settings and the frame size, which
 * OpenPlayerWindow fills from the saved file and the usable screen area. Each change copies the
 * settings, applies the new value to the back end, then hands the copy to Change, which stores and
 * saves it. PlayerWindowScale and ReducedMotion return 1 and false until the window is opened.
 */
#include "platform/PlayerWindow.h"

#include <algorithm>
#include <cstdint>

#include "backend/Backend.h"
#include "platform/Language.h"
#include "platform/PlayerSettings.h"

namespace plat {

namespace {

// The frame size is kept so that later scale steps can work out again what fits.
struct PlayerWindow {
  PlayerSettings settings;
  int frameWidth = 0, frameHeight = 0;
  bool open = false;
  bool systemReducedMotion = false;
};

PlayerWindow& P() {
  static PlayerWindow p;
  return p;
}

int MaxFittingScale() {
  int w = 0, h = 0;
  backend::UsableScreenArea(w, h);
  return LargestScaleThatFits(w, h, P().frameWidth, P().frameHeight);
}

// Equal settings write nothing, so a request that changes nothing leaves the file alone.
void Change(const PlayerSettings& next) {
  if (next == P().settings) return;
  P().settings = next;
  SaveSettings(next);
}

}  // namespace

int StartScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 1;
  // 400n <= 0.6W  <=>  4000n <= 6W, in integers so that no rounding decides a step.
  const int64_t byWidth = 6LL * usableWidth / (10LL * frameWidth);
  // Example: a 1920x1080 area and a 400x300 frame give 11520/4000 = 2 by width and 6480/3000 = 2
  // by height, so the scale is 2.
  const int64_t byHeight = 6LL * usableHeight / (10LL * frameHeight);
  return static_cast<int>(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, 64));
}

int LargestScaleThatFits(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  int n = 1;
  // Each pass tests scale n + 1 and stops at the first one too large. The result is 1 even when
  // scale 1 does not fit, and never more than 64.
  for (; n < 64; ++n) {
    int outerW = 0, outerH = 0;
    backend::WindowOuterSize(frameWidth * (n + 1), frameHeight * (n + 1), outerW, outerH);
    if (outerW > usableWidth || outerH > usableHeight) break;
  }
  return n;
}

void OpenPlayerWindow(int frameWidth, int frameHeight) {
  PlayerWindow& p = P();
  p.frameWidth = frameWidth;
  p.frameHeight = frameHeight;
  p.settings = LoadSettings();
  ChooseStartLanguage(p.settings.language);
  int w = 0, h = 0;
  backend::UsableScreenArea(w, h);
  // A remembered scale that no longer fits (a smaller screen now) gives way to one that does.
  const int scale = p.settings.scale > 0
                        ? std::min(p.settings.scale, LargestScaleThatFits(w, h, frameWidth, frameHeight))
                        : StartScale(w, h, frameWidth, frameHeight);
  // The chosen scale is stored but not saved here; it reaches the file with the next change.
  p.settings.scale = scale;
  p.open = true;
  p.systemReducedMotion = backend::SystemPrefersReducedMotion();
  backend::SetWindowScale(scale);
  backend::SetMuted(p.settings.muted);
}

void ShowPlayerWindow() {
  if (P().open && P().settings.fullscreen) backend::SetFullscreen(true);
}

void ClosePlayerWindow() { P().open = false; }

int PlayerWindowScale() { return P().open ? P().settings.scale : 1; }

void StepScale(int step) {
  if (P().settings.fullscreen) return;  // the fullscreen picture is as large as fits
  PlayerSettings next = P().settings;
  // Example: at scale 3 with 3 the largest that fits, a step of +1 clamps back to 3, and the next
  // line returns before the back end is called.
  next.scale = std::clamp(next.scale + step, 1, std::max(1, MaxFittingScale()));
  if (next.scale == P().settings.scale) return;
  backend::SetWindowScale(next.scale);
  Change(next);
}

void ToggleFullscreen() {
  PlayerSettings next = P().settings;
  next.fullscreen = !next.fullscreen;
  backend::SetFullscreen(next.fullscreen);
  Change(next);
}

void SwitchLanguage() {
  PlayerSettings next = P().settings;
  next.language = NextLanguage(CurrentLanguage(), AvailableLanguages());
  SetLanguage(next.language);
  Change(next);
}

void ToggleMute() {
  PlayerSettings next = P().settings;
  next.muted = !next.muted;
  backend::SetMuted(next.muted);
  Change(next);
}

bool ReducedMotion() {
  const PlayerWindow& p = P();
  if (!p.open) return false;
  return p.settings.motion == Motion::Reduced ||
         (p.settings.motion == Motion::System && p.systemReducedMotion);
}

}  // namespace plat
