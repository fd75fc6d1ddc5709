// The player's own settings, kept between runs in settings.ini in the settings folder:
// the window's scale, fullscreen, mute, motion and the language chosen on the title page.
// The file is plain "name=value" lines; blank lines and lines starting with # or ; are
// skipped.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Motion on screen: as the system asks (its reduced-motion preference), or the player's
// own choice either way.
enum class Motion { System, Reduced, Full };

struct PlayerSettings {
  int scale = 0;  // 0: none remembered, the window opens at the scale that suits the screen
  bool fullscreen = false;
  bool muted = false;
  Motion motion = Motion::System;
  std::string language = {};  // "en", "ja"; empty: none chosen, the system decides
  bool operator==(const PlayerSettings&) const = default;
};

// Reads the text of a settings file. Returns false with a reason naming the line when a
// line is not a known "name=value" with a valid value; settings is then unchanged.
bool ParseSettings(std::string_view text, PlayerSettings& settings, std::string& error);
std::string FormatSettings(const PlayerSettings& settings);

// The settings file by native name (empty when the system names no settings folder).
std::string SettingsPath();
// The remembered settings; a file that is missing, unreadable or malformed gives the
// defaults and one line on stderr.
PlayerSettings LoadSettings();
// Writes the file whole or not at all (the old one stays); a failure is one line on
// stderr, and the game goes on.
void SaveSettings(const PlayerSettings& settings);

}  // namespace plat
