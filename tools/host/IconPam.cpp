// icon-pam OUT.pam: writes the window icon, the same pixels the SDL back end gives its
// window, as a portable arbitrary map with alpha, from which the package's icons of every
// size are scaled.
#include <cstdio>

#include "IconData.h"  // drawn by the build from assets/art/icon.art

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon-pam OUT.pam\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
               kIconWidth, kIconHeight);
  const bool written = std::fwrite(kIconRGBA, 1, sizeof kIconRGBA, out) == sizeof kIconRGBA;
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
