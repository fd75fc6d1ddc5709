// Wave sounds and MIDI music, in the shape of the desktop calls the game was written for.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr uint32_t SND_ASYNC = 1;      // return at once; the sound plays on
constexpr uint32_t SND_NODEFAULT = 2;  // a sound that cannot be found plays nothing
constexpr uint32_t SND_LOOP = 8;       // repeat until stopped

// Plays a wave file (a game path, "dat\open.wav"); an empty name stops the sound playing.
// A new request ends the sound that is playing. Returns false when nothing plays.
bool sndPlaySound(const std::string& name, uint32_t flags);

// Carries out one command string of the media control interface for MIDI music:
// "open NAME alias Midi1", "play Midi1 notify", "status Midi1 mode", "play Midi1 from 0",
// "close Midi1". Returns 0 on success and a non-zero error code otherwise; an answer
// (the mode text) is written to answer, at most answerLength - 1 characters and a zero.
uint32_t mciSendString(const std::string& command, char* answer, uint32_t answerLength,
                       void* callbackWindow);

}  // namespace plat
