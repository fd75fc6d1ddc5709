#include "gfx/MyCg.h"

// A Bitmap is always 24 bits a pixel, so the rows are taken as they are.
void CollectRows(plat::Bitmap& bitmap, APT& table) {
  const int h = bitmap.Height();
  table.assign(static_cast<size_t>(h > 0 ? h : 0), nullptr);
  for (int y = 0; y < h; ++y) table[static_cast<size_t>(y)] = bitmap.ScanLine(y);
}

void SetupBitmap(plat::Bitmap& bitmap, APT& table, int width, int height) {
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  CollectRows(bitmap, table);
}

bool SameColour(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}
