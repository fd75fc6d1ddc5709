// Files by native name on a POSIX system: names are UTF-8 bytes as they stand.
#include "platform/Files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace plat {

std::FILE* OpenFile(const std::string& nativePath, const char* mode) {
  return std::fopen(nativePath.c_str(), mode);
}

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

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/quorvane";  // relative: ignored
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/quorvane";
  return {};
}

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

}  // namespace plat
