// Which of the Japanese faces fontconfig offers the text is drawn in. Apart from the
// lookup so that the order of preference can be tried on made-up lists.
#pragma once
#include <string>
#include <vector>

namespace plat {

// One outline face that covers Japanese, as fontconfig offers it.
struct FaceOffer {
  std::string file;
  std::vector<std::string> families;
  bool proportional = true;  // fontconfig gives no fixed spacing for it
};

// The face the game's texts are drawn in: IPAPGothic wherever it comes in the list (a
// trimmed or sorted list may put it far down behind a fixed-width face that covers the
// same characters), else the first proportional face, else the first face. The offers
// are in fontconfig's order of preference. Null when nothing is offered.
const FaceOffer* ChooseJapaneseFace(const std::vector<FaceOffer>& offers);
// The face the game is drawn for: IPAPGothic.
bool IsPreferredFace(const FaceOffer& offer);

}  // namespace plat
