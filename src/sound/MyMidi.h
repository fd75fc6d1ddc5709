// MIDI music under the device alias Midi1, looped by polling its mode from slot 0.
#pragma once
#include <cstdint>
#include <string>

extern std::string MidiName;
extern bool MidiLoop;
extern bool MusicOn;  // music was requested and not yet closed (not: it really plays)

void MyMidiInit();
int32_t MciSend(const std::string& command);
void MidiPlay(const std::string& name, bool loop);
void MidiClose();
void MidiPoll();
