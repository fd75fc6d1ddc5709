// Audio of the win32 back end, through the system's multimedia library.
//
// Provides: one wave sound at a time through PlaySoundW from memory, once or looping; one
// MIDI tune through the MCI sequencer (open ... type sequencer, seek to start and play,
// close), so the system's own MIDI synthesiser plays it. Muting sets the process's wave
// and MIDI output volume to nothing.
// Leaves out: any idea of when a tune ends (the platform knows the tune's length).
// Without a wave or MIDI output device the game runs silent: every call returns, and the
// results say whether the file exists, as if the device were muted.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/Unicode.h"
#include "backend/win32/Win32.h"


namespace {

constexpr wchar_t kAlias[] = L"quorvane_music";
constexpr size_t kMaxWaveBytes = 64u << 20;

struct State {
  std::vector<char> wave;  // the sound playing: PlaySound reads it while it plays
  bool musicOpen = false;
  bool muted = false;
};

State& S() {
  static State s;
  return s;
}

bool Exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadAll(const std::wstring& path, std::vector<char>& bytes) {
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  bytes.clear();
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= kMaxWaveBytes)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(f) && bytes.size() <= kMaxWaveBytes;
  std::fclose(f);
  return ok;
}

bool LooksLikeWave(const std::vector<char>& bytes) {
  return bytes.size() >= 44 &&
         std::string(bytes.data(), 4) == "RIFF" && std::string(bytes.data() + 8, 4) == "WAVE";
}

MCIERROR Mci(const std::wstring& command) {
  return mciSendStringW(command.c_str(), nullptr, 0, nullptr);
}

void StopWave() {
  PlaySoundW(nullptr, nullptr, 0);  // returns once the sound has stopped reading its bytes
  S().wave.clear();
}

void ApplyVolume() {
  const DWORD volume = S().muted ? 0 : 0xFFFFFFFF;
  waveOutSetVolume(nullptr, volume);
  for (UINT id = 0; id < midiOutGetNumDevs(); ++id)
    midiOutSetVolume(reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(id)), volume);
}

}  // namespace

namespace backend {

bool WavePlay(const std::string& path, bool loop) {
  StopWave();  // a new request ends the sound playing, whether or not the new one plays
  const std::wstring wide = Wide(path);
  if (waveOutGetNumDevs() == 0) return Exists(wide);
  State& s = S();
  if (!ReadAll(wide, s.wave) || !LooksLikeWave(s.wave)) {
    s.wave.clear();
    return false;
  }
  const DWORD flags = SND_MEMORY | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0);
  if (!PlaySoundW(reinterpret_cast<LPCWSTR>(s.wave.data()), nullptr, flags)) {
    s.wave.clear();
    return false;
  }
  return true;
}

void WaveStop() { StopWave(); }

bool MusicOpen(const std::string& path) {
  MusicClose();
  // MCI takes the name inside its own command string: in the system's own spelling.
  std::wstring wide = Wide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (midiOutGetNumDevs() == 0) return Exists(wide);
  const MCIERROR error =
      Mci(L"open \"" + wide + L"\" type sequencer alias " + std::wstring(kAlias));
  if (error != 0) {
    wchar_t text[256] = L"";
    mciGetErrorStringW(error, text, 256);
    std::fprintf(stderr, "MCI cannot open %s: %ls\n", path.c_str(), text);
    return false;
  }
  S().musicOpen = true;
  ApplyVolume();
  return true;
}

// Seeking stops the tune first, so it starts over from its first tick.
void MusicPlayFromStart() {
  if (!S().musicOpen) return;
  Mci(L"seek " + std::wstring(kAlias) + L" to start");
  Mci(L"play " + std::wstring(kAlias));
}

void MusicClose() {
  if (!S().musicOpen) return;
  Mci(L"close " + std::wstring(kAlias));
  S().musicOpen = false;
}

void SetMuted(bool muted) {
  S().muted = muted;
  ApplyVolume();
}

}  // namespace backend
