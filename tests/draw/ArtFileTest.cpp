// Picture descriptions: what the commands draw, and the errors, each naming file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "../common/TempDir.h"

#include "ArtFile.h"
#include "Icon.h"
#include "Pictures.h"

namespace draw {
namespace {

// kKey and kInk are the key= and "colour ink" values of the first description, so a pixel no shape
// reached reads as kKey and an outline drawn from the style reads as kInk.
const Rgb kKey{255, 0, 255}, kInk{0x10, 0x20, 0x30}, kRed{255, 0, 0};

TEST(ArtFile, DrawsShapesInOrderWithNamedColoursAndStyle) {
  Art art = ParseArt(
      "# comment\n"
      "\n"
      "image 20 10 key=#ff00ff\n"
      "colour ink #102030\n"
      "style stroke=ink stroke-width=1\n"
      "rect 0 0 10 10 fill=#ff0000\n"
      "rect 5 0 10 10 fill=#00ff00 stroke=none\n"
      "line 18,2 18,8 width=2 fill=ink\n",
      "t.art");
  const Image& img = art.image;
  ASSERT_EQ(img.Width(), 20);
  ASSERT_EQ(img.Height(), 10);
  EXPECT_EQ(art.key, kKey);
  // Pixel (0,0) is the corner of the red rect, so its colour comes from the style's one-pixel
  // outline, which lies inside the shape's edge rather than outside it.
  EXPECT_EQ(img.At(0, 0), kInk);  // outline from the style
  EXPECT_EQ(img.At(2, 5), kRed);
  // The green rect spans x 5 to 15 and covers the top edge of the red one, so the later shape
  // wins; its stroke=none overrides the style, leaving no ink at (5,0).
  EXPECT_EQ(img.At(5, 0), (Rgb{0, 255, 0}));  // the later shape is on top, unoutlined
  // Pixel 15 has its centre at 15.5, past the green rect's right edge at 15, so the key shows
  // there.
  EXPECT_EQ(img.At(15, 5), kKey);
  // A line of width 2 along x=18 covers x 17 to 19, which takes in column 18, centre 18.5.
  EXPECT_EQ(img.At(18, 5), kInk);
  // The palette holds exactly the colours left in the image: the key plus three drawn colours.
  // is_permutation with both ends given makes the order free but the count exact.
  std::vector<Rgb> want = {kKey, kInk, kRed, {0, 255, 0}};
  EXPECT_TRUE(
      std::is_permutation(art.palette.begin(), art.palette.end(), want.begin(), want.end()));
}

TEST(ArtFile, AtMovesScalesAndMirrorsWhatFollows) {
  // Through "at 10 2 scale=2 flip", local x 1..3 lands on 8..4 and local y 0..1 on 2..4.
  Art art = ParseArt(
      "image 16 8 background=#000000\n"
      "at 10 2 scale=2 flip\n"
      "rect 1 0 2 1 fill=#ff0000\n"
      "at 0 0\n"
      "rect 0 7 1 1 fill=#ff0000\n",
      "t.art");
  // The whole picture is turned into rows of text, so a failure shows the shape rather than a
  // single pixel.
  std::string got;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) got += art.image.At(x, y) == kRed ? '#' : '.';
    got += '\n';
  }
  // The later "at 0 0" brings back neither the scale nor the flip: the 1x1 rect at 0 7 lands on
  // pixel (0,7) alone.
  EXPECT_EQ(got,
            "................\n"
            "................\n"
            "....####........\n"
            "....####........\n"
            "................\n"
            "................\n"
            "................\n"
            "#...............\n");
}

TEST(ArtFile, ShapesFarOffTheImageAreClippedAway) {
  Art art = ParseArt(
      "image 8 8 background=#000000\n"
      "at 100000 -100000 scale=100000\n"
      "circle 100000 100000 100000 fill=#ff0000\n"
      "line -100000,0 100000,0 width=1 fill=#00ff00\n"
      "rect -100000 -100000 100000 1 fill=#0000ff\n",
      "t.art");
  // Huge coordinates scaled by 100000 must neither wrap round nor reach a pixel. A palette of the
  // background alone shows that none of the three shapes landed.
  EXPECT_EQ(art.palette, (std::vector<Rgb>{Rgb{0, 0, 0}})) << "nothing landed on the image";
  try {
    ParseArt(
        "image 8 8 background=#000000\nat 100000 0 scale=100000\n"
        "text \"a\" size=8 fill=#ffffff x=100000 y=0\n",
        "t.art");
    ADD_FAILURE() << "text far off the image was accepted";
  } catch (const ArtError& e) {
    EXPECT_NE(std::string(e.what()).find("t.art:3: text is"), std::string::npos) << e.what();
  }
}

