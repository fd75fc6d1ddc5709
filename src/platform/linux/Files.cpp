// Files by native name on a POSIX system: names are UTF-8 bytes as they stand.
#include "platform/Files.h"

#include <sys/stat.h>

#include <cerrno>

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

}  // namespace plat
