// MyCg, the game's own pixel helpers: direct access to 24-bit bitmaps through a table of
// row pointers (APT), which the scene drawing of UnitBmp reads and writes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

// APT: one pointer per row, entry 0 the top row.
using APT = std::vector<uint8_t*>;

void CollectRows(plat::Bitmap& bitmap, APT& table);
void SetupBitmap(plat::Bitmap& bitmap, APT& table, int width, int height);
bool SameColour(const uint8_t* a, const uint8_t* b);
