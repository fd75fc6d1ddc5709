/*
 * Reads and writes the player's settings.ini, a file of name=value lines in the configuration
 * folder. LoadSettings reads the file with a size limit and has ParseSettings check every line;
 * any failure keeps the defaults and prints a warning on stderr. SaveSettings makes the folder and
 * then writes FormatSettings' text atomically.
 */
#include "platform/PlayerSettings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"
#include "platform/Language.h"

namespace plat {

namespace {

constexpr int kMaxScale = 64;  // far beyond any screen; a larger number is a broken file

// Strips '\r' only at the end of a line, which is where a CRLF file leaves it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool ParseBool(std::string_view v, bool& out) {
  if (v == "1" || v == "true" || v == "yes" || v == "on") return out = true, true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return out = false, true;
  return false;
}

bool ParseScale(std::string_view v, int& out) {
  int n = 0;
  // from_chars accepts no leading '+' or blank, and the end check refuses trailing text, so "3" is
  // read but "3x", "+3" and "0" are refused.
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxScale) return false;
  out = n;
  return true;
}

bool ParseMotion(std::string_view v, Motion& out) {
  if (v == "system") return out = Motion::System, true;
  if (v == "reduced") return out = Motion::Reduced, true;
  if (v == "full") return out = Motion::Full, true;
  return false;
}

// A language the game may have ("en"); empty forgets the choice.
bool ParseLanguage(std::string_view v, std::string& out) {
  // Only the shape is checked here, so a well-formed tag is kept whether or not dat/ has that
  // language.
  if (!v.empty() && !IsLanguageName(v)) return false;
  out = v;
  return true;
}

void Warn(const std::string& what) {
  std::fprintf(stderr, "quorvane: %s\n", what.c_str());
}

}  // namespace

bool ParseSettings(std::string_view text, PlayerSettings& settings, std::string& error) {
  // Lines are parsed into a fresh copy, so settings changes only when every line is good. A name
  // given twice keeps its last value, and names not given keep their defaults.
  PlayerSettings read;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // A last line with no '\n' is still read, and a final '\n' leaves nothing behind, so it adds
    // no empty line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Lines starting with '[' are passed over, so an INI section header does no harm.
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[')
      continue;
    const size_t eq = line.find('=');
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? "" : Trim(line.substr(eq + 1));
    bool ok = eq != std::string_view::npos;
    if (ok && name == "scale")
      ok = ParseScale(value, read.scale);
    else if (ok && name == "fullscreen")
      ok = ParseBool(value, read.fullscreen);
    else if (ok && name == "muted")
      ok = ParseBool(value, read.muted);
    else if (ok && name == "motion")
      ok = ParseMotion(value, read.motion);
    else if (ok && name == "language")
      ok = ParseLanguage(value, read.language);
    else
      ok = false;
    // The quoted line is cut to 40 bytes so that a huge junk line keeps the message short; unknown
    // names and lines without '=' also end up here.
    if (!ok) {
      error = "line " + std::to_string(lineNo) + ": \"" + std::string(line.substr(0, 40)) +
              "\" is not scale=N, fullscreen=0/1, muted=0/1, motion=reduced/full/system or language=xx";
      return false;
    }
  }
  settings = read;
  return true;
}

std::string FormatSettings(const PlayerSettings& s) {
  std::string text = "# Quorvane's window and sound, rewritten when they change in the game\n";
  // A scale of 0 or below is left out, so a later read keeps the default.
  if (s.scale > 0) text += "scale=" + std::to_string(s.scale) + "\n";
  text += std::string("fullscreen=") + (s.fullscreen ? "1" : "0") + "\n";
  text += std::string("muted=") + (s.muted ? "1" : "0") + "\n";
  // Left out while the system decides, so that a later change there is followed.
  if (s.motion != Motion::System)
    text += std::string("motion=") + (s.motion == Motion::Reduced ? "reduced" : "full") + "\n";
  if (!s.language.empty()) text += "language=" + s.language + "\n";
  return text;
}

std::string SettingsPath() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? folder : folder + kPathSeparator + "settings.ini";
}

PlayerSettings LoadSettings() {
  PlayerSettings settings;
  const std::string path = SettingsPath();
  if (path.empty()) {
    Warn("no settings folder (HOME is not set): settings are not remembered");
    return settings;
  }
  // A settings file is a few lines; anything much larger is not one.
  std::string text;
  const int readError = ReadRegularFile(path, 4096, text);
  std::string error;
  // Each failure leaves settings at the defaults, because ParseSettings assigns only on success,
  // and says on stderr why.
  if (readError == ENOENT)
    Warn("no settings yet in " + path + ": the defaults are used");
  else if (readError == EFBIG)
    Warn(path + " is too long for a settings file: ignored, the defaults are used");
  else if (readError)
    Warn("cannot read " + path + " (" +
         (readError == ENODEV ? "not a regular file" : std::strerror(readError)) +
         "): the defaults are used");
  else if (!ParseSettings(text, settings, error))
    Warn(path + " " + error + ": ignored, the defaults are used");
  return settings;
}

void SaveSettings(const PlayerSettings& settings) {
  const std::string path = SettingsPath();
  // With no configuration folder, nothing is written and nothing is said.
  if (path.empty()) return;
  // The folder is made before each write, since it may not exist yet; the first error stops the
  // remaining steps and is reported.
  int error = MakeFolders(ConfigFolder());
  if (!error) error = WriteFileAtomic(path, FormatSettings(settings));
  if (error) Warn("cannot write " + path + " (" + std::strerror(error) + ")");
}

}  // namespace plat
