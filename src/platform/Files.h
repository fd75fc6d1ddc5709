// Files named as the game names them ("dat\story.txt"), relative to the working directory.
#pragma once
#include <string>

namespace plat {

// "dat\story.txt" -> "dat/story.txt".
std::string NativePath(const std::string& path);

// True when a regular file exists at path; a folder of that name does not count.
bool FileExists(const std::string& path);

}  // namespace plat
