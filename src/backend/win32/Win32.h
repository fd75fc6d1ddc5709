// What the two files of the win32 back end share: the system's headers (without the min
// and max macros and the rarely used parts) and the conversion of the seam's texts.
#pragma once
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

namespace win32 {

// UTF-8 as the seam carries text -> UTF-16 as the system's wide calls take it.
std::wstring WideOf(const std::string& utf8);

}  // namespace win32
