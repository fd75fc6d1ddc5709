#include "platform/Files.h"

#include <algorithm>
#include <cerrno>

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
  return ToUtf8(mapped);
}

bool FileExists(const std::string& sjisPath) { return IsRegularFile(NativePath(sjisPath)); }

int ReadWholeFile(const std::string& nativePath, std::string& bytes) {
  bytes.clear();
  std::FILE* f = OpenFile(nativePath, "rb");
  if (!f) return errno ? errno : EIO;
  char block[65536];
  int error = 0;
  for (;;) {
    const size_t n = std::fread(block, 1, sizeof block, f);
    bytes.append(block, n);
    if (n < sizeof block) {
      if (std::ferror(f)) error = errno ? errno : EIO;
      break;
    }
  }
  std::fclose(f);
  return error;
}

bool EnterGameFolder() {
  if (IsFolder("dat")) return true;
  const std::string program = ProgramFolder();
  if (program.empty()) return false;
  for (const std::string& folder : {program, program + "/" QV_DATA_FROM_PROGRAM})
    if (IsFolder(folder + "/dat")) return ChangeFolder(folder) == 0;
  return false;
}

int WriteFileAtomic(const std::string& nativePath, std::string_view bytes) {
  const std::string temp = nativePath + ".tmp";
  std::FILE* f = OpenFile(temp, "wb");
  if (!f) return errno ? errno : EIO;
  int error = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error = errno ? errno : EIO;
  if (std::fflush(f) != 0 && !error) error = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
  if (!error) error = RenameFile(temp, nativePath);
  if (error) RemoveFile(temp);
  return error;
}

}  // namespace plat
