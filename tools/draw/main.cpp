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
#include "Pictures.h"
#include "Raster.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-draw ARTDIR OUTDIR\n"
               "       quorvane-draw icon ICON.art HEADER.h\n"
               "       quorvane-draw render FILE.art OUT.bmp\n");
  return 2;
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
      draw::DrawGamePictures(args[0], args[1]);
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane-draw: %s\n", e.what());
    return 1;
  }
  return 0;
}
