// Files by native name on Windows: names are UTF-8 in the platform and go to the system's
// wide-character calls as UTF-16, so a folder with a Japanese name works. The system
// takes '/' and '\' alike as separators.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include "backend/Unicode.h"
#include "platform/Files.h"
#include "platform/SystemFiles.h"
#include "platform/windows/System.h"  // after the platform's headers: it defines macros


namespace plat {

namespace {

using backend::Narrow;
using backend::Wide;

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

RegularFileReader::~RegularFileReader() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The opened handle is looked at: only a file on disk that is not a folder is kept, never a
// console, a pipe or another device ("dat\\CON" names one). A folder does not open at all
// without backup rights, so a refused open is looked at by name once more.
int RegularFileReader::Open(const std::string& nativePath) {
  const std::wstring wide = Wide(nativePath);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return ENODEV;
    return ErrnoOf(error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    return ENODEV;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  return 0;
}

int RegularFileReader::Read(char* buffer, size_t n, size_t& got) {
  DWORD read = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &read, nullptr))
    return ErrnoOf(GetLastError());
  got = read;
  return 0;
}

// CREATE_NEW fails on anything at the name, a link included, so nothing is followed.
int WriteNewFile(const std::string& nativePath, std::string_view bytes) {
  const std::wstring wide = Wide(nativePath);
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  int error = 0;
  for (size_t done = 0; done < bytes.size() && !error;) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(h, bytes.data() + done, want, &written, nullptr))
      error = ErrnoOf(GetLastError());
    else if (written == 0)
      error = EIO;
    done += written;
  }
  if (!CloseHandle(h) && !error) error = ErrnoOf(GetLastError());
  if (error) DeleteFileW(wide.c_str());
  return error;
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
