// The win32 back end's game controllers: XInput's button bits turned into the seam's pad
// buttons as they change, and a machine without a pad (or without XInput) plays on.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "backend/win32/Gamepad.h"

namespace {

using backend::InputEvent;
using backend::PadButton;
using Kind = InputEvent::Kind;

// One expected event reduced to its kind and pad button; the defaulted == lets a whole expected
// list be compared in one check.
struct Edge {
  Kind kind;
  PadButton button;
  bool operator==(const Edge&) const = default;
};

// Runs PadEdges on a fresh queue and keeps only each event's kind and pad button, in the order
// PadEdges queued them.
std::vector<Edge> Edges(uint16_t before, uint16_t now) {
  std::deque<InputEvent> out;
  backend::win32::PadEdges(before, now, out);
  std::vector<Edge> edges;
  for (const InputEvent& e : out) edges.push_back({e.kind, e.pad});
  return edges;
}

TEST(Gamepad, XInputButtonsBecomeTheSeamsButtonsByPlace) {
  const Kind D = Kind::PadDown, U = Kind::PadUp;
  struct Case {
    const char* what;
    uint16_t before, now;  // XInput's wButtons
    std::vector<Edge> edges;
  } cases[] = {
      {"A down", 0, 0x1000, {{D, PadButton::South}}},
      {"A up", 0x1000, 0, {{U, PadButton::South}}},
      {"A held", 0x1000, 0x1000, {}},
      {"B down", 0, 0x2000, {{D, PadButton::East}}},
      {"X down", 0, 0x4000, {{D, PadButton::West}}},
      {"Y down", 0, 0x8000, {{D, PadButton::North}}},
      {"Start down", 0, 0x0010, {{D, PadButton::Start}}},
      {"Back down", 0, 0x0020, {{D, PadButton::Back}}},
      {"A up as X goes down", 0x1000, 0x4000, {{U, PadButton::South}, {D, PadButton::West}}},
      {"the d-pad, shoulders and sticks are not reported", 0, 0x0001 | 0x0002 | 0x0100 | 0x0200 | 0x0040, {}},
      {"A down beside the d-pad", 0x0001, 0x1001, {{D, PadButton::South}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vectors compare in order, so "A up as X goes down" (0x1000 to 0x4000) passes only if
    // South's up comes before West's down.
    EXPECT_EQ(Edges(c.before, c.now), c.edges);
  }
}

// Holds only on a machine with no pad attached, or without XInput: polling then queues nothing and
// returns false, and PadAnsweredSince is false whichever argument it gets.
TEST(Gamepad, NoPadPluggedInGivesNoInput) {
  std::deque<InputEvent> out;
  EXPECT_FALSE(backend::win32::PollGamepads(out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(backend::win32::PadAnsweredSince(true));
  EXPECT_FALSE(backend::win32::PadAnsweredSince(false));
}

}  // namespace
