// The music synthesiser of the SDL back end: FluidSynth driven directly, rendering into
// the mixer's music hook, so that its settings are ours to choose.
#pragma once
#include <cstdint>
#include <string_view>

namespace backend::sdl {

// FluidSynth's output differs by a step now and then with the size of the requests it
// serves, so a play is rendered in blocks of this size wherever it is rendered (the
// recording, a live play, the web page's tunes), whatever the mixer asks for at a time.
constexpr int kRenderBlock = 1024;

// The frames the mixer asks for at a time: 186 ms at 22050 frames a second. The music is
// copied from its recording, so each wake-up of the audio thread costs more than the
// work it does; the one other sound, the chime of a win, may come that late.
constexpr int kMixerPeriod = 4 * kRenderBlock;

// The longest play kept as a recording: three minutes, some 16 MB at 22050 frames a
// second. A game's tune loops within that; a longer one is synthesised live at every play,
// since its recording would cost more memory than the processor time it saves is worth.
constexpr int kMaxRecordedSeconds = 180;

// Starts the synthesiser for output at this rate with the first soundfont found; false
// when there is none or FluidSynth cannot start. A play that ends within
// maxRecordedSeconds (0: none) is rendered once and replayed from the recording.
bool SynthOpen(int rate, int maxRecordedSeconds = kMaxRecordedSeconds);
// Keeps the bytes of a standard MIDI file for the plays to come, with the soundfont cut
// for it; false when they are not one or the soundfont cannot be loaded. The same tune
// loaded again keeps its recording.
bool SynthLoad(std::string_view midiFile);
void SynthPlayFromStart();
// Silent at once: the tune and every sounding note end.
void SynthStop();
void SynthClose();
// On the audio thread: adds nothing, or the tune's next frames, to 16-bit output.
void SynthRender(int16_t* out, int frames, int channels);
// Waits until the tune's recording is whole or given up for live synthesis; for a
// program that takes the output faster than real time (SynthRender waits only briefly).
void SynthAwaitRecording();

}  // namespace backend::sdl
