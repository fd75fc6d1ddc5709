// Files named as the game names them ("dat\story.txt": Shift-JIS, relative to the working
// directory), and the few file operations the platform does by a native name (UTF-8).
// Opening, renaming and removing by name differ per system; everything else is shared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// "dat\表紙.txt" -> "dat/表紙.txt" in UTF-8. A backslash is a separator only where it is a
// character of its own: the second byte of a double-byte character (表 is 0x95 0x5C)
// stays part of that character. A file of dat/ comes from the current language's folder
// when it has one (dat/en/story.txt for "dat\story.txt"; see Language.h).
std::string NativePath(const std::string& sjisPath);

// True when a regular file exists at the game's path; a folder of that name does not count.
bool FileExists(const std::string& sjisPath);

// By native name: a regular file stands there (a link to one counts). Only a check: a
// reader still looks at the file it opens (ReadRegularFile).
bool IsRegularFile(const std::string& nativePath);

// Reads a file whole, but only a regular file, and never more than maxBytes: a FIFO, a
// device or a folder is refused without waiting on it (the check is made on the opened
// handle, not on the name), and a file that goes on past the bound (a link to /dev/zero,
// a file of /proc that claims no size) is read no further. Returns 0; ENOENT when nothing
// is there; ENODEV when it is not a regular file; EFBIG when it holds more than maxBytes;
// or another errno-style code. On an error `bytes` holds what was read before it.
int ReadRegularFile(const std::string& nativePath, size_t maxBytes, std::string& bytes);
// For a tool's message: "not a regular file", "larger than N bytes" (maxBytes), or the
// system's text for the code.
std::string ReadErrorMessage(int code, size_t maxBytes);
// A source file of a tool (a story in UTF-8, a tune's notes, a picture's drawing) is read
// no further than this.
constexpr size_t kMaxSourceBytes = size_t{16} << 20;

// By native name; 0 or an errno-style code.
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

// Writes bytes to a temporary file made fresh beside nativePath (a random name, created
// exclusively, so nothing that already stands there, a link least of all, is followed or
// reused) and renames it over nativePath once it is whole: a reader finds the old file or
// the new one, never a part. On failure the temporary file is removed and every other file
// is as it was. Returns 0 or an errno-style code.
int WriteFileAtomic(const std::string& nativePath, std::string_view bytes);

}  // namespace plat
