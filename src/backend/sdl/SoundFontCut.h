// A General MIDI soundfont cut down to what one tune can sound: only the presets of the
// programs the tune selects (and program 0, which every channel starts on and falls back
// to), their instruments and those instruments' samples. FluidSynth keeps every zone of a
// loaded soundfont with its full table of generators, some 2 KB each, and every sample in
// memory; for the small General MIDI soundfont and a tune of a few voices the cut holds a
// small part of either. The presets kept are whole and every lookup the synthesiser can
// make for the tune finds the same preset as in the whole soundfont, so the tune renders
// to the very same samples.
#pragma once
#include <fluidsynth.h>

#include <bitset>
#include <string>
#include <vector>

namespace backend::sdl {

// The program numbers a standard MIDI file selects on any channel, with 0; false when the
// file cannot be read through to its end.
bool TunePrograms(const std::vector<char>& midi, std::bitset<128>& programs);

// A SoundFont 2 file holding only the presets of the given programs, in every bank, and
// what they use, samples laid out anew; false when the font is not one that can be cut.
bool CutSoundFont(const std::vector<char>& font, const std::bitset<128>& programs,
                  std::vector<char>& cut);

// Lets the synthesiser load soundfonts from memory (LoadSoundFontFor); once per synth.
void AddMemoryLoader(fluid_synth_t* synth);

// Loads the soundfont at path into the synthesiser, cut for the tune when both can be
// read, else whole; FluidSynth's id of the loaded font, or FLUID_FAILED.
int LoadSoundFontFor(fluid_synth_t* synth, const std::string& path, const std::vector<char>& tune);

}  // namespace backend::sdl
