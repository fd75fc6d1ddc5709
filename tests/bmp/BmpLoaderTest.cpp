// BMP files built here in memory: each supported form decodes to its pixels; malformed
// files, cut short at any byte or with bad fields, are refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "platform/BmpLoader.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, least significant first: Le(b, 0x1234, 2) pushes 0x34 then 0x12.
// Bytes above n are dropped, so a width cast to uint32_t and written with n = 2 keeps only its low
// 16 bits.
void Le(Bytes& b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Joins the parts in the order given. Build relies on this order to lay out a file as file header,
// header, masks, palette, gap and pixels.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each value becomes two little-endian bytes, so the 16-bit pixel 0x7FFF is stored as FF 7F.
Bytes U16s(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) Le(b, v, 2);
  return b;
}

// Each value becomes four little-endian bytes, so the mask or pixel 0x11223344 is stored as 44 33
// 22 11.
Bytes U32s(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) Le(b, v, 4);
  return b;
}

// Palette entries from 0xRRGGBB: blue, green, red and a spare byte, or without the spare
// byte as a core header has them.
Bytes Pal(std::initializer_list<uint32_t> rgb, bool core = false) {
  Bytes b;
  for (uint32_t c : rgb) {
    // Blue comes first: R = 0xFF0000 is stored as 00 00 FF, followed by 0xEE unless core is set.
    b.push_back(c & 0xFF);
    b.push_back((c >> 8) & 0xFF);
    b.push_back((c >> 16) & 0xFF);
    if (!core) b.push_back(0xEE);  // the spare byte is not a colour
  }
  return b;
}

// A BMP file: the file header, one of the headers, the masks after a 40-byte header, the
// palette, any gap before the pixels (bfOffBits points past it) and the pixel data.
struct Form {
  // Size of the info header. 12 selects the core layout in Build; 40 puts the masks after the
  // header; 52 holds three masks inside it; 56 and above hold four. Any size is zero-padded up to
  // its value.
  uint32_t header = 40;
  int32_t width = 1;
  // Signed: a negative height, as in the TopDown cases, means the file's rows run top down, while
  // a positive height means they run bottom up.
  int32_t height = 1;
  uint16_t bpp = 24;
  // The values the cases use are 0 plain, 1 RLE8, 2 RLE4, 3 bit fields and 6 bit fields with
  // alpha.
  uint32_t compression = 0;
  // Written as biClrUsed. FourBitIndexBeyondPaletteIsBlack shows that when it is set, only that
  // many palette entries count, whatever bytes follow.
  uint32_t colorsUsed = 0;
  Bytes palette = {};
  std::vector<uint32_t> masks = {};  // red, green, blue (, alpha)
  // Bytes between the palette and the pixels. Build counts them into bfOffBits, so the decoder
  // must jump over them.
  Bytes gap = {};
  Bytes pixels = {};
};

