// What the tests take from POSIX and mingw-w64's C library lacks, for the Windows build of
// the tests only (given to every test source with -include).
#pragma once
#include <direct.h>
#include <process.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Replaces the trailing XXXXXX with letters and digits until a new folder can be made.
inline char* mkdtemp(char* pattern) {
  const size_t n = std::strlen(pattern);
  if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static unsigned counter = 0;
  constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned v = static_cast<unsigned>(_getpid()) * 2654435761u + ++counter * 40503u;
    for (size_t i = n - 6; i < n; ++i, v /= 36) pattern[i] = kDigits[v % 36];
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}
