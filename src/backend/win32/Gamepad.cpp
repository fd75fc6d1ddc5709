// The win32 back end's game controllers, through XInput: the system's own DLL, loaded
// when first needed (xinput1_4 since Windows 8, else the older 9_1_0 every Windows since
// Vista has), so the zip carries no DLL and a system without one plays on without pads.
// Provides: the face buttons, Start and Back of up to four pads, polled from the loop.
// Leaves out: sticks, triggers, the d-pad and rumble, which the game has no use for.
#include "backend/win32/Gamepad.h"

#include <array>

#include "backend/win32/Win32.h"

namespace backend::win32 {

namespace {

// XINPUT_STATE as the DLL fills it (dwPacketNumber, then XINPUT_GAMEPAD).
struct PadState {
  DWORD packet;
  WORD buttons;
  BYTE leftTrigger, rightTrigger;
  SHORT thumbLX, thumbLY, thumbRX, thumbRY;
};
using GetStateFn = DWORD(WINAPI*)(DWORD, PadState*);
constexpr DWORD kPads = 4;
// Asking for a pad that is not there costs the system a search of its devices, so an
// empty slot is looked at again only after this long.
constexpr int64_t kEmptySlotLookMs = 1'000;

struct Pads {
  bool loaded = false;
  GetStateFn getState = nullptr;
  std::array<bool, kPads> connected{};
  std::array<WORD, kPads> buttons{};
  std::array<int64_t, kPads> lookedAt{};
  // The box's answer: the buttons held when the box opened, and the answer buttons that
  // went down since.
  WORD boxDown = 0;
};

Pads& P() {
  static Pads p;
  return p;
}

GetStateFn GetState() {
  Pads& p = P();
  if (!p.loaded) {
    p.loaded = true;
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll", L"xinput1_3.dll"}) {
      if (HMODULE dll = LoadLibraryW(name)) {
        p.getState = reinterpret_cast<GetStateFn>(
            reinterpret_cast<void*>(GetProcAddress(dll, "XInputGetState")));
        if (p.getState) break;
        FreeLibrary(dll);
      }
    }
  }
  return p.getState;
}

// Reads every pad due for a look; calls changed(slot, before, now) for each reading.
template <typename Changed>
bool ReadPads(Changed changed) {
  GetStateFn getState = GetState();
  if (!getState) return false;
  Pads& p = P();
  const int64_t now = NowMs();
  bool any = false;
  for (DWORD i = 0; i < kPads; ++i) {
    if (!p.connected[i] && p.lookedAt[i] != 0 && now - p.lookedAt[i] < kEmptySlotLookMs)
      continue;
    p.lookedAt[i] = now;
    PadState state{};
    const bool connected = getState(i, &state) == ERROR_SUCCESS;
    const WORD buttons = connected ? state.buttons : 0;
    changed(p.buttons[i], buttons);
    p.buttons[i] = buttons;
    p.connected[i] = connected;
    any = any || connected;
  }
  return any;
}

constexpr WORD kAnswerMask = 0x1000 | 0x2000 | 0x0010;  // A, B, Start

}  // namespace

void PadEdges(uint16_t before, uint16_t now, std::deque<InputEvent>& out) {
  for (const PadBit& bit : kPadBits) {
    const bool was = before & bit.mask, is = now & bit.mask;
    if (was == is) continue;
    InputEvent e{is ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp};
    e.pad = bit.button;
    out.push_back(e);
  }
}

bool PollGamepads(std::deque<InputEvent>& out) {
  return ReadPads([&](WORD before, WORD now) { PadEdges(before, now, out); });
}

// A button held when the box opened (the A that led to it) answers only once let go and
// pressed again, as the keys do.
bool PadAnsweredSince(bool start) {
  Pads& p = P();
  if (start) {
    p.boxDown = 0;
    ReadPads([](WORD, WORD) {});
    return false;
  }
  bool answered = false;
  ReadPads([&](WORD before, WORD now) {
    const WORD pressed = static_cast<WORD>(now & ~before & kAnswerMask);
    const WORD released = static_cast<WORD>(before & ~now & p.boxDown);
    p.boxDown = static_cast<WORD>(p.boxDown | pressed);
    answered = answered || released;
  });
  return answered;
}

}  // namespace backend::win32
