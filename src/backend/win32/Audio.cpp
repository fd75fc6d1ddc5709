// Audio of the win32 back end, through the system's multimedia library.
//
// Provides: one wave sound at a time through PlaySoundW from memory (the bytes the platform
// checked), once or looping; one MIDI tune through the MCI sequencer (open ... type
// sequencer, seek to start and play, close), so the system's own MIDI synthesiser plays
// it. The sequencer can only play a file, so it plays a private copy of the checked bytes:
// a file made fresh in the user's temporary folder (created exclusively, so nothing that
// stands there already, a link least of all, is reused), removed at the close. Muting sets
// the process's wave and MIDI output volume to nothing.
// Leaves out: any idea of when a tune ends (the platform knows the tune's length).
// Without a wave or MIDI output device the game runs silent: every call returns, and the
// results say the sound played, as if the device were muted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/win32/Win32.h"


namespace {

constexpr wchar_t kAlias[] = L"quorvane_music";

struct State {
  std::vector<char> wave;  // the sound playing: PlaySound reads it while it plays
  bool musicOpen = false;
  std::wstring musicCopy;  // the private copy the sequencer plays; empty: none
  bool muted = false;
};

State& S() {
  static State s;
  return s;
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

// Writes bytes to a file made fresh under a random name in the user's temporary folder
// (CREATE_NEW fails on anything at the name, a link included, so nothing is followed; a
// taken name is tried again with another). Returns the file's name, or empty on failure.
std::wstring WritePrivateCopy(const std::string& bytes) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    wchar_t name[32];
    std::swprintf(name, 32, L"quorvane-%08x%08x.mid", random(), random());
    const std::wstring path = std::wstring(folder) + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return {};
    }
    DWORD written = 0;
    const bool whole = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                 nullptr) && written == bytes.size();
    if (CloseHandle(h) && whole) return path;
    DeleteFileW(path.c_str());
    return {};
  }
  return {};
}

void RemovePrivateCopy() {
  if (S().musicCopy.empty()) return;
  DeleteFileW(S().musicCopy.c_str());
  S().musicCopy.clear();
}

}  // namespace

namespace backend {

bool WavePlay(const SoundFile& sound, bool loop) {
  StopWave();  // a new request ends the sound playing, whether or not the new one plays
  if (waveOutGetNumDevs() == 0) return true;
  State& s = S();
  s.wave.assign(sound.bytes.begin(), sound.bytes.end());
  if (!LooksLikeWave(s.wave)) {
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

bool MusicOpen(const SoundFile& tune) {
  MusicClose();
  if (midiOutGetNumDevs() == 0) return true;
  State& s = S();
  s.musicCopy = WritePrivateCopy(tune.bytes);
  if (s.musicCopy.empty()) {
    std::fprintf(stderr, "%s: no private copy for the sequencer could be written\n",
                 tune.name.c_str());
    return false;
  }
  // At an exit without a close, the sequencer lets go of the copy and the copy goes.
  static const bool closedAtExit = (std::atexit([] { MusicClose(); }), true);
  (void)closedAtExit;
  // MCI takes the name inside its own command string, quoted.
  const MCIERROR error =
      Mci(L"open \"" + s.musicCopy + L"\" type sequencer alias " + std::wstring(kAlias));
  if (error != 0) {
    wchar_t text[256] = L"";
    mciGetErrorStringW(error, text, 256);
    std::fprintf(stderr, "MCI cannot open %s: %ls\n", tune.name.c_str(), text);
    RemovePrivateCopy();
    return false;
  }
  s.musicOpen = true;
  ApplyVolume();
  return true;
}

// Seeking stops the tune first, so it starts over from its first tick.
void MusicPlayFromStart() {
  if (!S().musicOpen) return;
  Mci(L"seek " + std::wstring(kAlias) + L" to start");
  Mci(L"play " + std::wstring(kAlias));
}

// The sequencer lets go of its file at the close; only then can the copy be removed.
void MusicClose() {
  if (S().musicOpen) Mci(L"close " + std::wstring(kAlias));
  S().musicOpen = false;
  RemovePrivateCopy();
}

void SetMuted(bool muted) {
  S().muted = muted;
  ApplyVolume();
}

}  // namespace backend
