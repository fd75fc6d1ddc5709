// The slot table and the main loop, on the headless back end's virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "sched/MyTime.h"

namespace {

// Every test resets the headless clock to this tick, so expected fire times are written as kStart
// plus an offset.
constexpr int64_t kStart = 1'000'000;
// Shared by the callbacks below; SetUp clears it, and Record appends the virtual time of each
// call.
std::vector<int64_t> fired;
void Record() { fired.push_back(plat::Now()); }

class MainLoopTest : public ::testing::Test {
 protected:
  // The clock is reset before MyTimeInit, so the slot table and every later SetSlot read kStart as
  // the current tick.
  void SetUp() override {
    headless::Reset(kStart);
    plat::ApplicationInitialize();
    MyTimeInit();
    fired.clear();
    window = std::make_unique<plat::Window>(400, 312);
  }
  // Runs the loop until the scripted close at closeAt.
  void RunUntil(int64_t closeAt) {
    // MainLoop returns once the scripted close at that virtual time has been pumped.
    headless::CloseAt(closeAt);
    MainLoop();
  }
  std::unique_ptr<plat::Window> window;
};

// Interval 100 fires at 101, not 100, because firing needs elapsed strictly above the interval;
// LastTick becomes the firing tick, so the next fire is 101 later, at 202, then 303, and 404 lies
// past the close at 350.
TEST_F(MainLoopTest, FiresOnlyWhenElapsedIsStrictlyGreater) {
  SetSlot(0, 100, Record);
  RunUntil(kStart + 350);
  EXPECT_EQ(fired, (std::vector<int64_t>{kStart + 101, kStart + 202, kStart + 303}));
}

// One record per recorder; RecordIn<N> appends to firedIn[N], so each slot's fire times stay
// apart.
std::vector<int64_t> firedIn[3];
template <int N>
void RecordIn() {
  firedIn[N].push_back(plat::Now());
}

// Slot 3 is due at 101, slot 2 at 54, slot 4 at 111; at 101 slot 2 last fired at 54, 47 ms ago and
// 4 ms short of due, yet fires with slot 3, while slot 4, 11 ms short, waits for 111.
TEST_F(MainLoopTest, ASlotDueWithinAFewMsRidesAlongWithADueOne) {
  for (auto& f : firedIn) f.clear();
  SetSlot(3, 100, RecordIn<1>);
  headless::Advance(3);
  SetSlot(2, 50, RecordIn<0>);  // the scene, 3 ms behind the first 100 ms slot
  headless::Advance(7);
  SetSlot(4, 100, RecordIn<2>);  // 10 ms behind: too far to ride along
  RunUntil(kStart + 320);
  // Every other scene frame shares the first slot's wake-up, a few ms early; the 100 ms
  // slots keep their 101 ms.
  EXPECT_EQ(firedIn[0], (std::vector<int64_t>{kStart + 54, kStart + 101, kStart + 152,
                                              kStart + 202, kStart + 253, kStart + 303}));
  EXPECT_EQ(firedIn[1], (std::vector<int64_t>{kStart + 101, kStart + 202, kStart + 303}));
  EXPECT_EQ(firedIn[2], (std::vector<int64_t>{kStart + 111, kStart + 212, kStart + 313}));
}

// The scene is due at 51, the short slot at 15, 26, and so on; at 48 the scene is 3 ms from due
// and stays put, while at 102 and 153 the short slot, only 10 and 7 ms after its last fire, fires
// with the scene.
TEST_F(MainLoopTest, NoSlotComesEarlyForAShorterOne) {
  for (auto& f : firedIn) f.clear();
  SetSlot(2, 50, RecordIn<0>);
  headless::Advance(4);
  SetSlot(6, 10, RecordIn<1>);  // wakes the loop every 11 ms, 3 ms before the scene is due
  RunUntil(kStart + 160);
  EXPECT_EQ(firedIn[0], (std::vector<int64_t>{kStart + 51, kStart + 102, kStart + 153}));
  // The short slot rides along with the scene when it is a few ms from due.
  EXPECT_EQ(firedIn[1], (std::vector<int64_t>{kStart + 15, kStart + 26, kStart + 37,
                                              kStart + 48, kStart + 59, kStart + 70,
                                              kStart + 81, kStart + 92, kStart + 102,
                                              kStart + 113, kStart + 124, kStart + 135,
                                              kStart + 146, kStart + 153}));
}

// On its first call only, the callback moves the virtual clock on by 1000 ms, as a long stall
// inside the callback.
void Stall() {
  Record();
  if (fired.size() == 1) headless::Advance(1000);
}

// At 1101 the slot is 1000 ms past its LastTick of 101 but fires once, not ten times to catch up;
// LastTick becomes 1101, so the next fire is at 1202.
TEST_F(MainLoopTest, FiresOnceAfterAStallAndCountsOnFromThatPass) {
  SetSlot(0, 100, Stall);
  RunUntil(kStart + 1250);
  // The stalled pass read the clock before the stall: its LastTick is kStart + 101.
  EXPECT_EQ(fired, (std::vector<int64_t>{kStart + 101, kStart + 1101, kStart + 1202}));
}

// A zero or negative interval, or an interval with no callback, leaves the slot idle for the whole
// run.
TEST_F(MainLoopTest, IdleSlotsNeverFire) {
  SetSlot(1, 0, Record);
  SetSlot(2, -5, Record);
  SetSlotInterval(3, 100);  // no callback
  RunUntil(kStart + 1000);
  EXPECT_TRUE(fired.empty());
}

// Each callback writes its own index at the next free entry, so order holds the sequence in which
// they ran.
int64_t order[3];
int orderCount = 0;
void First() { order[orderCount++] = 0; }
void Second() { order[orderCount++] = 1; }
void Third() { order[orderCount++] = 2; }

// The slots are set in descending order, so ascending firing comes from the loop's walk by index,
// not from the order of SetSlot.
TEST_F(MainLoopTest, SlotsDueInOnePassFireInAscendingOrderWithOneReading) {
  orderCount = 0;
  SetSlot(2, 100, Third);
  SetSlot(0, 100, First);
  SetSlot(1, 100, Second);
  headless::CloseAt(kStart + 101);  // pumped in the pass that fires them: they still fire
  MainLoop();
  ASSERT_EQ(orderCount, 3);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 2);
  // Every slot gets the same LastTick, the one clock reading of the pass that fired them.
  for (const TimerSlot& s : SlotTable) EXPECT_EQ(s.LastTick, kStart + 101);
}

