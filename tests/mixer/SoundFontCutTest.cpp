// The soundfont cut to a tune: far smaller than the whole, and the tune rendered through it
// is the very same samples as through the whole soundfont.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MidiBuilder.h"
#include "backend/sdl/SoundFontCut.h"

namespace {

const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// FluidSynth says which missing bank it stood in for; the tests compare the sound.
void Quiet(int, const char*, void*) {}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> Chars(const midi::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The tune's first seconds as the game's synthesiser renders them, with the soundfont
// loaded whole or cut for the tune.
std::vector<float> Render(const std::vector<char>& tune, bool cut, int seconds) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 22050);
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.polyphony", 32);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (cut) backend::sdl::AddMemoryLoader(synth);
  const int font = cut ? backend::sdl::LoadSoundFontFor(synth, kSoundFont, tune)
                       : fluid_synth_sfload(synth, kSoundFont.c_str(), 1);
  EXPECT_NE(font, FLUID_FAILED);
  fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
  fluid_player_t* player = new_fluid_player(synth);
  EXPECT_EQ(fluid_player_add_mem(player, tune.data(), tune.size()), FLUID_OK);
  fluid_player_play(player);
  std::vector<float> out(static_cast<size_t>(22050 * seconds / 1024) * 1024 * 2);
  for (size_t done = 0; done < out.size(); done += 2048)
    fluid_synth_write_float(synth, 1024, out.data() + done, 0, 2, out.data() + done, 1, 2);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return out;
}

class SoundFontCut : public ::testing::Test {
 protected:
  void SetUp() override {
    fluid_set_log_function(FLUID_WARN, Quiet, nullptr);
    ASSERT_TRUE(std::filesystem::is_regular_file(kSoundFont)) << "fluid-soundfont-gm is needed";
    whole_ = ReadFile(kSoundFont);
  }
  std::vector<char> whole_;
};

TEST_F(SoundFontCut, TheShippedTuneSoundsTheSameFromAFontFarSmallerThanTheWhole) {
  const std::vector<char> tune = ReadFile(QV_SOURCE_DIR "/dat/flame.mid");
  std::bitset<128> programs;
  ASSERT_TRUE(backend::sdl::TunePrograms(tune, programs));
  std::vector<char> cut;
  ASSERT_TRUE(backend::sdl::CutSoundFont(whole_, programs, cut));
  EXPECT_LT(cut.size(), whole_.size() / 4);
  const std::vector<float> wholeOut = Render(tune, false, 20);
  EXPECT_EQ(Render(tune, true, 20), wholeOut);
  float peak = 0;
  for (float v : wholeOut) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.1f);  // the comparison is of music, not of silence
}

// Programs changed in running status, after a bank select, on the drum channel and on a
// channel left at program 0: every one of them sounds as from the whole font.
TEST_F(SoundFontCut, ProgramsInEveryFormAndBankSoundTheSame) {
  midi::Track t;
  t.Tempo(0, 500000)
      .Event(0, {0xC1, 40})        // violin on channel 1
      .Event(0, {42})              // running status: cello
      .Event(0, {0xB2, 0x00, 8})   // channel 2: bank 8, which the font may not have
      .Event(0, {0xC2, 81})
      .Event(0, {0xC9, 25})        // a drum kit other than the first
      .Event(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7});  // a system exclusive message between
  for (uint8_t channel : {0, 1, 2, 9})
    t.Event(0, {static_cast<uint8_t>(0x90 | channel), 60, 100})
        .Event(240, {static_cast<uint8_t>(0x80 | channel), 60, 0})
        .Event(0, {static_cast<uint8_t>(0x90 | channel), 38, 110})
        .Event(240, {static_cast<uint8_t>(0x80 | channel), 38, 0});
  t.End(480);
  const std::vector<char> tune = Chars(midi::File(0, 480, {t}));
  std::bitset<128> programs;
  ASSERT_TRUE(backend::sdl::TunePrograms(tune, programs));
  EXPECT_EQ(programs, std::bitset<128>().set(0).set(25).set(40).set(42).set(81));
  EXPECT_EQ(Render(tune, true, 5), Render(tune, false, 5));
}

// A tune that cannot be read through, or a font that is not one, leaves the font whole.
TEST_F(SoundFontCut, WhatCannotBeReadThroughIsNotCut) {
  const std::vector<char> tune = ReadFile(QV_SOURCE_DIR "/dat/flame.mid");
  std::bitset<128> programs;
  const std::vector<std::vector<char>> badTunes = {
      {}, {'M', 'T', 'h', 'd'}, std::vector<char>(tune.begin(), tune.begin() + tune.size() / 2),
      Chars(midi::File(0, 480, {midi::Track{{0x00, 0x40, 0x00}}}))};  // data with no status
  for (const std::vector<char>& bad : badTunes)
    EXPECT_FALSE(backend::sdl::TunePrograms(bad, programs)) << bad.size() << " bytes";

  programs.set(0);
  std::vector<char> cut;
  const std::vector<std::vector<char>> badFonts = {
      {}, std::vector<char>(whole_.begin(), whole_.begin() + 4096),
      std::vector<char>(whole_.begin(), whole_.end() - 100)};  // the tables' end lost
  for (const std::vector<char>& bad : badFonts)
    EXPECT_FALSE(backend::sdl::CutSoundFont(bad, programs, cut)) << bad.size() << " bytes";

  // The whole font then plays the tune.
  const std::vector<char> unreadable(tune.begin(), tune.begin() + tune.size() / 2);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = new_fluid_synth(settings);
  backend::sdl::AddMemoryLoader(synth);
  const int font = backend::sdl::LoadSoundFontFor(synth, kSoundFont, unreadable);
  ASSERT_NE(font, FLUID_FAILED);
  EXPECT_NE(fluid_sfont_get_preset(fluid_synth_get_sfont_by_id(synth, font), 0, 100), nullptr);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
}

}  // namespace
