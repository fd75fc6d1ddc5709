// The rasteriser: which pixels a shape covers, how wide its outline is, and the bytes of
// the BMP files it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Raster.h"
#include "platform/BmpLoader.h"

namespace draw {
namespace {

// The three colours are distinct, so Picture can tell background, fill and outline apart by exact
// value.
const Rgb kBack{0, 0, 0}, kFill{200, 100, 50}, kStroke{20, 20, 20};

// An image as rows of characters: '.' background, '#' fill, 'o' outline, '?' other.
std::string Picture(const Image& img) {
  std::string out;
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      Rgb c = img.At(x, y);
      // A '?' marks any colour other than these three, such as a blend of fill and background.
      out += c == kBack ? '.' : c == kFill ? '#' : c == kStroke ? 'o' : '?';
    }
    out += '\n';
  }
  return out;
}

// make is a factory, so each case builds its own shape when it is drawn.
struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<Shape>()> make;
  Paint paint;
  std::string expected;  // 8x8
};

// A pixel is covered when its centre (x+0.5, y+0.5) lies inside the shape. In the right triangle,
// row 0 has its centre at y 0.5, so x+0.5 must be under 7.5, which gives 7 pixels; row 7 gets
// none.
TEST(Raster, ShapesCoverExactlyThePixelsWhoseCentresLieInside) {
  // A Paint is a fill, an optional stroke and a stroke width. "outline only" below shows the fill
  // may be absent too.
  const Paint fill{kFill, std::nullopt, 0};
  const Paint outlined{kFill, kStroke, 1};
  // Round ends of radius 1 stretch the thick line from 0 to 8. Pixel (0,3), centre 0.5,3.5, lies
  // about 0.71 from the end at 1,4, so it is covered.
  const std::vector<ShapeCase> cases = {
      {"square polygon", [] { return MakePolygon({{2, 2}, {6, 2}, {6, 6}, {2, 6}}); }, fill,
       "........\n"
       "........\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "........\n"
       "........\n"},
      {"right triangle", [] { return MakePolygon({{0, 0}, {8, 0}, {0, 8}}); }, fill,
       "#######.\n"
       "######..\n"
       "#####...\n"
       "####....\n"
       "###.....\n"
       "##......\n"
       "#.......\n"
       "........\n"},
      {"outlined rectangle", [] { return MakeRoundRect(1, 1, 6, 5, 0); }, outlined,
       "........\n"
       ".oooooo.\n"
       ".o####o.\n"
       ".o####o.\n"
       ".o####o.\n"
       ".oooooo.\n"
       "........\n"
       "........\n"},
      {"rounded corners", [] { return MakeRoundRect(0, 0, 8, 8, 3); }, fill,
       ".######.\n"
       "########\n"
       "########\n"
       "########\n"
       "########\n"
       "########\n"
       "########\n"
       ".######.\n"},
      {"circle", [] { return MakeEllipse({4, 4}, 3, 3, 0); }, fill,
       "........\n"
       "..####..\n"
       ".######.\n"
       ".######.\n"
       ".######.\n"
       ".######.\n"
       "..####..\n"
       "........\n"},
      {"ellipse turned a quarter", [] { return MakeEllipse({4, 4}, 4, 2, 90); }, fill,
       "...##...\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "..####..\n"
       "...##...\n"},
      {"thick line with round ends", [] { return MakeThickLine({{1, 4}, {7, 4}}, 2); }, fill,
       "........\n"
       "........\n"
       "........\n"
       "########\n"
       "########\n"
       "........\n"
       "........\n"
       "........\n"},
      {"polyline corner", [] { return MakeThickLine({{1.5, 1.5}, {6.5, 1.5}, {6.5, 6.5}}, 1); },
       fill,
       "........\n"
       ".######.\n"
       "......#.\n"
       "......#.\n"
       "......#.\n"
       "......#.\n"
       "......#.\n"
       "........\n"},
      {"outline only", [] { return MakeRoundRect(0, 0, 8, 8, 0); }, {std::nullopt, kStroke, 2},
       "oooooooo\n"
       "oooooooo\n"
       "oo....oo\n"
       "oo....oo\n"
       "oo....oo\n"
       "oo....oo\n"
       "oooooooo\n"
       "oooooooo\n"},
      {"shape partly outside the image", [] { return MakeRoundRect(-4, 5, 20, 10, 0); }, fill,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "########\n"
       "########\n"
       "########\n"},
  };
  for (const ShapeCase& c : cases) {
    // Each case draws on its own fresh 8x8 image, so no shape leaks into the next case.
    Image img(8, 8, kBack);
    DrawShape(img, *c.make(), c.paint);
    EXPECT_EQ(Picture(img), c.expected) << c.name;
  }
}

