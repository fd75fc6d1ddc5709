// The state of play: power, drain, speaker and GameState; starting, winning and losing a
// game; and the spectator unlock file.
#pragma once
#include <cstdint>
#include <string>

enum GameStateValue : int32_t {
  Playing = 0,
  Won = 1,
  Watching = 2,
  Paused = 3,
  Halted = 5,
};

extern int32_t Power;
extern int32_t DrainRate;
extern int32_t Speaker;    // 0 the runner, 1 the tortoise
extern int32_t GameState;  // a GameStateValue
extern const int32_t FireBoost[2];

// The 56 Shift-JIS bytes of the note in flag.txt.
extern const std::string UnlockNote;
extern const char* const FlagFileName;  // "flag.txt"
// A win writes the note, except in an author's spectator run, which must not unlock the
// game for its players.
extern bool WriteNoteOnWin;

void UnitCoreInit();
void ResetValues();
void StartGame();
void WinGame();
void DrainTick();
void Fire();

void WriteFlagFile();
bool CheckFlagFile();