// Builds a complete file from a Form. Only the file header's offsets are computed; every other
// field is written exactly as given, so malformed values can be tried later by patching.
Bytes Build(const Form& f) {
  Bytes h;
  // The core header has 16-bit width and height and no compression, colour count or mask fields,
  // so those Form fields are ignored for it.
  if (f.header == 12) {
    Le(h, 12, 4);
    Le(h, static_cast<uint32_t>(f.width), 2);
    Le(h, static_cast<uint32_t>(f.height), 2);
    Le(h, 1, 2);
    Le(h, f.bpp, 2);
  } else {
    Le(h, f.header, 4);
    Le(h, static_cast<uint32_t>(f.width), 4);
    Le(h, static_cast<uint32_t>(f.height), 4);
    Le(h, 1, 2);
    Le(h, f.bpp, 2);
    Le(h, f.compression, 4);
    // biSizeImage is the exact pixel byte count, including any RLE stream.
    Le(h, f.pixels.size(), 4);
    // 2835 pixels per metre, for both the horizontal and the vertical resolution.
    Le(h, 2835, 4);
    Le(h, 2835, 4);
    Le(h, f.colorsUsed, 4);
    Le(h, 0, 4);
    // Number of masks stored inside the header. With header 124 and masks {0x0F00, 0x00F0, 0x000F,
    // 0xF000}, all four go at header offsets 40 to 55; with 52, three go there; with 40, none do.
    size_t inside = f.header >= 56 ? 4 : f.header >= 52 ? 3 : 0;
    for (size_t i = 0; i < inside; ++i) Le(h, i < f.masks.size() ? f.masks[i] : 0, 4);
    // Pads with zeros up to the declared size (108 or 124), leaving the remaining header fields
    // zero.
    h.resize(f.header, 0);
  }
  Bytes after;
  // Only a 40-byte header carries its masks after itself. Larger headers already hold them inside,
  // so they are not written twice.
  if (f.header == 40)
    for (uint32_t m : f.masks) Le(after, m, 4);
  // 14 for the file header, plus the header, the masks after it, the palette and the gap. For
  // example, a 40-byte header with two 4-byte palette entries gives 14 + 40 + 0 + 8 + 0 = 62.
  size_t offBits = 14 + h.size() + after.size() + f.palette.size() + f.gap.size();
  Bytes file = {'B', 'M'};
  // bfSize is offBits plus the pixel bytes, followed by the two reserved words as zero.
  Le(file, offBits + f.pixels.size(), 4);
  Le(file, 0, 4);
  Le(file, offBits, 4);
  return Cat({file, h, after, f.palette, f.gap, f.pixels});
}

// Pixels given as 0xRRGGBB rows top to bottom, as the decoder hands them back in BGR.
Bytes Bgr(std::initializer_list<uint32_t> rgb) {
  // Same byte order as Pal without the spare byte, giving three bytes per pixel. This is the
  // layout of BmpImage::pixels.
  Bytes b;
  for (uint32_t c : rgb) {
    b.push_back(c & 0xFF);
    b.push_back((c >> 8) & 0xFF);
    b.push_back((c >> 16) & 0xFF);
  }
  return b;
}

plat::BmpImage Decode(const Bytes& file) {
  // An exactly-sized heap copy, so that AddressSanitizer sees any read past the end.
  auto copy = std::make_unique<uint8_t[]>(file.size());
  std::copy(file.begin(), file.end(), copy.get());
  // No pixel limit is passed here, so the decoder's default applies. PixelLimitIsInclusive passes
  // one explicitly.
  return plat::DecodeBmp(copy.get(), file.size());
}

// Returns the refusal text as UTF-8 so the Japanese reasons written in the source can be found in
// it. A file that decodes yields "(decoded)", which holds no reason, so its BadFile case fails.
std::string ReasonOf(const Bytes& file) {
  try {
    Decode(file);
  } catch (const plat::Error& e) {
    return plat::ToUtf8(e.what());
  }
  return "(decoded)";
}

constexpr uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

// Index i has blue i, green 255 - i, red i / 2 and spare byte 0xEE. For example, index 7 gives
// blue 7, green 248, red 3, i.e. 0x03F807, and index 128 gives 0x407F80, as
// EightBitFullPaletteTopDown expects.
Bytes Ramp256() {
  Bytes b;
  for (uint32_t i = 0; i < 256; ++i) Le(b, i | (255 - i) << 8 | (i / 2) << 16 | 0xEEu << 24, 4);
  return b;
}

// width and height are the dimensions the decoder must report; expected is every pixel, top row
// first.
struct Good {
  const char* name;
  Form form;
  int width, height;
  Bytes expected;
  size_t slack = 0;  // trailing bytes that may be missing (final row padding, RLE end mark)
};