// Across the middle row of a large shape: how many outline pixels come before the fill.
int OutlineRun(const Image& img, int y) {
  // Skips the background from the left, then counts the stroke pixels. Gives 0 when the row starts
  // straight into the fill, or holds no shape.
  int x = 0;
  while (x < img.Width() && img.At(x, y) == kBack) ++x;
  int run = 0;
  while (x + run < img.Width() && img.At(x + run, y) == kStroke) ++run;
  return run;
}

// The outline must be exactly width pixels thick for each width from 1 to 4, measured across the
// middle row. The stroke is drawn inside the shape's edge.
TEST(Raster, OutlineIsAsWideAsAskedAndLiesInsideTheEdge) {
  for (int width : {1, 2, 3, 4}) {
    Image rect(60, 60, kBack);
    DrawShape(rect, *MakeRoundRect(10, 10, 40, 40, 6), {kFill, kStroke, double(width)});
    EXPECT_EQ(OutlineRun(rect, 30), width) << "rectangle, width " << width;
    // The rectangle starts at x 10, so column 9 must stay background and column 10 must already be
    // outline.
    EXPECT_EQ(rect.At(9, 30), kBack) << "the outline must not grow the shape";
    EXPECT_EQ(rect.At(10, 30), kStroke);

    Image ellipse(60, 60, kBack);
    DrawShape(ellipse, *MakeEllipse({30, 30}, 25, 12, 0), {kFill, kStroke, double(width)});
    // The same width is checked on the ellipse's long side, where the radius is 25, and below on
    // its flatter top, where the radius is 12.
    EXPECT_EQ(OutlineRun(ellipse, 30), width) << "ellipse, width " << width;
    // Down the middle column, through the flatter side.
    int y = 0;
    while (ellipse.At(30, y) == kBack) ++y;
    int run = 0;
    while (ellipse.At(30, y + run) == kStroke) ++run;
    EXPECT_EQ(run, width) << "ellipse top, width " << width;

    Image line(60, 60, kBack);
    // The 16-wide line spans y 22 to 38. Its outline is measured down column 30, away from the
    // round ends.
    DrawShape(line, *MakeThickLine({{10, 30}, {50, 30}}, 16), {kFill, kStroke, double(width)});
    y = 0;
    while (line.At(30, y) == kBack) ++y;
    run = 0;
    while (line.At(30, y + run) == kStroke) ++run;
    EXPECT_EQ(run, width) << "thick line, width " << width;
  }
}

// A turned ellipse, a smoothed polygon and a smoothed line with fractional widths still leave no
// blended pixel. The counts check that a good amount was actually drawn.
TEST(Raster, EveryPixelIsBackgroundFillOrOutlineWhateverTheShape) {
  Image img(120, 120, kBack);
  DrawShape(img, *MakeEllipse({60, 60}, 50, 17, 33), {kFill, kStroke, 3});
  DrawShape(img, *MakePolygon(SmoothPoints({{5, 5}, {100, 20}, {70, 110}, {30, 60}}, true)),
            {kFill, kStroke, 2.5});
  DrawShape(img, *MakeThickLine(SmoothPoints({{10, 100}, {40, 70}, {90, 115}}, false), 9.3),
            {kFill, kStroke, 2});
  int fill = 0, stroke = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      Rgb c = img.At(x, y);
      ASSERT_TRUE(c == kBack || c == kFill || c == kStroke) << x << "," << y;
      fill += c == kFill;
      stroke += c == kStroke;
    }
  EXPECT_GT(fill, 1000);
  EXPECT_GT(stroke, 500);
}

// Smoothing keeps every given point, to within 1e-9, and adds more than four points for each one.
// An open curve ends exactly on its last point.
TEST(Raster, SmoothCurvesPassThroughTheirPoints) {
  const std::vector<Point> pts = {{0, 0}, {10, 5}, {20, 0}, {30, 5}};
  std::vector<Point> open = SmoothPoints(pts, false);
  auto has = [&](const std::vector<Point>& list, Point p) {
    for (Point q : list)
      if (std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9) return true;
    return false;
  };
  for (Point p : pts) EXPECT_TRUE(has(open, p)) << p.x << "," << p.y;
  EXPECT_GT(open.size(), pts.size() * 4);
  EXPECT_EQ(open.back().x, 30);
  std::vector<Point> closed = SmoothPoints(pts, true);
  for (Point p : pts) EXPECT_TRUE(has(closed, p)) << p.x << "," << p.y;
}