TEST(ArtFile, CrlfLinesAndByteOrderMarkAreAccepted) {
  // The three bytes before "image" are a UTF-8 byte order mark, and every line ends in CR LF. The
  // red circle centred on 2,2 with radius 2 must cover pixel (2,2), whose centre is 2.5,2.5.
  Art art = ParseArt("\xEF\xBB\xBFimage 4 4 background=#000000\r\ncircle 2 2 2 fill=#ff0000\r\n",
                     "t.art");
  EXPECT_EQ(art.image.At(2, 2), kRed);
}

TEST(ArtFile, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"", "a.art:1: no image line"},
      {"# only a comment\n", "a.art:1: no image line"},
      {"rect 0 0 1 1 fill=#ff0000\n", "a.art:1: 'rect' before the image line"},
      {"image 10 10\n", "a.art:1: image needs exactly one of key= and background="},
      {"image 10 10 key=#000000 background=#ffffff\n", "a.art:1: image needs exactly one"},
      {"image 0 10 key=#000000\n", "a.art:1: image size must be whole numbers"},
      {"image 10.5 10 key=#000000\n", "a.art:1: image size must be whole numbers"},
      {"image 99999 10 key=#000000\n", "a.art:1: image size must be whole numbers"},
      {"image 10 10 key=#000000\nimage 10 10 key=#000000\n", "a.art:2: image given twice"},
      {"image 10 10 key=none\n", "a.art:1: the background cannot be none"},
      {"\n\nimage 10 10 key=#ff00ff\nsquiggle 1 2\n", "a.art:4: unknown command 'squiggle'"},
      {"image 10 10 key=#ff00ff\n\n# c\nrect 0 0 x 1 fill=#ff0000\n",
       "a.art:4: width 'x' is not a number"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1e999 1 fill=#ff0000\n", "a.art:2: width '1e999'"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=#ff00\n",
       "a.art:2: colour '#ff00' is not #rrggbb"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=#gg0000\n", "a.art:2: colour '#gg0000'"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=teal\n", "a.art:2: unknown colour 'teal'"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=#FF00FF\n",
       "a.art:2: colour '#FF00FF' is the key colour"},
      {"colour pink #ff00ff\nimage 10 10 key=#ff00ff\ncircle 5 5 2 stroke=pink stroke-width=1\n",
       "a.art:3: colour 'pink' is the key colour"},
      {"image 10 10 key=#ff00ff\ncolour pink #ff00ff\n", "a.art:2: colour 'pink' is the key"},
      {"image 10 10 key=#ff00ff\ncolour none #000000\n", "a.art:2: 'none' cannot name a colour"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1\n", "a.art:2: rect draws nothing"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 stroke=#000000\n", "a.art:2: rect draws nothing"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 fill=#000000\n", "a.art:2: rect takes 4 values, not 3"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 0 fill=#000000\n", "a.art:2: width and height must be"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=#000000 colour=#000000\n",
       "a.art:2: rect takes no colour="},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=#000000 fill=#000000\n",
       "a.art:2: fill= given twice"},
      {"image 10 10 key=#ff00ff\nrect 0 0 1 1 fill=\n", "a.art:2: 'fill=' is not key=value"},
      {"image 10 10 key=#ff00ff\npoly 0,0 5,5 fill=#000000\n",
       "a.art:2: poly takes at least 3 values"},
      {"image 10 10 key=#ff00ff\npoly 0,0 5,5 5 fill=#000000\n", "a.art:2: point '5' is not X,Y"},
      {"image 10 10 key=#ff00ff\npoly 0,0 5,5 5,y fill=#000000\n",
       "a.art:2: y 'y' is not a number"},
      {"image 10 10 key=#ff00ff\nline 0,0 5,5 fill=#000000\n", "a.art:2: line needs width="},
      {"image 10 10 key=#ff00ff\nline 0,0 width=-2 fill=#000000\n",
       "a.art:2: width must be positive"},
      {"image 10 10 key=#ff00ff\ncircle 5 5 0 fill=#000000\n", "a.art:2: radii must be positive"},
      {"image 10 10 key=#ff00ff\nellipse 5 5 2 fill=#000000\n", "a.art:2: ellipse takes 4 values"},
      {"image 10 10 key=#ff00ff\nstyle stroke-width=-1\n", "a.art:2: stroke-width must not be"},
      {"image 10 10 key=#ff00ff\nat 1 1 scale=0\n", "a.art:2: scale must be positive"},
      {"image 10 10 key=#ff00ff\nat 1 1 flip flip\n", "a.art:2: flip given twice"},
      {"image 10 10 key=#ff00ff\ntext \"abc fill=#000000 size=8\n", "a.art:2: unterminated quoted"},
      {"image 10 10 key=#ff00ff\ntext \"ab\" fill=#000000\n", "a.art:2: text needs size="},
      {"image 10 10 key=#ff00ff\ntext \"ab\" size=8\n", "a.art:2: text needs fill="},
      {"image 10 10 key=#ff00ff\ntext \"ab\" size=8 fill=#000000 x=3\n",
       "a.art:2: text needs both"},
      {"image 10 10 key=#ff00ff\ntext \" \" size=8 fill=#000000\n",
       "a.art:2: text has no visible ink"},
      {"image 10 10 key=#ff00ff\ntext \"言い過ぎ\" size=16 fill=#000000\n",
       "does not fit the 10x10 image"},
  };
  // Each case must raise ArtError. A parse that returns is a failure, and any other exception
  // escapes and fails the whole test.
  for (const Case& c : cases) {
    try {
      ParseArt(c.text, "a.art");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ArtError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "for: " << c.text << "\n got: " << e.what();
    }
  }
}

