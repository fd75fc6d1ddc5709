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

// The folder that keeps the player's settings, by native name, without a trailing
// separator ($XDG_CONFIG_HOME/quorvane, ~/.config/quorvane; %APPDATA%\quorvane on Windows).
// Empty when the system names none. The folder may not exist yet.
std::string ConfigFolder();
// The folder that keeps what the game writes for the player when its own folder cannot
// be written ($XDG_DATA_HOME/quorvane, ~/.local/share/quorvane; %APPDATA%\quorvane on
// Windows). Empty when the system names none. The folder may not exist yet.
std::string DataFolder();
// Makes the folder and its parents; 0 or an errno-style code.
int MakeFolders(const std::string& nativePath);

// The folder that holds the running program, without a trailing separator; empty when
// the system cannot say.
std::string ProgramFolder();
bool IsFolder(const std::string& nativePath);
int ChangeFolder(const std::string& nativePath);  // 0 or an errno-style code

// Makes the game's folder (the one that holds dat/) the working directory, so that the
// game's relative names work wherever the program was started: the working directory
// when it holds dat/ (a source checkout, a story being written), else the program's own
// folder (a portable copy), else the installed layout's data folder, found from the
// program's folder (/usr/games -> /usr/share/games/quorvane). False when none holds dat/:
// the working directory is left as it is, and the game names the file it misses.
bool EnterGameFolder();

// Writes bytes to nativePath + ".tmp" and renames that over nativePath once it is whole,
// so a reader finds the old file or the new one, never a part; on failure the temporary
// file is removed and the old file is untouched. Returns 0 or an errno-style code.
int WriteFileAtomic(const std::string& nativePath, std::string_view bytes);

}  // namespace plat
