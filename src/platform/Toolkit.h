// The little window toolkit the game is written against: one window (Window.h) with
// panels, paint boxes and push buttons (Controls.h), the posted-message queue, the
// standard message loop and modal message boxes (Application.h). Every widget draws
// itself into the window's 400x312 frame, so the real window and the headless back end
// show the same pixels.
#pragma once
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Window.h"
