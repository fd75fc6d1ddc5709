#include "script/MyCrypt.h"

// Bytes from 0x20 up have their low four bits flipped; control bytes (tab, CR, LF, Ctrl-Z)
// stay, so a scrambled file keeps the line structure of its plain form. XOR 0x0F keeps a
// byte at 0x20 or above, which makes the operation its own inverse.
std::string Descramble(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20) c = static_cast<char>(b ^ 0x0F);
  }
  return out;
}
