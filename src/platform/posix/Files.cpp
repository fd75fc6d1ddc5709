// Files by native name on a POSIX system (Linux, and the browser's in-memory file
// system): names are UTF-8 bytes as they stand.
#include "platform/Files.h"
#include "platform/SystemFiles.h"

#include <fcntl.h>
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

RegularFileReader::~RegularFileReader() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

// O_NONBLOCK makes opening a FIFO that has no writer return at once; the opened file is
// then looked at, and only a regular file is kept (and read in the ordinary blocking way).
int RegularFileReader::Open(const std::string& nativePath) {
  const int fd = open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? ENODEV : errno;  // ENXIO: a socket, or a device gone
  struct stat st;
  const int error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENODEV;
  if (error) {
    close(fd);
    return error;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  return 0;
}

int RegularFileReader::Read(char* buffer, size_t n, size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t r = read(static_cast<int>(handle_), buffer, n);
    if (r >= 0) {
      got = static_cast<size_t>(r);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

// O_EXCL with O_CREAT fails on anything at the name, a link to elsewhere included;
// O_NOFOLLOW says so once more.
int WriteNewFile(const std::string& nativePath, std::string_view bytes) {
  const int fd =
      open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  for (size_t done = 0; done < bytes.size() && !error;) {
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w > 0)
      done += static_cast<size_t>(w);
    else if (w < 0 && errno != EINTR)
      error = errno;
    else if (w == 0)
      error = EIO;
  }
  if (close(fd) != 0 && !error) error = errno;
  if (error) unlink(nativePath.c_str());
  return error;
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