// Refused: a polygon of under three points, a zero radius, a zero height, a negative corner
// radius, an empty line and a zero width.
TEST(Raster, ShapesRefuseDegenerateSizes) {
  EXPECT_THROW(MakePolygon({{0, 0}, {1, 1}}), std::invalid_argument);
  EXPECT_THROW(MakeEllipse({0, 0}, 0, 3, 0), std::invalid_argument);
  EXPECT_THROW(MakeRoundRect(0, 0, 5, 0, 0), std::invalid_argument);
  EXPECT_THROW(MakeRoundRect(0, 0, 5, 5, -1), std::invalid_argument);
  EXPECT_THROW(MakeThickLine({}, 3), std::invalid_argument);
  EXPECT_THROW(MakeThickLine({{0, 0}}, 0), std::invalid_argument);
}

// Reads a little-endian unsigned value of `bytes` bytes starting at `at`. It works from the
// highest byte down, shifting each one in.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// A stride is 3 bytes per pixel rounded up to a multiple of 4: width 1 gives 3, then 4; width 5
// gives 15, then 16; width 4 is already 12.
TEST(Bmp, HeaderFieldsAndPaddedBottomUpRows) {
  struct Case {
    int width, height;
    uint32_t stride;
  };
  for (Case c : {Case{1, 3, 4}, Case{2, 2, 8}, Case{3, 2, 12}, Case{4, 1, 12}, Case{5, 2, 16},
                 Case{64, 18, 192}, Case{320, 240, 960}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Image img(c.width, c.height, {0x11, 0x22, 0x33});
    img.Set(0, 0, {0xA1, 0xA2, 0xA3});                        // top-left
    img.Set(c.width - 1, c.height - 1, {0xB1, 0xB2, 0xB3});   // bottom-right
    std::vector<uint8_t> b = EncodeBmp(img);
    const uint32_t imageSize = c.stride * c.height;
    ASSERT_EQ(b.size(), 54 + imageSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // At offset 2 is the whole file size; at 10, where the pixels start; at 14, the info header's
    // size; then width, height, planes, bits per pixel, compression, image size and palette count.
    EXPECT_EQ(Le(b, 2, 4), b.size());
    EXPECT_EQ(Le(b, 6, 4), 0u);
    EXPECT_EQ(Le(b, 10, 4), 54u);
    EXPECT_EQ(Le(b, 14, 4), 40u);
    EXPECT_EQ(Le(b, 18, 4), uint32_t(c.width));
    EXPECT_EQ(Le(b, 22, 4), uint32_t(c.height));  // positive: bottom-up
    EXPECT_EQ(Le(b, 26, 2), 1u);
    EXPECT_EQ(Le(b, 28, 2), 24u);
    EXPECT_EQ(Le(b, 30, 4), 0u);  // BI_RGB
    EXPECT_EQ(Le(b, 34, 4), imageSize);
    EXPECT_EQ(Le(b, 46, 4), 0u);  // no palette
    // The last row in the file is the top row: its first pixel is top-left, blue first.
    const size_t top = 54 + size_t(c.stride) * (c.height - 1);
    EXPECT_EQ(b[top], 0xA3);
    EXPECT_EQ(b[top + 1], 0xA2);
    EXPECT_EQ(b[top + 2], 0xA1);
    // The bottom row comes first in the file, so the bottom-right pixel sits in the first row, at
    // column width-1.
    const size_t bottomRight = 54 + size_t(3) * (c.width - 1);
    EXPECT_EQ(b[bottomRight], 0xB3);
    EXPECT_EQ(b[bottomRight + 2], 0xB1);
    for (int row = 0; row < c.height; ++row)
      for (uint32_t pad = 3 * c.width; pad < c.stride; ++pad)
        EXPECT_EQ(b[54 + row * c.stride + pad], 0) << "padding of row " << row;

    // The game's own loader reads back the same pixels.
    plat::BmpImage back = plat::DecodeBmp(b.data(), b.size());
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* p = &back.pixels[(size_t(y) * c.width + x) * 3];
        Rgb want = img.At(x, y);
        ASSERT_EQ((Rgb{p[2], p[1], p[0]}), want) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace draw
