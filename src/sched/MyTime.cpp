#include "sched/MyTime.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/Toolkit.h"

std::vector<TimerSlot> SlotTable;
bool LoopStarted = false;
int64_t FpsBaseTick = 0;
int32_t FpsFrames = 0;
int64_t LoopPasses = 0;

void MyTimeInit() {
  SlotTable.clear();
  LoopStarted = false;
  FpsBaseTick = 0;
  FpsFrames = 0;
  LoopPasses = 0;
}

namespace {

TimerSlot& Slot(int32_t slot) {
  if (slot < 0) throw plat::RangeError();
  if (static_cast<size_t>(slot) >= SlotTable.size()) SlotTable.resize(slot + 1);
  return SlotTable[slot];
}

// Whether a slot can fire at all: it has a callback and a positive interval.
bool Armed(const TimerSlot& s) { return s.Callback && s.Interval > 0; }

// A slot fires once more than Interval ms have passed since LastTick, so it is due at
// LastTick + Interval + 1. Returns -1 when no slot can fire.
int64_t EarliestDue() {
  int64_t due = -1;
  for (const TimerSlot& s : SlotTable) {
    if (!Armed(s)) continue;
    const int64_t t = s.LastTick + s.Interval + 1;
    if (due < 0 || t < due) due = t;
  }
  return due;
}

// Whether a slot is due at now: more than Interval ms have passed since LastTick.
bool Due(const TimerSlot& s, int64_t now) { return Armed(s) && now - s.LastTick > s.Interval; }

// Whether a slot fires in a pass at now whose longest due interval is lead (0: none is
// due). Besides the due slots, a slot that would be due within the next RideAlongMs ms
// fires with them when its interval is no longer than lead. That lets the 50 ms scene
// share the 100 ms slots' wake-ups, which halves how often the thread wakes from a sleep
// in play: the 100 ms slots lead and keep their 101 ms, and every other scene frame comes
// a few ms early, so that the scene averages 50.5 ms instead of 51. A slot never comes
// early for a shorter one (the authors' 10 ms reload check would otherwise hurry the
// scene and the drain). The margin is wider than one ms because a wake-up can come a ms
// or two after the time it asked for.
constexpr int64_t RideAlongMs = 5;

bool Fires(const TimerSlot& s, int64_t now, int32_t lead) {
  if (!Armed(s)) return false;
  const int64_t waited = now - s.LastTick;
  return waited > s.Interval || (s.Interval <= lead && waited > s.Interval - RideAlongMs);
}

}  // namespace

void SetSlotInterval(int32_t slot, int32_t interval) {
  TimerSlot& s = Slot(slot);
  s.Interval = interval;
  s.LastTick = plat::Now();
}

void SetSlot(int32_t slot, int32_t interval, SlotCallback callback) {
  SetSlotInterval(slot, interval);
  SlotTable[slot].Callback = callback;
}

void ClearSlots() {
  for (TimerSlot& s : SlotTable) {
    s.Callback = nullptr;
    s.Interval = 0;
  }
}

void ClearSlotsAndStartLoop(plat::Window* window) {
  ClearSlots();
  if (LoopStarted) return;
  LoopStarted = true;
  plat::PostMessage(window, StartLoopMessage, 0, 0);
}

// One pass: pump every pending message, read the clock once, fire each due slot (and
// those that ride along, see Fires) in ascending order with that one reading as its
// LastTick. When a pass took no message, the loop waits for input or the earliest due
// time instead of spinning; the wait ends at once when a callback posted a message, input
// is waiting or a slot is already due again, so a pass that only fired slots needs no
// second look before it sleeps.
// An error out of a callback is shown like one out of a click handler, and the loop
// goes on.
void MainLoop() {
  for (;;) {
    ++LoopPasses;
    const bool tookMessages = plat::ProcessMessages();
    const int64_t now = plat::Now();
    const size_t count = SlotTable.size();
    int32_t lead = 0;
    for (const TimerSlot& s : SlotTable)
      if (Due(s, now)) lead = std::max(lead, s.Interval);
    for (size_t i = 0; i < count; ++i) {
      if (!Fires(SlotTable[i], now, lead)) continue;
      const SlotCallback callback = SlotTable[i].Callback;  // the callback may grow the table
      plat::RunShowingError(callback);
      SlotTable[i].LastTick = now;
    }
    if (plat::ApplicationTerminated()) {
      LoopStarted = true;
      return;
    }
    if (!tookMessages) plat::WaitForMessage(EarliestDue());
  }
}

int32_t CountFrame() {
  ++FpsFrames;
  const int64_t elapsed = plat::Now() - FpsBaseTick;
  if (elapsed < 500) return -1;
  if (elapsed < 1000) return -2;
  const int32_t frames = FpsFrames;
  FpsBaseTick = plat::Now();
  FpsFrames = 0;
  return frames;
}
