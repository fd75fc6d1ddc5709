// Files by native name on Windows: names are UTF-8 in the platform and go to the system's
// wide-character calls as UTF-16, so a folder with a Japanese name works. The system
// takes '/' and '\' alike as separators.

#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include "platform/Files.h"
#include "platform/windows/System.h"  // after the platform's headers: it defines macros
#include "platform/windows/Wide.h"


namespace plat {

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
  }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// A folder in the way is reported as POSIX reports it, not as a refused access, so that
// a caller can tell it from a folder that cannot be written.
std::FILE* OpenFile(const std::string& nativePath, const char* mode) {
  std::FILE* f = _wfopen(Wide(nativePath).c_str(), Wide(mode).c_str());
  if (!f && errno == EACCES && IsFolder(nativePath)) errno = EISDIR;
  return f;
}

bool IsRegularFile(const std::string& nativePath) {
  const DWORD attributes = GetFileAttributesW(Wide(nativePath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder in the way is reported as POSIX reports it, not as a refused access.
int RenameFile(const std::string& from, const std::string& to) {
  const std::wstring target = Wide(to);
  if (MoveFileExW(Wide(from).c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return EISDIR;
  return ErrnoOf(error);
}

int RemoveFile(const std::string& nativePath) {
  return DeleteFileW(Wide(nativePath).c_str()) ? 0 : ErrnoOf(GetLastError());
}

std::string ConfigFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (!appData || !*appData) return {};
  return Narrow(appData) + "\\quorvane";
}

// Beside the settings: a Windows folder that cannot be written (one under Program Files)
// keeps the unlock note for the player in the same per-user place.
std::string DataFolder() { return ConfigFolder(); }

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : Narrow(path.substr(0, slash));
}

bool IsFolder(const std::string& nativePath) {
  const DWORD attributes = GetFileAttributesW(Wide(nativePath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int ChangeFolder(const std::string& nativePath) {
  return SetCurrentDirectoryW(Wide(nativePath).c_str()) ? 0 : ErrnoOf(GetLastError());
}

// Makes each folder along the path in turn, after its root ("C:\", "\\server\share\").
int MakeFolders(const std::string& nativePath) {
  if (nativePath.empty()) return ENOENT;
  size_t start = 0;
  if (nativePath.size() >= 2 && nativePath[1] == ':') start = 2;
  if (nativePath.size() >= 2 && IsSeparator(nativePath[0]) && IsSeparator(nativePath[1])) {
    // A network name: the server and the share are not folders to make.
    start = 2;
    for (int part = 0; part < 2 && start != std::string::npos; ++part) {
      start = nativePath.find_first_of("/\\", start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return 0;
  }
  while (start < nativePath.size() && IsSeparator(nativePath[start])) ++start;
  for (size_t end = start; end <= nativePath.size(); ++end) {
    if (end < nativePath.size() && !IsSeparator(nativePath[end])) continue;
    if (end > start && !IsSeparator(nativePath[end - 1])) {
      const std::wstring part = Wide(nativePath.substr(0, end));
      if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return ErrnoOf(GetLastError());
    }
  }
  const DWORD attributes = GetFileAttributesW(Wide(nativePath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

}  // namespace plat
