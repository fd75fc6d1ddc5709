// The file handles of the file layer on a POSIX system (Linux, and the browser's in-memory
// file system): a regular file opened for reading, checked on its handle, and a file made
// new for writing, never through what stands at its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

namespace plat {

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

}  // namespace plat