std::vector<Good> GoodForms() {
  // Indices 0 to 4 are greys, 5 is R, 6 is G and 7 is B. In Rle8RunsDeltaAbsoluteAndUnsetBlack, "2
  // 5" paints R R on the bottom row and "0 2 1 1" moves right one and up one. "1 7" then puts B at
  // x 3 of the middle row, and "0 0" ends that line. "0 3 1 2 3 0" writes three indices plus one
  // pad byte on the top row, and "0 1" ends the image; every pixel not written is black.
  const Bytes pal8 = Pal({0x101010, 0x202020, 0x303030, 0x404040, 0x505050, R, G, B});
  // With a positive height, the first row of pixel data is the bottom row. In OneBit, bits
  // 1010101010 of AA BF give B R B R B R B R B R with palette {R, B}. The six spare bits of 0xBF
  // and the two padding bytes are not pixels.
  return {
      {"OneBitInfoIgnoresSpareBitsAndPadding",
       {.width = 10, .height = 2, .bpp = 1, .palette = Pal({R, B}),
        .pixels = {0xAA, 0xBF, 0x55, 0x55, 0xFF, 0xC0, 0, 0}},  // bottom row first
       10, 2,
       Bgr({B, B, B, B, B, B, B, B, B, B, B, R, B, R, B, R, B, R, B, R}),
       2},
      {"OneBitCoreThreeBytePalette",
       {.header = 12, .width = 3, .height = 1, .bpp = 1, .palette = Pal({G, W}, true),
        .pixels = {0x40, 0, 0, 0}},
       3, 1, Bgr({G, W, G}), 3},
      {"FourBitIndexBeyondPaletteIsBlack",  // the palette is biClrUsed long, whatever follows
       {.width = 3, .height = 2, .bpp = 4, .colorsUsed = 2, .palette = Pal({R, G, B}),
        .pixels = {0x01, 0xF0, 0, 0, 0x10, 0x20, 0, 0}},
       3, 2, Bgr({G, R, K, R, G, K}), 2},
      {"EightBitFullPaletteTopDown",
       {.width = 2, .height = -2, .bpp = 8, .palette = Ramp256(),
        .pixels = {0, 255, 0, 0, 7, 128, 0, 0}},
       2, 2, Bgr({0x00FF00, 0x7F00FF, 0x03F807, 0x407F80}), 2},
      {"EightBitCorePaletteEndsAtThePixels",
       {.header = 12, .width = 1, .height = 2, .bpp = 8, .palette = Pal({R, G, B}, true),
        .pixels = {2, 0, 0, 0, 1, 0, 0, 0}},
       1, 2, Bgr({G, B}), 3},
      {"EightBitShortPaletteBeforeThePixels",  // a part entry in front of the pixels is no colour
       {.width = 3, .height = 1, .bpp = 8, .palette = Pal({R, G}), .gap = {9, 9, 9},
        .pixels = {1, 2, 0, 0}},
       3, 1, Bgr({G, K, R}), 1},
      {"PixelOffsetSkipsTheGap",
       {.width = 2, .height = 1, .bpp = 8, .colorsUsed = 2, .palette = Pal({R, G}),
        .gap = {1, 1, 1, 1, 1}, .pixels = {1, 0, 0, 0}},
       2, 1, Bgr({G, R}), 2},
      {"SixteenBitDefaultIs555",
       {.width = 4, .height = 1, .bpp = 16, .pixels = U16s({0x7FFF, 0xFC00, 0x0210, 0x001F})},
       4, 1, Bgr({W, R, 0x008484, B})},
      {"SixteenBitBitFields565",
       {.width = 5, .height = 1, .bpp = 16, .compression = 3,
        .masks = {0xF800, 0x07E0, 0x001F},
        .pixels = U16s({0xF800, 0x07E0, 0x0020, 0x001F, 0x8410, 0})},
       5, 1, Bgr({R, G, 0x000400, B, 0x848284}), 2},
      {"SixteenBitV2HeaderMasksInside",
       {.header = 52, .width = 2, .height = 1, .bpp = 16, .compression = 3,
        .masks = {0x001F, 0x03E0, 0x7C00}, .pixels = U16s({0x001F, 0x7C00})},
       2, 1, Bgr({R, B})},
      {"SixteenBitV5Masks4444AlphaIgnored",
       {.header = 124, .width = 2, .height = 1, .bpp = 16, .compression = 3,
        .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}, .pixels = U16s({0xFF00, 0x0888})},
       2, 1, Bgr({R, 0x888888})},
      {"TwentyFourBitRowsPadded",
       {.width = 1, .height = 2, .bpp = 24, .pixels = {1, 2, 3, 9, 4, 5, 6, 9}},
       1, 2, Bgr({0x060504, 0x030201}), 1},
      {"TwentyFourBitV4TopDown",
       {.header = 108, .width = 2, .height = -1, .bpp = 24, .pixels = {1, 2, 3, 4, 5, 6, 0, 0}},
       2, 1, Bgr({0x030201, 0x060504}), 2},
      {"ThirtyTwoBitAlphaIgnored",
       {.width = 2, .height = 1, .bpp = 32, .pixels = {0x10, 0x20, 0x30, 0xAB, 1, 2, 3, 0}},
       2, 1, Bgr({0x302010, 0x030201})},
      {"ThirtyTwoBitBitFieldsRgbaOrder",
       {.width = 1, .height = 1, .bpp = 32, .compression = 3,
        .masks = {0xFF000000, 0x00FF0000, 0x0000FF00}, .pixels = U32s({0x11223344})},
       1, 1, Bgr({0x112233})},
      {"ThirtyTwoBitV3Masks101010",
       {.header = 56, .width = 2, .height = 1, .bpp = 32, .compression = 3,
        .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
        .pixels = U32s({0xFFF00000 | 512 << 10, 0x3FF})},
       2, 1, Bgr({0xFF8000, B})},
      {"ThirtyTwoBitAlphaBitFieldsAfterInfoHeader",
       {.width = 1, .height = 1, .bpp = 32, .compression = 6,
        .masks = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000}, .pixels = U32s({0x7F0000FF})},
       1, 1, Bgr({R})},
      {"Rle8RunsDeltaAbsoluteAndUnsetBlack",
       {.width = 4, .height = 3, .bpp = 8, .compression = 1, .colorsUsed = 8, .palette = pal8,
        .pixels = {2, 5,  0, 2, 1, 1,  1, 7,  0, 0,  0, 3, 1, 2, 3, 0,  0, 1}},
       4, 3,
       Bgr({0x202020, 0x303030, 0x404040, K,  K, K, K, B,  R, R, K, K})},
      {"Rle4NibblesByTurnsDeltaOddAbsolute",
       {.width = 6, .height = 2, .bpp = 4, .compression = 2, .colorsUsed = 8, .palette = pal8,
        .pixels = {2, 0x12,  0, 2, 2, 0,  2, 0x33,  0, 0,
                   0, 5, 0x34, 0x56, 0x70, 0,  0, 0,  0, 1}},
       6, 2,
       Bgr({0x404040, 0x505050, R, G, B, K,
            0x202020, 0x303030, K, K, 0x404040, 0x404040}),
       2},
      // Encoders that compress whole padded rows: 3 pixels of 8 bits pad to 4, 5 of 4 bits to 8.
      {"Rle8RunsIntoRowPaddingAreDropped",
       {.width = 3, .height = 2, .bpp = 8, .compression = 1, .colorsUsed = 8, .palette = pal8,
        .pixels = {4, 5,  0, 0,  0, 4, 1, 2, 3, 4,  0, 0,  0, 1}},
       3, 2, Bgr({0x202020, 0x303030, 0x404040, R, R, R}), 2},
      {"Rle4RunsIntoRowPaddingAreDropped",
       {.width = 5, .height = 1, .bpp = 4, .compression = 2, .colorsUsed = 8, .palette = pal8,
        .pixels = {8, 0x57,  0, 1}},
       5, 1, Bgr({R, B, R, B, R})},
  };
}

