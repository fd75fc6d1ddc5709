#include "sched/MySaying.h"

#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "sched/MyTime.h"

std::string SayingText;
plat::Button* SayingControl = nullptr;

void MySayingInit() {
  SayingText.clear();
  SayingControl = nullptr;
}

// Types one character of SayingText onto the caption of SayingControl per firing; a lead
// byte takes its trail byte with it.
void SayingTick() {
  if (SayingText.empty()) {
    SetSlotInterval(SayingSlot, 0);
    return;
  }
  const size_t n = plat::CharBytes(SayingText[0]);
  const std::string piece = SayingText.substr(0, n);
  if (SayingControl) SayingControl->SetCaption(SayingControl->Caption() + piece);
  SayingText.erase(0, n);
}
