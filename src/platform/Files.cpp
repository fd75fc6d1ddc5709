#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/SystemFiles.h"
#include "platform/Language.h"
#include "platform/Text.h"

namespace plat {

std::string NativePath(const std::string& sjisPath) {
  std::string mapped;
  mapped.reserve(sjisPath.size());
  for (size_t i = 0; i < sjisPath.size();) {
    const size_t n = std::min(CharBytes(sjisPath[i]), sjisPath.size() - i);
    if (n == 1 && sjisPath[i] == '\\')
      mapped += '/';
    else
      mapped.append(sjisPath, i, n);
    i += n;
  }
  return InLanguageFolder(ToUtf8(mapped));
}

bool FileExists(const std::string& sjisPath) { return IsRegularFile(NativePath(sjisPath)); }

int ReadRegularFile(const std::string& nativePath, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  RegularFileReader file;
  if (int error = file.Open(nativePath)) return error;
  // Whole blocks are asked for (some files of /proc take no other reads) until the bytes
  // pass the bound or the file ends: the size the file claims is never trusted.
  char block[65536];
  for (;;) {
    size_t got = 0;
    if (int error = file.Read(block, sizeof block, got)) return error;
    if (got == 0) return 0;
    bytes.append(block, got);
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes);
      return EFBIG;
    }
  }
}

bool EnterGameFolder() {
  if (IsFolder("dat")) return true;
  const std::string program = ProgramFolder();
  if (program.empty()) return false;
  for (const std::string& folder : {program, program + "/" QV_DATA_FROM_PROGRAM})
    if (IsFolder(folder + "/dat")) return ChangeFolder(folder) == 0;
  return false;
}

std::string ReadErrorMessage(int code, size_t maxBytes) {
  if (code == ENODEV) return "not a regular file";
  if (code == EFBIG) return "larger than " + std::to_string(maxBytes) + " bytes";
  return std::strerror(code);
}

namespace {

// "flag.txt" -> "flag.txt.3f09c2aa71d4e615.tmp": in the same folder, so the rename that
// follows never crosses file systems, and not to be guessed in advance.
std::string TemporaryNameBeside(const std::string& nativePath, std::random_device& random) {
  char suffix[24];
  const uint64_t bits = (uint64_t{random()} << 32) ^ random();
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(bits));
  return nativePath + suffix;
}

}  // namespace

int WriteFileAtomic(const std::string& nativePath, std::string_view bytes) {
  std::random_device random;
  int error = EEXIST;
  // A name that is taken is passed over; a few collisions in a row mean something is
  // filling the folder on purpose.
  for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
    const std::string temp = TemporaryNameBeside(nativePath, random);
    error = WriteNewFile(temp, bytes);
    if (error) continue;
    error = RenameFile(temp, nativePath);
    if (error) RemoveFile(temp);
    if (error == EEXIST) error = EIO;  // the rename's, not the name's: do not try again
  }
  return error;
}

}  // namespace plat