// Lets googletest print a case by its name rather than by its bytes.
void PrintTo(const Good& c, std::ostream* os) { *os << c.name; }

class GoodForm : public ::testing::TestWithParam<Good> {};

TEST_P(GoodForm, DecodesToTopDownBgrRows) {
  const Good& c = GetParam();
  plat::BmpImage image = Decode(Build(c.form));
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  EXPECT_EQ(image.pixels, c.expected);
}

// Cuts the file at every length: shorter than size minus slack must throw; longer must still
// decode to the full pixels. For example, TwentyFourBitRowsPadded is 14 + 40 + 8 = 62 bytes with
// slack 1, so cuts 0 to 60 throw and cut 61 decodes.
TEST_P(GoodForm, EveryShorterFileIsRefusedOrLosesOnlyItsSlack) {
  const Good& c = GetParam();
  const Bytes file = Build(c.form);
  for (size_t cut = 0; cut < file.size(); ++cut) {
    Bytes part(file.begin(), file.begin() + cut);
    if (cut < file.size() - c.slack) {
      EXPECT_THROW(Decode(part), plat::Error) << "cut at " << cut;
    } else {
      EXPECT_EQ(Decode(part).pixels, c.expected) << "cut at " << cut;
    }
  }
}

// Each case's name becomes its test name, so the names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Forms, GoodForm, ::testing::ValuesIn(GoodForms()),
                         [](const auto& info) { return std::string(info.param.name); });

