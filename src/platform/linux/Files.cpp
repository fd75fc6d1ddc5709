// Files by native name on a POSIX system: names are UTF-8 bytes as they stand.
#include "platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace plat {

bool IsRegularFile(const std::string& nativePath) {
  struct stat st;
  return stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : (errno ? errno : EIO);
}

int RemoveFile(const std::string& nativePath) {
  return std::remove(nativePath.c_str()) == 0 ? 0 : (errno ? errno : EIO);
}

namespace {

// The game's folder under an XDG base folder: the variable's value when it is absolute (a
// relative one is ignored, as the XDG rules say), else its default under $HOME.
std::string XdgFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && *xdg == '/') return std::string(xdg) + "/quorvane";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + underHome + "/quorvane";
  return {};
}

}  // namespace

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string DataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

int MakeFolders(const std::string& nativePath) {
  if (nativePath.empty()) return ENOENT;
  for (size_t slash = nativePath.find('/', 1);; slash = nativePath.find('/', slash + 1)) {
    const std::string part = nativePath.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  if (stat(nativePath.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string ProgramFolder() {
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < path.size()) {
      const std::string program(path.data(), n);
      const size_t slash = program.rfind('/');
      return slash == std::string::npos || slash == 0 ? std::string() : program.substr(0, slash);
    }
    path.resize(path.size() * 2);
  }
}

bool IsFolder(const std::string& nativePath) {
  struct stat st;
  return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int ChangeFolder(const std::string& nativePath) {
  return chdir(nativePath.c_str()) == 0 ? 0 : (errno ? errno : EIO);
}

}  // namespace plat
