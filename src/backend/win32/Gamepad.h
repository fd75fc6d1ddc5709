// What the win32 back end's files share of its game controllers (Gamepad.cpp).
#pragma once
#include <cstdint>
#include <deque>

#include "backend/Backend.h"

namespace backend::win32 {

// The buttons of XInput's wButtons that the game knows, as the seam names them by place.
struct PadBit {
  uint16_t mask;
  PadButton button;
};
inline constexpr PadBit kPadBits[] = {
    {0x1000, PadButton::South},  // XINPUT_GAMEPAD_A
    {0x2000, PadButton::East},   // XINPUT_GAMEPAD_B
    {0x4000, PadButton::West},   // XINPUT_GAMEPAD_X
    {0x8000, PadButton::North},  // XINPUT_GAMEPAD_Y
    {0x0010, PadButton::Start},  // XINPUT_GAMEPAD_START
    {0x0020, PadButton::Back},   // XINPUT_GAMEPAD_BACK
};

// The events of one pad's buttons going from `before` to `now`: a PadDown for each known
// button pressed since, a PadUp for each let go, in the order of kPadBits.
void PadEdges(uint16_t before, uint16_t now, std::deque<InputEvent>& out);

// Looks at the pads XInput knows (up to four) and queues their buttons' changes. A pad
// plugged in is seen within a second; false when none is connected.
bool PollGamepads(std::deque<InputEvent>& out);

// Whether a pad's A, B or Start went down and came up again since the last call with
// start true (which only takes the pads' state as it stands): a box's answer.
bool PadAnsweredSince(bool start);

}  // namespace backend::win32
