// The game's four pictures, drawn from their descriptions in one folder.
#pragma once
#include <string>

namespace draw {

// Draws kestrun, tortoise, iisugi and tinmoku (NAME.art in artDir) and writes NAME.bmp
// into outDir. The two sprites need a key colour and one common size of at least 320x240
// (the scene draws a 316x236 window of them shaken by up to 4 pixels); the two gauge
// labels must be 64x18. Everything is drawn and checked before anything is written, so a
// broken description leaves outDir as it was. Throws ArtError naming the file.
void DrawGamePictures(const std::string& artDir, const std::string& outDir);

}  // namespace draw
