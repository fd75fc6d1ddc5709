// The window icon as a C++ header of RGBA bytes, so the game needs no image file for it.
#pragma once
#include <string>

#include "ArtFile.h"

namespace draw {

// The header text for a 32x32 picture declared with a key colour: the key's pixels become
// fully transparent, every other pixel opaque. sourceName is written into the header's
// comment. Throws ArtError when the picture is not 32x32 or has no key colour.
std::string IconHeader(const Art& art, const std::string& sourceName);

}  // namespace draw
