// Files by native name in the browser: the program's in-memory file system, which the page
// fills from dat/ before the game starts. A file the game writes is whole once it is
// renamed into place (WriteFileAtomic); then the page keeps it in the browser's storage as
// one item, so it is never stored half written and comes back after a reload.
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Files.h"

namespace plat {

namespace {

EM_JS(void, JsPersist, (const char* path), { Module.qv.persist(UTF8ToString(path)); });

EM_JS(int, JsMakeFolders, (const char* path), {
  try {
    FS.mkdirTree(UTF8ToString(path));
    return 0;
  } catch (e) {
    return e.errno || 5;  // 5: EIO
  }
});

}  // namespace

std::FILE* OpenFile(const std::string& nativePath, const char* mode) {
  return std::fopen(nativePath.c_str(), mode);
}

bool IsRegularFile(const std::string& nativePath) {
  struct stat st;
  return stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RenameFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno ? errno : EIO;
  JsPersist(to.c_str());
  return 0;
}

int RemoveFile(const std::string& nativePath) {
  if (std::remove(nativePath.c_str()) != 0) return errno ? errno : EIO;
  JsPersist(nativePath.c_str());
  return 0;
}

// Absolute, as the page restores stored files by their full names.
std::string ConfigFolder() { return "/settings/quorvane"; }

int MakeFolders(const std::string& nativePath) {
  if (nativePath.empty()) return ENOENT;
  if (int error = JsMakeFolders(nativePath.c_str())) return error;
  return IsRegularFile(nativePath) ? ENOTDIR : 0;
}

}  // namespace plat
