/*
 * Chooses among the offers by scanning the list up to three times, each pass looser than the last.
 * It returns a pointer into the caller's vector, valid only while that vector lives unchanged.
 */
#include "platform/linux/JapaneseFace.h"

#include <algorithm>

namespace plat {

bool IsPreferredFace(const FaceOffer& offer) {
  return std::find(offer.families.begin(), offer.families.end(), "IPAPGothic") !=
         offer.families.end();
}

const FaceOffer* ChooseJapaneseFace(const std::vector<FaceOffer>& offers) {
  auto it = std::find_if(offers.begin(), offers.end(), IsPreferredFace);
  if (it == offers.end())
    it = std::find_if(offers.begin(), offers.end(), [](const FaceOffer& o) { return o.proportional; });
  // On an empty list begin() equals end(), so the result stays end() and becomes null.
  if (it == offers.end()) it = offers.begin();
  return it == offers.end() ? nullptr : &*it;
}

}  // namespace plat
