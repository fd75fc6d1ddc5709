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

void UnitStoryInit();
void InitStory();
void StoryStep();