// The callback sets its own slot's interval to zero while the loop is still handling that slot.
void StopMyself() {
  Record();
  SetSlotInterval(0, 0);
}

// The loop stores the firing tick after the callback without restoring the interval, so the slot
// stays idle after one fire.
TEST_F(MainLoopTest, ACallbackThatStopsItsSlotKeepsIntervalZeroWithTheFiringTick) {
  SetSlot(0, 100, StopMyself);
  RunUntil(kStart + 1000);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(SlotTable[0].Interval, 0);
  EXPECT_EQ(SlotTable[0].LastTick, kStart + 101);
}

// Each call throws, so each of the three fires before the close at 350 must be caught by the loop
// and shown as one message box.
void Throw() {
  Record();
  throw plat::Error("boom");
}

TEST_F(MainLoopTest, AnErrorInACallbackIsShownAndTheLoopGoesOn) {
  SetSlot(0, 100, Throw);
  RunUntil(kStart + 350);
  EXPECT_EQ(fired.size(), 3u);
  ASSERT_EQ(headless::Boxes().size(), 3u);
  EXPECT_EQ(headless::Boxes()[0].text, "boom");
}

// Fires at every multiple of 101 up to 9999, which is 99 fires; the bounds on passes and waits
// allow a few extra passes but rule out busy polling.
TEST_F(MainLoopTest, WaitsInsteadOfSpinning) {
  SetSlot(0, 100, Record);
  RunUntil(kStart + 10'000);
  EXPECT_EQ(fired.size(), 99u);
  // One pass a period: it fires the slot and then waits.
  EXPECT_LE(LoopPasses, 105);
  EXPECT_LE(headless::WaitCount(), 105);
}

// The starts lie 150 ms below 2^31 and 2^32, so the fires at 101, 202 and 303 cross each limit;
// SetUp runs again for each start to reset the clock, the table and the recorded times.
TEST_F(MainLoopTest, RunsAcrossThe32BitClockLimits) {
  for (int64_t start : {(int64_t{1} << 31) - 150, (int64_t{1} << 32) - 150}) {
    SetUp();
    headless::SetNow(start);
    SetSlot(0, 100, Record);
    headless::CloseAt(start + 350);
    MainLoop();
    EXPECT_EQ(fired, (std::vector<int64_t>{start + 101, start + 202, start + 303})) << start;
  }
}

// SetSlot(3) grows the table to four entries, and slots 0 to 2 are left idle with no callback.
TEST(SlotTable, GrowsToTheSlotSetAndClearingKeepsSizeAndTicks) {
  headless::Reset(kStart);
  MyTimeInit();
  SetSlot(3, 100, Record);
  ASSERT_EQ(SlotTable.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SlotTable[i].Interval, 0);
    EXPECT_EQ(SlotTable[i].Callback, nullptr);
  }
  SetSlot(5, 50, Record);
  headless::Advance(7);
  // SetSlotInterval stamps LastTick with the current tick, here kStart + 7, and leaves the
  // callback alone.
  SetSlotInterval(5, 60);
  EXPECT_EQ(SlotTable.size(), 6u);
  EXPECT_EQ(SlotTable[5].LastTick, kStart + 7);
  EXPECT_EQ(SlotTable[5].Callback, &Record);  // the interval alone changes
  // Clearing idles every slot but keeps the table size and each slot's LastTick.
  ClearSlots();
  EXPECT_EQ(SlotTable.size(), 6u);
  EXPECT_EQ(SlotTable[5].LastTick, kStart + 7);
  EXPECT_EQ(SlotTable[3].LastTick, kStart);
  for (const TimerSlot& s : SlotTable) {
    EXPECT_EQ(s.Interval, 0);
    EXPECT_EQ(s.Callback, nullptr);
  }
}

