// The table of timed slots and the main loop that fires them.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace plat { class Window; }

using SlotCallback = void (*)();

struct TimerSlot {
  int32_t Interval = 0;   // ms; 0 or less never fires
  int64_t LastTick = 0;   // clock when last set, or the pass in which it last fired
  SlotCallback Callback = nullptr;
};

constexpr uint32_t StartLoopMessage = 1024 + 10;

// The game's slots, by the callback each one holds; a pass fires the due ones in this order.
constexpr int32_t MidiSlot = 0;       // MidiPoll: finds the tune's end to loop it
constexpr int32_t SayingSlot = 1;     // SayingTick: types a caption one character a firing
constexpr int32_t SceneSlot = 2;      // DrawScene
constexpr int32_t DrainSlot = 3;      // DrainTick: the gauge drains
constexpr int32_t TextSlot = 4;       // TextTick: the story's text box
constexpr int32_t TitleFadeSlot = 5;  // TitleFadeTick
constexpr int32_t ReloadSlot = 6;     // ReloadTick: the authors' loop looks for new scripts

extern std::vector<TimerSlot> SlotTable;
extern bool LoopStarted;
extern int64_t FpsBaseTick;
extern int32_t FpsFrames;
// Passes of MainLoop so far; tests and benchmarks read it to see that the loop waits.
extern int64_t LoopPasses;

void MyTimeInit();  // program-start state: empty table, loop not started
void SetSlotInterval(int32_t slot, int32_t interval);
void SetSlot(int32_t slot, int32_t interval, SlotCallback callback);
void ClearSlots();
void ClearSlotsAndStartLoop(plat::Window* window);
void MainLoop();
int32_t CountFrame();
