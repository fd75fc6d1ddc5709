// What the two files of the win32 back end share.
#pragma once
#include <string>

namespace win32 {

// UTF-8 as the seam carries text -> UTF-16 as the system's wide calls take it.
std::wstring WideOf(const std::string& utf8);

}  // namespace win32