// Counts StartLoopMessage deliveries, then passes each message to the base window as usual.
class CountingWindow : public plat::Window {
 public:
  CountingWindow() : plat::Window(400, 312) {}
  void WndProc(plat::Message& m) override {
    if (m.msg == StartLoopMessage) ++starts;
    plat::Window::WndProc(m);
  }
  int starts = 0;
};

TEST(SlotTable, StartLoopMessageIsPostedOncePerRun) {
  headless::Reset(kStart);
  plat::ApplicationInitialize();
  MyTimeInit();
  CountingWindow w;
  // Three requests before any pumping must yield a single delivered StartLoopMessage.
  for (int i = 0; i < 3; ++i) ClearSlotsAndStartLoop(&w);
  plat::ProcessMessages();
  EXPECT_EQ(w.starts, 1);
  EXPECT_TRUE(LoopStarted);
}

// The call at 5000 reports a positive 1; calls within the next second return the running count
// negated, and the call at 6001, 1001 ms after 5000, reports 3.
TEST(CountFrame, ReportsFramesOncePerSecond) {
  headless::Reset(5000);
  MyTimeInit();
  struct Step {
    int64_t at;
    int32_t expected;
  };
  for (const Step& s : {Step{5000, 1}, {5200, -1}, {5700, -2}, {6001, 3}}) {
    headless::SetNow(s.at);
    EXPECT_EQ(CountFrame(), s.expected) << s.at;
  }
}

// With 41 frames counted since 4000, the call at 5000 closes the second and shows 42, this frame
// included; the later calls within a second show no count, clearing the caption at 5600 and
// leaving a caption set in between at 5650.
TEST(CountFrame, ShowFpsPutsTheCountInTheCaption) {
  headless::Reset(5000);
  plat::ApplicationInitialize();
  MyTimeInit();
  TForm1 form;
  FpsFrames = 41;
  FpsBaseTick = 4000;
  form.showFPS();
  EXPECT_EQ(form.Caption(), "42fps");
  headless::SetNow(5600);
  form.showFPS();
  EXPECT_EQ(form.Caption(), "");
  headless::SetNow(5650);
  FpsBaseTick = 5600;
  form.SetCaption("kept");
  form.showFPS();
  EXPECT_EQ(form.Caption(), "kept");
}

}  // namespace