// Malformed files, each with the words its refusal must give.
struct Bad {
  const char* name;
  Bytes file;
  const char* reason;
};

// Overwrites n little-endian bytes at offset at in a copy of b; at + n must lie inside b. The
// offsets used are 10 for bfOffBits, 14 for the header size, 18 and 22 for width and height (20
// for core height), 28 for bpp (24 in core) and 30 for compression.
Bytes Patched(Bytes b, size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return b;
}

// A two-colour palette with bpp 8 for compression 1 and bpp 4 otherwise. The stream is the pixel
// data, so {0, 1} is nothing but an end mark.
Bytes Rle(uint32_t compression, int32_t width, int32_t height, Bytes stream) {
  return Build({.width = width, .height = height, .bpp = uint16_t(compression == 1 ? 8 : 4),
                .compression = compression, .colorsUsed = 2, .palette = Pal({R, G}),
                .pixels = std::move(stream)});
}

std::vector<Bad> BadFiles() {
  // 2x2 at 24 bits: each row holds 6 bytes padded to 8, so 16 pixel bytes in all, and offBits is
  // 54.
  const Bytes rgb = Build({.width = 2, .height = 2, .bpp = 24, .pixels = Bytes(16, 7)});
  const Bytes core = Build({.header = 12, .width = 1, .height = 1, .bpp = 24, .pixels = {1, 2, 3, 0}});
  const Bytes pal = Build({.width = 1, .height = 1, .bpp = 8, .colorsUsed = 2,
                           .palette = Pal({R, G}), .pixels = {1, 0, 0, 0}});
  const Bytes fields = Build({.width = 1, .height = 1, .bpp = 16, .compression = 3,
                              .masks = {0xF800, 0x07E0, 0x001F}, .pixels = {0, 0, 0, 0}});
  // Each reason is a substring that the refusal text must contain, not its whole text.
  const char* notBmp = "BMP 形式ではありません";
  const char* cut = "途中で切れています";
  const char* tooBig = "大きすぎます";
  const char* bits = "ビット数です";
  const char* mismatch = "圧縮形式とビット数が合いません";
  const char* offset = "画素データの位置が不正です";
  const char* pastRow = "行の外にはみ出しています";
  const char* pastImage = "画像の外にはみ出しています";
  // fields has its masks at bytes 54 to 65, so offset 58 points inside them, and a 60-byte cut
  // ends partway through the second mask. In rgb, offset 60 leaves only 10 of the 16 pixel bytes.
  // 8193x8192 must fail on size, while 8192x8192 passes that check and fails only on missing data.
  return {
      {"Empty", {}, notBmp},
      {"OneByte", {'B'}, notBmp},
      {"WrongMagic", Patched(rgb, 1, 'A', 1), notBmp},
      {"FileHeaderOnly", Bytes(rgb.begin(), rgb.begin() + 14), cut},
      {"HeaderSizeZero", Patched(rgb, 14, 0, 4), "未対応のヘッダー形式"},
      {"HeaderSizeOs2", Patched(rgb, 14, 64, 4), "未対応のヘッダー形式"},
      {"HeaderSizeHuge", Patched(rgb, 14, 0xFFFFFFFF, 4), "未対応のヘッダー形式"},
      {"HeaderLongerThanFile", Patched(rgb, 14, 124, 4), cut},
      {"WidthZero", Patched(rgb, 18, 0, 4), "幅が正しくありません"},
      {"WidthNegative", Patched(rgb, 18, 0xFFFFFFFF, 4), "幅が正しくありません"},
      {"CoreWidthZero", Patched(core, 18, 0, 2), "幅が正しくありません"},
      {"HeightZero", Patched(rgb, 22, 0, 4), "高さが 0 です"},
      {"CoreHeightZero", Patched(core, 20, 0, 2), "高さが 0 です"},
      {"HugeBothWays", Patched(Patched(rgb, 18, 100000, 4), 22, 100000, 4), tooBig},
      {"WidthMaxInt", Patched(rgb, 18, 0x7FFFFFFF, 4), tooBig},
      {"HeightMinInt", Patched(rgb, 22, 0x80000000, 4), tooBig},
      {"JustOverPixelLimit", Patched(Patched(rgb, 18, 8193, 4), 22, 8192, 4), tooBig},
      {"CoreHuge", Patched(Patched(core, 18, 65535, 2), 20, 65535, 2), tooBig},
      {"AtPixelLimitButNoData", Patched(Patched(rgb, 18, 8192, 4), 22, 8192, 4), cut},
      {"PixelsShortByOneByte", Bytes(rgb.begin(), rgb.end() - 3), cut},
      {"BppZero", Patched(rgb, 28, 0, 2), bits},
      {"BppTwo", Patched(rgb, 28, 2, 2), bits},
      {"BppSeven", Patched(rgb, 28, 7, 2), bits},
      {"BppSixtyFour", Patched(rgb, 28, 64, 2), bits},
      {"CoreBppSixteen", Patched(core, 24, 16, 2), bits},
      {"CoreBppThirtyTwo", Patched(core, 24, 32, 2), bits},
      {"Jpeg", Patched(rgb, 30, 4, 4), "JPEG・PNG"},
      {"Png", Patched(rgb, 30, 5, 4), "JPEG・PNG"},
      {"CompressionSeven", Patched(rgb, 30, 7, 4), "未対応の圧縮形式"},
      {"CompressionHuge", Patched(rgb, 30, 0xFFFFFFFF, 4), "未対応の圧縮形式"},
      {"Rle8WithFourBits", Patched(Rle(1, 1, 1, {0, 1}), 28, 4, 2), mismatch},
      {"Rle4WithEightBits", Patched(Rle(2, 1, 1, {0, 1}), 28, 8, 2), mismatch},
      {"BitFieldsWithTwentyFourBits", Patched(rgb, 30, 3, 4), mismatch},
      {"BitFieldsWithEightBits", Patched(pal, 30, 3, 4), mismatch},
      {"BitFieldsMasksCut", Bytes(fields.begin(), fields.begin() + 60), cut},
      {"RleTopDown", Rle(1, 1, -1, {1, 0, 0, 1}), "RLE"},
      {"OffsetZero", Patched(rgb, 10, 0, 4), offset},
      {"OffsetInsideHeader", Patched(rgb, 10, 20, 4), offset},
      {"OffsetInsideMasks", Patched(fields, 10, 58, 4), offset},
      {"OffsetPastEnd", Patched(rgb, 10, rgb.size() + 1, 4), offset},
      {"OffsetHuge", Patched(rgb, 10, 0xFFFFFFFF, 4), offset},
      {"OffsetLeavesTooFewPixels", Patched(rgb, 10, 60, 4), cut},
      {"Rle8RunPastRow", Rle(1, 4, 1, {5, 1, 0, 1}), pastRow},
      {"Rle8AbsolutePastRow", Rle(1, 4, 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}), pastRow},
      {"Rle8RunAfterDeltaToRowEnd", Rle(1, 4, 2, {0, 2, 4, 0, 1, 1, 0, 1}), pastRow},
      {"Rle8RunAfterLastRow", Rle(1, 4, 1, {4, 1, 0, 0, 1, 1, 0, 1}), pastImage},
      {"Rle8DeltaPastRightEdge", Rle(1, 4, 1, {0, 2, 5, 0, 0, 1}), pastImage},
      {"Rle8DeltaPastImage", Rle(1, 4, 1, {0, 2, 0, 2, 0, 1}), pastImage},
      // Three 4-bit pixels are padded to eight.
      {"Rle4RunPastPaddedRow", Rle(2, 3, 1, {9, 0x11, 0, 1}), pastRow},
      {"Rle4AbsolutePastPaddedRow",
       Rle(2, 3, 1, {0, 9, 0x11, 0x11, 0x11, 0x11, 0x10, 0, 0, 1}), pastRow},
      {"Rle8AbsoluteOneByteShort", Rle(1, 4, 1, {0, 4, 1, 1, 1}), cut},
      {"Rle4AbsoluteOneByteShort", Rle(2, 5, 1, {0, 5, 0x11, 0x11}), cut},
      {"Rle8DeltaCut", Rle(1, 4, 2, {0, 2, 1}), cut},
      {"RleEndsBeforeLastRow", Rle(1, 4, 2, {4, 1, 0, 0}), cut},
      {"RleNoStreamAtAll", Rle(1, 4, 1, {}), cut},
  };
}