TEST(ArtFile, MissingFileIsNamed) {
  try {
    LoadArt("/nonexistent/quorvane/x.art");
    FAIL();
  } catch (const ArtError& e) {
    // The whole message is compared here: the path as given, then ": cannot open".
    EXPECT_STREQ(e.what(), "/nonexistent/quorvane/x.art: cannot open");
  }
}

// "Crisp" means no blending: every pixel must be exactly the background or the fill. The ink's
// bounding box must sit in the middle of the 64x18 image.
TEST(ArtFile, LetteringIsCrispAndCentredOnItsInk) {
  Art art =
      ParseArt("image 64 18 background=#000000\ntext \"沈黙\" size=16 fill=#ffffff\n", "t.art");
  int x0 = 64, y0 = 18, x1 = -1, y1 = -1;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgb c = art.image.At(x, y);
      ASSERT_TRUE(c == (Rgb{0, 0, 0}) || c == (Rgb{255, 255, 255})) << x << "," << y;
      // Only black and white can reach this line, and only white has a non-zero red, so this
      // collects the ink's bounding box.
      if (c.r) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  ASSERT_GE(x1, 0) << "no lettering drawn";
  EXPECT_GE(y1 - y0 + 1, 12) << "two kanji at 16 px stand at least 12 px tall";
  // The box is centred when x0 + x1 equals 63, the doubled centre of columns 0 to 63. Comparing
  // doubled values avoids halves, and the tolerance of 1 allows half a pixel either way.
  EXPECT_LE(std::abs((x0 + x1) - 63), 1) << "centred across";
  EXPECT_LE(std::abs((y0 + y1) - 17), 1) << "centred down";
}

// Reads the decimal numbers of the first "= {" initialiser, up to its "}". Every other character,
// such as a comma or space, only separates numbers. A header with no such initialiser gives an
// empty list.
std::vector<int> HeaderBytes(const std::string& header) {
  std::vector<int> out;
  size_t at = header.find("= {");
  if (at == std::string::npos) return out;
  const char* p = header.c_str() + at + 3;
  while (*p && *p != '}') {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      out.push_back(std::atoi(p));
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    } else {
      ++p;
    }
  }
  return out;
}

TEST(Icon, HeaderHoldsRgbaRowsTopToBottomWithTheKeyTransparent) {
  Art art =
      ParseArt("image 32 32 key=#ff00ff\nrect 0 0 1 1 fill=#102030\nrect 31 31 1 1 fill=#ffffff\n",
               "icon.art");
  std::string h = IconHeader(art, "assets/art/icon.art");
  // rfind with start 0 can only match at position 0, so this checks that the header begins with
  // the line.
  EXPECT_EQ(h.rfind("// Generated by quorvane-draw from assets/art/icon.art", 0), 0u);
  EXPECT_NE(h.find("#pragma once"), std::string::npos);
  EXPECT_NE(h.find("constexpr int kIconWidth = 32, kIconHeight = 32;"), std::string::npos);
  EXPECT_NE(h.find("constexpr unsigned char kIconRGBA[32 * 32 * 4] = {"), std::string::npos);
  std::vector<int> b = HeaderBytes(h);
  ASSERT_EQ(b.size(), 32u * 32 * 4);
  // The first pixel, #102030, becomes 16 32 48 with alpha 255. The second is the key and becomes
  // all zeros, transparent black. Byte order is RGBA with the top-left pixel first.
  EXPECT_EQ((std::vector<int>(b.begin(), b.begin() + 8)),
            (std::vector<int>{16, 32, 48, 255, 0, 0, 0, 0}));
  EXPECT_EQ((std::vector<int>(b.end() - 4, b.end())), (std::vector<int>{255, 255, 255, 255}));

  // Of the pictures tried, only a 32x32 one with a key colour makes a header: a 16x16 keyed one
  // and a 32x32 one with a background are refused.
  EXPECT_THROW(IconHeader(ParseArt("image 16 16 key=#ff00ff\n", "i.art"), "i.art"), ArtError);
  EXPECT_THROW(IconHeader(ParseArt("image 32 32 background=#ff00ff\n", "i.art"), "i.art"),
               ArtError);
}

