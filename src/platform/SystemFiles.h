// What each system's file code provides to the shared one (Files.cpp), beside the calls
// by native name of Files.h: posix/Files.cpp on Linux and in the browser (whose in-memory
// file system is a POSIX one), windows/Files.cpp on Windows. Internal to the platform; the
// game reads and writes through Files.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// A regular file open for reading. Open refuses what is not one by looking at the opened
// handle, and opens in a way that never waits (a FIFO without a writer, a device).
class RegularFileReader {
 public:
  RegularFileReader() = default;
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;
  ~RegularFileReader();
  // 0, ENOENT, ENODEV (there, but not a regular file) or another errno-style code.
  int Open(const std::string& nativePath);
  // Reads up to n bytes; sets `got` (0 at the end of the file). 0 or an errno-style code.
  int Read(char* buffer, size_t n, size_t& got);

 private:
  intptr_t handle_ = -1;  // a file descriptor, or a system handle
};
// Creates nativePath exclusively (EEXIST when anything stands there, a dangling link too),
// writes the bytes to it and closes it. On a failure after the file was made, removes it.
int WriteNewFile(const std::string& nativePath, std::string_view bytes);

}  // namespace plat
