// The face of a message box, drawn by the platform so that every back end shows the same
// box: the text in the game's own Japanese font, readable whatever the system's locale,
// wrapped to a comfortable width above one OK button.
#pragma once
#include <string>

#include "backend/Backend.h"

namespace plat {

// The box for a Shift-JIS text and caption: both texts in UTF-8 (for a back end that
// shows them in a system box) and the face with the OK button up and held down.
// The box fits the screen: past the lines that fit, the text is cut short with an
// ellipsis, in the face and in the UTF-8 text alike.
// Throws plat::Error when no Japanese font can be found.
backend::MessageBoxView DrawMessageBox(const std::string& sjisText,
                                       const std::string& sjisCaption);

// For a box drawn without our face (no font): a long text cut to its first 600 bytes (or
// 15 lines), an ellipsis and its last 150 characters; the system wraps what is left.
std::string ShortenedForBox(const std::string& sjisText);

}  // namespace plat
