// The music synthesiser of the SDL back end: FluidSynth driven directly, rendering into
// the mixer's music hook, so that its settings are ours to choose.
#pragma once
#include <cstdint>
#include <string_view>

namespace backend::sdl {

// Starts the synthesiser for output at this rate with the first soundfont found; false
// when there is none or FluidSynth cannot start.
bool SynthOpen(int rate);
// Keeps the bytes of a standard MIDI file for the plays to come, with the soundfont cut
// for it; false when they are not one or the soundfont cannot be loaded.
bool SynthLoad(std::string_view midiFile);
void SynthPlayFromStart();
// Silent at once: the tune and every sounding note end.
void SynthStop();
void SynthClose();
// On the audio thread: adds nothing, or the tune's next frames, to 16-bit output.
void SynthRender(int16_t* out, int frames, int channels);

}  // namespace backend::sdl
