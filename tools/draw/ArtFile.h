// Picture descriptions: a text file of drawing commands, one a line, read into an image.
//
//   # a comment (a line whose first non-blank character is #)
//   image 320 240 key=#ff00ff        size, and a key colour (transparent to the game)
//   image 64 18 background=#000000   ... or a plain background colour
//   colour skin #e8a878              a name for a colour
//   style stroke=ink stroke-width=3  default outline for the shapes that follow
//   at 160 120 scale=1.5 flip        place what follows: x' = 160 + 1.5 * -x, y' = 120 + 1.5 * y
//   poly 10,10 40,10 25,30 fill=skin [stroke=C|none] [stroke-width=N] [smooth]
//   ellipse CX CY RX RY [angle=DEG] fill=...   circle CX CY R fill=...
//   rect X Y W H [radius=R] fill=...
//   line 10,10 30,20 50,10 width=6 fill=C [smooth]   a thick polyline, round ends
//   text "言い過ぎ" size=16 fill=#ffffff [bold] [x=N y=N]   its ink centred on x,y (placed
//                                         by "at"), or on the image's centre
//
// Shapes are painted in file order, each over the last. Outlines lie inside a shape's
// edge and are not scaled by "at". Colours are #rrggbb, a name, or none. No shape may use
// the key colour, so the key marks exactly the transparent pixels. Errors name file:line.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Raster.h"

namespace draw {

class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Art {
  Image image{1, 1, {}};
  std::optional<Rgb> key;    // set when the image was declared with key=
  std::vector<Rgb> palette;  // the background and every colour a command painted with
};

// Draws the description held in text; name is the file name used in messages.
Art ParseArt(const std::string& text, const std::string& name);
// Reads and draws a description file. Throws ArtError naming the file (and line).
Art LoadArt(const std::string& path);

}  // namespace draw
