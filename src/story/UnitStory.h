// The story interpreter: walks the script, obeys its commands and hands out the next
// message for the text box to type.
#pragma once
#include <cstdint>
#include <string>

extern std::string PendingMessage;  // the part of the current message still to be typed
extern std::string ShownLine;       // the part already typed
extern int32_t LineRow;             // text box row of the current message, 0..3
extern bool NewPageFlag;            // the next message starts on a cleared text box
extern bool HaltFlag;               // "#Stop" has been reached
extern std::string PendingLabel;    // label of a jump still to be made
// The story has been told to its end after a win or in a spectator run: its last page
// stays, and the window ends the program at the player's click or key.
extern bool StoryOver;

// How many lines one step may read before it takes the story for a loop without a message
// and halts it; a "#FileGoto" load counts as its lines and a thousand more. A real story
// needs a few dozen; the bound is far above that and still takes well under a second.
constexpr int32_t DefaultStepLineLimit = 200000;
extern int32_t StepLineLimit;

void UnitStoryInit();
void InitStory();
void StoryStep();
// Goes on at `label` of the script `file` in dat/ (Shift-JIS names), as "#FileGoto file
// label" does: the script is loaded now and the next step jumps. A script that cannot be
// loaded is reported, the story halts and the program ends (false).
bool GoToFileLabel(const std::string& file, const std::string& label);

// Reads the integer of "#PDown": decimal with an optional sign, or hexadecimal after "$"
// or "0x", within 32 bits signed. Raises plat::Error "'%s' は整数ではありません".
int32_t StrToInt(const std::string& text);
