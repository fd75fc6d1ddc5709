// Linked into every test program: before any test runs, the player's settings folder and
// data folder (where the unlock note may live) point into a fresh temporary folder of the
// program's own, so that a test run directly, under a debugger or on a machine whose player
// has saved settings and won gives the same result as under CTest.
#ifdef _WIN32
#include "../wine/PosixCompat.h"  // mkdtemp
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScopedEnv.h"

namespace {

class PlayerFilesOut {
 public:
  PlayerFilesOut() : owner_(static_cast<int>(getpid())) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "qv-player-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      std::fprintf(stderr, "test: cannot make a folder for the player's files in %s\n",
                   pattern.c_str());
      std::exit(2);
    }
    dir_ = pattern;
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "data");
    // Each system's names for the folders the game reads the player's files from.
    ScopedEnv::Set("XDG_CONFIG_HOME", (dir_ / "config").string().c_str());
    ScopedEnv::Set("XDG_DATA_HOME", (dir_ / "data").string().c_str());
    ScopedEnv::Set("APPDATA", (dir_ / "config").string().c_str());
  }
  // A death test's child that ends with exit() runs this too; only the program that made
  // the folder removes it.
  ~PlayerFilesOut() {
    if (static_cast<int>(getpid()) != owner_) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  int owner_;
};

const PlayerFilesOut playerFilesOut;

}  // namespace
