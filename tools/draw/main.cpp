// quorvane-draw: draws the game's pictures from their descriptions in assets/art.
//
//   quorvane-draw ARTDIR OUTDIR          the two sprites and the two gauge labels as BMPs
//   quorvane-draw icon ICON.art HEADER   the window icon as a C++ header
//   quorvane-draw render FILE.art OUT.bmp   one description, for previews
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ArtFile.h"
#include "Icon.h"
#include "Raster.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-draw ARTDIR OUTDIR\n"
               "       quorvane-draw icon ICON.art HEADER.h\n"
               "       quorvane-draw render FILE.art OUT.bmp\n");
  return 2;
}

void Require(bool ok, const std::string& message) {
  if (!ok) throw draw::ArtError(message);
}

// The game's four pictures. Everything is drawn and checked before anything is written,
// so a broken description leaves the output folder as it was.
void DrawAll(const std::string& artDir, const std::string& outDir) {
  struct Picture {
    const char* name;
    draw::Art art;
  };
  std::vector<Picture> pics;
  for (const char* name : {"kestrun", "tortoise", "iisugi", "tinmoku"})
    pics.push_back({name, draw::LoadArt(artDir + "/" + name + ".art")});
  const draw::Image& runner = pics[0].art.image;
  for (int i = 0; i < 2; ++i) {
    const std::string file = artDir + "/" + pics[i].name + ".art";
    Require(pics[i].art.key.has_value(), file + ": a sprite needs a key colour (key=)");
    // The scene draws a 316x236 window of the sprite from offsets 0..4.
    Require(pics[i].art.image.Width() >= 320 && pics[i].art.image.Height() >= 240,
            file + ": a sprite must be at least 320x240");
    Require(pics[i].art.image.Width() == runner.Width() &&
                pics[i].art.image.Height() == runner.Height(),
            file + ": both sprites must have the same size");
  }
  for (int i = 2; i < 4; ++i)
    Require(pics[i].art.image.Width() == 64 && pics[i].art.image.Height() == 18,
            artDir + "/" + pics[i].name + ".art: a gauge label must be 64x18");
  for (const Picture& p : pics)
    draw::WriteFile(outDir + "/" + p.name + ".bmp", draw::EncodeBmp(p.art.image));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "icon") {
      draw::Art art = draw::LoadArt(args[1]);
      std::string text = draw::IconHeader(art, args[1]);
      draw::WriteFile(args[2], std::vector<uint8_t>(text.begin(), text.end()));
    } else if (args.size() == 3 && args[0] == "render") {
      draw::WriteFile(args[2], draw::EncodeBmp(draw::LoadArt(args[1]).image));
    } else if (args.size() == 2 && args[0] != "icon" && args[0] != "render") {
      DrawAll(args[0], args[1]);
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane-draw: %s\n", e.what());
    return 1;
  }
  return 0;
}