// Lets googletest print a case by its name rather than by its bytes.
void PrintTo(const Bad& c, std::ostream* os) { *os << c.name; }

class BadFile : public ::testing::TestWithParam<Bad> {};

// On failure, the whole refusal text is printed, so a wrong reason shows what was given instead.
TEST_P(BadFile, IsRefusedWithItsReason) {
  EXPECT_NE(ReasonOf(GetParam().file).find(GetParam().reason), std::string::npos)
      << ReasonOf(GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Malformed, BadFile, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A 2x2 image is four pixels, or 12 BGR bytes. A limit of 4 accepts it and a limit of 3 refuses
// it, so the limit itself is allowed.
TEST(DecodeBmp, PixelLimitIsInclusive) {
  const Bytes file = Build({.width = 2, .height = -2, .pixels = Bytes(16, 0)});
  EXPECT_EQ(plat::DecodeBmp(file.data(), file.size(), 4).pixels.size(), 12u);
  EXPECT_THROW(plat::DecodeBmp(file.data(), file.size(), 3), plat::Error);
}

// Null data with size zero must throw, not decode to an empty image.
TEST(DecodeBmp, NullDataIsRefused) { EXPECT_THROW(plat::DecodeBmp(nullptr, 0), plat::Error); }

TEST(DecodeBmp, RleMayLeaveMostOfALargeImageBlack) {
  // An end mark straight away: 1000x1000 black pixels from a few bytes.
  plat::BmpImage image = Decode(Rle(1, 1000, 1000, {0, 1}));
  // Three bytes per pixel, with every pixel the "0 1" end mark left unset read as black zeros.
  ASSERT_EQ(image.pixels.size(), 3u * 1000 * 1000);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0), 3 * 1000 * 1000);
}