// A folder of the four descriptions, with one of them replaced.
class PicturesTest : public ::testing::Test {
 protected:
  // Writes four valid descriptions: two 320x240 keyed sprites and two 64x18 labels on a
  // background. Calling SetUp again starts over, because emplace destroys the old TempDir, and its
  // folder with it, before making a new one.
  void SetUp() override {
    dir_.emplace();
    std::filesystem::create_directories(Dir() / "art");
    std::filesystem::create_directories(Dir() / "out");
    Write("kestrun", "image 320 240 key=#ff00ff\ncircle 160 120 50 fill=#102030\n");
    Write("tortoise", "image 320 240 key=#ff00ff\ncircle 160 120 50 fill=#203040\n");
    Write("iisugi", "image 64 18 background=#000000\nrect 2 2 4 4 fill=#ffffff\n");
    Write("tinmoku", "image 64 18 background=#ffffff\nrect 2 2 4 4 fill=#000000\n");
  }
  void TearDown() override { dir_.reset(); }
  const std::filesystem::path& Dir() const { return dir_->Path(); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(Dir() / "art" / (name + ".art")) << text;
  }
  // Returns the error text, or an empty string when every picture was drawn, so tests can compare
  // messages.
  std::string Draw() {
    try {
      DrawGamePictures((Dir() / "art").string(), (Dir() / "out").string());
      return "";
    } catch (const ArtError& e) {
      return e.what();
    }
  }
  // Checks that no file was written at all, not even for the pictures that were valid.
  bool OutEmpty() { return std::filesystem::is_empty(Dir() / "out"); }
  std::optional<TempDir> dir_;
};

TEST_F(PicturesTest, WritesTheFourBitmaps) {
  EXPECT_EQ(Draw(), "");
  for (const char* name : {"kestrun", "tortoise", "iisugi", "tinmoku"})
    EXPECT_TRUE(std::filesystem::exists(Dir() / "out" / (std::string(name) + ".bmp"))) << name;
  // A 320-pixel row is 960 bytes, already a multiple of 4 so it needs no padding; 240 rows follow
  // a 54-byte header.
  EXPECT_EQ(std::filesystem::file_size(Dir() / "out" / "kestrun.bmp"), 54u + 960 * 240);
}

TEST_F(PicturesTest, RefusesMismatchedPicturesAndWritesNothing) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // The rules shown: the two sprites match in size, are at least 320x240 and have a key colour; a
  // gauge label is exactly 64x18.
  const std::vector<Case> cases = {
      {"tortoise", "image 320 241 key=#ff00ff\n",
       "tortoise.art: both sprites must have the same size"},
      {"kestrun", "image 316 236 key=#ff00ff\n", "kestrun.art: a sprite must be at least 320x240"},
      {"kestrun", "image 320 240 background=#ff00ff\n", "kestrun.art: a sprite needs a key colour"},
      {"tinmoku", "image 64 19 background=#ffffff\n", "tinmoku.art: a gauge label must be 64x18"},
      {"iisugi", "image 64 18 background=#000000\nbogus\n", "iisugi.art:2: unknown command"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh, valid folder, so only the one file the case writes is wrong.
    SetUp();
    Write(c.name, c.text);
    std::string error = Draw();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    // Whichever picture is wrong, out stays empty: no bitmap is written until every description
    // has passed.
    EXPECT_TRUE(OutEmpty()) << c.name;
  }
  SetUp();
  std::filesystem::remove(Dir() / "art" / "tinmoku.art");
  EXPECT_NE(Draw().find("tinmoku.art: cannot open"), std::string::npos);
  EXPECT_TRUE(OutEmpty());
}

}  // namespace
}  // namespace draw
