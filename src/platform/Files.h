// Files named as the game names them ("dat\story.txt": Shift-JIS, relative to the working
// directory), and the few file operations the platform does by a native name (UTF-8).
// Opening, renaming and removing by name differ per system; everything else is shared.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// "dat\表紙.txt" -> "dat/表紙.txt" in UTF-8. A backslash is a separator only where it is a
// character of its own: the second byte of a double-byte character (表 is 0x95 0x5C)
// stays part of that character.
std::string NativePath(const std::string& sjisPath);

// True when a regular file exists at the game's path; a folder of that name does not count.
bool FileExists(const std::string& sjisPath);

// By native name. Results as the C library gives them: a FILE or nullptr with errno set,
// 0 or an errno-style code.
std::FILE* OpenFile(const std::string& nativePath, const char* mode);
bool IsRegularFile(const std::string& nativePath);
// The whole file as raw bytes. Returns 0, or an errno-style code; on an error `bytes` holds
// what was read before it.
int ReadWholeFile(const std::string& nativePath, std::string& bytes);
int RenameFile(const std::string& from, const std::string& to);  // replaces `to`
int RemoveFile(const std::string& nativePath);

// The separator of native paths, for joining a folder and a name so that a path shown to
// the player reads as the system writes it.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The folder that keeps the player's settings, by native name, without a trailing
// separator ($XDG_CONFIG_HOME/quorvane, ~/.config/quorvane; %APPDATA%\quorvane on Windows).
// Empty when the system names none. The folder may not exist yet.
std::string ConfigFolder();
// Makes the folder and its parents; 0 or an errno-style code.
int MakeFolders(const std::string& nativePath);

// Writes bytes to nativePath + ".tmp" and renames that over nativePath once it is whole,
// so a reader finds the old file or the new one, never a part; on failure the temporary
// file is removed and the old file is untouched. Returns 0 or an errno-style code.
int WriteFileAtomic(const std::string& nativePath, std::string_view bytes);

}  // namespace plat
