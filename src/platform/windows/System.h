// The system's headers, as every Windows part of the platform takes them: without the
// min and max macros and the rarely used parts. Include after the platform's own
// headers: <windows.h> turns names such as TextOut and MessageBox into macros.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