// Files on disk, named as the game names them.
class LoadBmpFileTest : public ::testing::Test {
 protected:
  // Writes name into the folder and returns its path with a backslash, as the game writes it.
  std::string Write(const std::string& name, const Bytes& bytes) {
    // The returned path joins the folder and the name with a backslash, which LoadBmpFile must
    // accept.
    PutFile(name, std::string(bytes.begin(), bytes.end()));
    return dir_.Path().string() + "\\" + name;
  }

  // Returns e.what() unconverted, so the last check can compare its Shift-JIS bytes; a file that
  // loads yields "(loaded)".
  std::string MessageOf(const std::string& path) {
    try {
      plat::LoadBmpFile(path);
    } catch (const plat::Error& e) {
      return e.what();
    }
    return "(loaded)";
  }

  TempDir dir_;
};

TEST_F(LoadBmpFileTest, ReadsThroughABackslashPath) {
  std::string path = Write("ok.bmp", Build({.width = 1, .height = 1, .pixels = {1, 2, 3, 0}}));
  plat::BmpImage image = plat::LoadBmpFile(path);
  EXPECT_EQ(image.pixels, Bgr({0x030201}));
}

// Each way a file cannot be read names the file and the reason:
// 『path』を読み込めません（reason）.
TEST_F(LoadBmpFileTest, AFileThatCannotBeReadIsNamedWithItsReason) {
  // make runs inside the loop, so each case creates its file just before it is loaded.
  struct Case {
    const char* name;
    std::function<std::string()> make;  // makes the file, returns the path the game gives
    std::string reason;
  };
  const Case cases[] = {
      {"missing", [] { return std::string("dat\\no-such-image.bmp"); }, "ファイルがありません"},
      {"cut short",
       [&] {
         // Stride 8 times 2 rows is 16 pixel bytes; removing 5 leaves 11, a full first row and
         // only 3 bytes of the second.
         Bytes file = Build({.width = 2, .height = 2, .pixels = Bytes(16, 0)});
         file.erase(file.end() - 5, file.end());
         return Write("short.bmp", file);
       },
       "画素データが途中で切れています"},
      // Sparse: larger than any image the pixel limit allows, without taking the disk space.
      {"oversized, refused unread",
       [&] {
         const std::string path =
             Write("huge.bmp", Build({.width = 1, .height = 1, .pixels = {1, 2, 3, 0}}));
         // The size exceeds four bytes for every allowed pixel plus 2 MiB, so LoadBmpFile must
         // refuse the file by its size alone.
         std::filesystem::resize_file("huge.bmp", plat::kBmpMaxPixels * 4 + (2u << 20));
         return path;
       },
       "ファイルが大きすぎます"},
      {"a folder",
       [&] {
         // A folder named like an image, so the refusal must come from its kind, not its name.
         std::filesystem::create_directories("sub.bmp");
         return dir_.Path().string() + "\\sub.bmp";
       },
       "ファイルではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    // The path goes inside 『』 and the reason inside full-width parentheses, compared after ToUtf8.
    EXPECT_EQ(plat::ToUtf8(MessageOf(path)), "『" + path + "』を読み込めません（" + c.reason + "）");
  }
  // The message is Shift-JIS, byte for byte.
  EXPECT_EQ(MessageOf("dat\\no-such-image.bmp"),
            "\x81\x77" "dat\\no-such-image.bmp" "\x81\x78\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf"
            "\x82\xdc\x82\xb9\x82\xf1\x81\x69\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0"
            "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x6a");
}

}  // namespace
