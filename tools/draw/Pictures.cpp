/*
 * Loads all four descriptions first, then checks the sprite and label sizes, and writes the
 * bitmaps only after every check passes. A bad description or a wrong size therefore stops the run
 * before any file is written.
 */
#include "Pictures.h"

#include <vector>

#include "ArtFile.h"

namespace draw {

void DrawGamePictures(const std::string& artDir, const std::string& outDir) {
  struct Picture {
    std::string name, file;
    Art art;
  };
  std::vector<Picture> pics;
  // The order matters: indices 0 and 1 are the sprites, and 2 and 3 are the gauge labels.
  for (const char* name : {"kestrun", "tortoise", "iisugi", "tinmoku"}) {
    std::string file = artDir + "/" + name + ".art";
    pics.push_back({name, file, LoadArt(file)});
  }
  auto require = [](bool ok, const std::string& message) {
    if (!ok) throw ArtError(message);
  };
  // The first sprite sets the size that the second must match.
  const Image& runner = pics[0].art.image;
  for (int i = 0; i < 2; ++i) {
    const Picture& p = pics[i];
    require(p.art.key.has_value(), p.file + ": a sprite needs a key colour (key=)");
    require(p.art.image.Width() >= 320 && p.art.image.Height() >= 240,
            p.file + ": a sprite must be at least 320x240");
    require(p.art.image.Width() == runner.Width() && p.art.image.Height() == runner.Height(),
            p.file + ": both sprites must have the same size");
  }
  for (int i = 2; i < 4; ++i)
    require(pics[i].art.image.Width() == 64 && pics[i].art.image.Height() == 18,
            pics[i].file + ": a gauge label must be 64x18");
  for (const Picture& p : pics) WriteFile(outDir + "/" + p.name + ".bmp", EncodeBmp(p.art.image));
}

}  // namespace draw
