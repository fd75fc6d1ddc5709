#include "sound/MyMidi.h"

#include <cstring>
#include <string_view>

#include "platform/Sound.h"

std::string MidiName;
bool MidiLoop = false;
bool MusicOn = false;

void MyMidiInit() {
  MidiName.clear();
  MidiLoop = false;
  MusicOn = false;
}

// No caller looks at the result: a device that failed to open simply stays silent.
int32_t MciSend(const std::string& command) {
  return static_cast<int32_t>(plat::mciSendString(command, nullptr, 0, nullptr));
}

void MidiPlay(const std::string& name, bool loop) {
  MidiClose();
  MidiName = name;
  MidiLoop = loop;
  MciSend("open " + MidiName + " alias Midi1");
  MciSend("play Midi1 notify");
  MusicOn = true;
}

// Closing when nothing is open fails quietly, which is why every play closes first.
void MidiClose() {
  MciSend("close Midi1");
  MusicOn = false;
}

// The device sends no notification, so the end of the tune is found by asking.
void MidiPoll() {
  if (!MusicOn) return;
  char answer[32];
  answer[0] = '\0';
  plat::mciSendString("status Midi1 mode", answer, 31, nullptr);
  const std::string_view mode(answer, strnlen(answer, sizeof answer));
  if (mode != "stopped") return;
  if (MidiLoop)
    MciSend("play Midi1 from 0");
  else
    MidiClose();
}
