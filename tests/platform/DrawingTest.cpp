// Bitmaps, block transfers, text output and Shift-JIS conversion.
#include <gtest/gtest.h>


#include <array>
#include <filesystem>

#include "../common/TempDir.h"

#include "backend/headless/Headless.h"
#include <cstring>

#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"

namespace {

using plat::BitBlt;
using plat::Bitmap;

void Fill(Bitmap& b, uint8_t v) {
  for (int y = 0; y < b.Height(); ++y) std::fill_n(b.ScanLine(y), 3 * b.Width(), v);
}
// Each pixel's blue byte holds its x, green its y: a transfer's origin shows in the result.
void Pattern(Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 200;
    }
}
int CountValue(const Bitmap& b, uint8_t v) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < 3 * b.Width(); ++x) n += b.ScanLine(y)[x] == v;
  return n;
}

TEST(BitBlt, CombinesBytesByTheRasterOperation) {
  Bitmap src(2, 1), dst(2, 1);
  struct Case {
    plat::RasterOp op;
    uint8_t expected;
  };
  for (const Case& c : {Case{plat::SRCCOPY, 0x0F}, {plat::SRCAND, 0x0A}, {plat::SRCPAINT, 0x3F}}) {
    Fill(src, 0x0F);
    Fill(dst, 0x3A);
    BitBlt(dst.GetCanvas(), 0, 0, 2, 1, src.GetCanvas(), 0, 0, c.op);
    EXPECT_EQ(CountValue(dst, c.expected), 6) << std::hex << c.op;
  }
}

TEST(BitBlt, ClipsAgainstBothSurfacesAndKeepsOriginsTogether) {
  struct Case {
    int dx, dy, w, h, sx, sy;
    int firstX, firstY;   // destination pixel written first
    int fromX, fromY;     // the source pixel it comes from
    int written;          // pixels written
  };
  const Case cases[] = {
      {0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 16},       // larger than both 4x4 surfaces
      {-2, -1, 4, 4, 0, 0, 0, 0, 2, 1, 6},        // destination off the top-left
      {2, 2, 4, 4, 0, 0, 2, 2, 0, 0, 4},          // destination off the bottom-right
      {0, 0, 4, 4, -3, 1, 3, 0, 0, 1, 3},         // source off the left
      {1, 1, 4, 4, 3, 3, 1, 1, 3, 3, 1},          // source corner only
      {0, 0, 4, 4, 9, 9, -1, -1, 0, 0, 0},        // source wholly outside
      {0, 0, -4, 4, 0, 0, -1, -1, 0, 0, 0},       // negative size
  };
  for (const Case& c : cases) {
    Bitmap src(4, 4), dst(4, 4);
    Pattern(src);
    Fill(dst, 7);
    BitBlt(dst.GetCanvas(), c.dx, c.dy, c.w, c.h, src.GetCanvas(), c.sx, c.sy, plat::SRCCOPY);
    const int written = 16 - CountValue(dst, 7) / 3;
    EXPECT_EQ(written, c.written) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
    if (c.firstX >= 0) {
      const uint8_t* p = dst.ScanLine(c.firstY) + 3 * c.firstX;
      EXPECT_EQ(p[0], c.fromX);
      EXPECT_EQ(p[1], c.fromY);
    }
  }
}

TEST(BitBlt, MovesOverlappingBandsOfOneBitmapAsIfReadFirst) {
  Bitmap b(3, 6);
  for (int dir : {+1, -1}) {
    Pattern(b);
    const int from = dir > 0 ? 0 : 2, to = dir > 0 ? 2 : 0;
    BitBlt(b.GetCanvas(), 0, to, 3, 4, b.GetCanvas(), 0, from, plat::SRCCOPY);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.ScanLine(to + i)[1], from + i) << dir;
  }
}

class PaintBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    plat::ApplicationInitialize();
    window = std::make_unique<plat::Window>(400, 312);
    page = window->Add<plat::Panel>(nullptr, 0, 0, 400, 312, plat::Colour{68, 68, 68});
    box = window->Add<plat::PaintBox>(page, 10, 20, 30, 5);
    window->Show();
  }
  std::unique_ptr<plat::Window> window;
  plat::Panel* page;
  plat::PaintBox* box;
};

TEST_F(PaintBoxTest, DrawingStaysInsideTheBoxAndNeedsItsPageShown) {
  Bitmap white(100, 100);
  Fill(white, 255);
  BitBlt(box->GetCanvas(), -5, -5, 100, 100, white.GetCanvas(), 0, 0, plat::SRCCOPY);
  EXPECT_EQ(CountValue(window->Frame(), 255), 30 * 5 * 3);
  EXPECT_EQ(window->Frame().ScanLine(20)[3 * 10], 255);
  EXPECT_EQ(window->Frame().ScanLine(19)[3 * 10], 68);
  // A repaint of the page shows the box in the page colour; a hidden page takes nothing.
  page->SetVisible(false);
  page->SetVisible(true);
  EXPECT_EQ(CountValue(window->Frame(), 255), 0);
  page->SetVisible(false);
  BitBlt(box->GetCanvas(), 0, 0, 30, 5, white.GetCanvas(), 0, 0, plat::SRCCOPY);
  box->GetCanvas().TextOut(0, 0, "x");
  EXPECT_EQ(CountValue(window->Frame(), 255), 0);
}

// What is drawn is reported as the areas of the controls drawn on, and those alone reach
// the back end.
TEST_F(PaintBoxTest, DrawingReportsTheBoxesAreaAndOnlyThatIsPresented) {
  auto areas = [this] {
    std::vector<std::array<int, 4>> out;
    for (const backend::FrameRect& r : window->Damage()) out.push_back({r.x0, r.y0, r.x1, r.y1});
    return out;
  };
  plat::ProcessMessages();  // presents the shown window
  EXPECT_FALSE(window->FrameDirty());
  auto* other = window->Add<plat::PaintBox>(page, 100, 50, 8, 8);
  Bitmap white(100, 100);
  Fill(white, 255);
  for (int i = 0; i < 2; ++i) {
    BitBlt(box->GetCanvas(), 2, 2, 4, 1, white.GetCanvas(), 0, 0, plat::SRCCOPY);
    other->GetCanvas().FillRect(0, 0, 1, 1, plat::Colour{255, 255, 255});
  }
  using Area = std::array<int, 4>;
  EXPECT_EQ(areas(), (std::vector<Area>{{10, 20, 40, 25}, {100, 50, 108, 58}}));
  // A pixel drawn on the frame outside every report stays off the screen.
  window->Frame().ScanLine(300)[3 * 300] = 255;
  plat::ProcessMessages();
  EXPECT_EQ(headless::FramePixels()[(22 * 400 + 12) * 3], 255);
  EXPECT_EQ(headless::FramePixels()[(50 * 400 + 100) * 3], 255);
  EXPECT_EQ(headless::FramePixels()[(300 * 400 + 300) * 3], 68);
  // Past a handful of areas, one rectangle round them all.
  for (int i = 0; i < 9; ++i) window->MarkDirty(20 * i, 100 + i, 5, 5);
  EXPECT_EQ(areas(), (std::vector<Area>{{0, 100, 165, 113}}));
  // A part of the window outside the frame is left out; a whole repaint is the frame.
  window->ClearDirty();
  window->MarkDirty(390, -10, 50, 20);
  EXPECT_EQ(areas(), (std::vector<Area>{{390, 0, 400, 10}}));
  window->Repaint();
  EXPECT_EQ(areas(), (std::vector<Area>{{0, 0, 400, 312}}));
}

TEST_F(PaintBoxTest, HidingAControlRepaintsOnlyWhereItStood) {
  auto* button = window->Add<plat::Button>(page, 200, 200, 60, 30, "X", plat::Font{}, false, 0);
  button->SetVisible(true);
  Bitmap white(30, 5);
  Fill(white, 255);
  BitBlt(box->GetCanvas(), 0, 0, 30, 5, white.GetCanvas(), 0, 0, plat::SRCCOPY);
  button->SetVisible(false);
  EXPECT_EQ(CountValue(window->Frame(), 255), 30 * 5 * 3);  // the box keeps its drawing
  EXPECT_EQ(window->Frame().ScanLine(210)[3 * 210], 68);     // the page where it stood
}

TEST(Text, DrawingTwiceGivesThePixelsOfDrawingOnce) {
  const std::string text = plat::Sjis("観戦モードで話す Abc");
  for (auto style : {plat::BrushStyle::Clear, plat::BrushStyle::Solid}) {
    Bitmap once(300, 20), twice(300, 20);
    Fill(once, 68);
    Fill(twice, 68);
    for (Bitmap* b : {&once, &twice}) {
      b->GetCanvas().font = plat::Font{15, true, false, plat::Colour{255, 255, 255}};
      b->GetCanvas().brush = plat::Brush{style, plat::Colour{68, 68, 68}};
    }
    once.GetCanvas().TextOut(2, 1, text);
    twice.GetCanvas().TextOut(2, 1, text);
    twice.GetCanvas().TextOut(2, 1, text);
    int lit = 0;
    for (int y = 0; y < 20; ++y) {
      ASSERT_EQ(0, std::memcmp(once.ScanLine(y), twice.ScanLine(y), 900)) << "row " << y;
      for (int x = 0; x < 900; ++x) lit += once.ScanLine(y)[x] == 255;
    }
    EXPECT_GT(lit, 100);  // something was drawn
  }
}

TEST(Text, HeightsGiveCharacterOrCellHeight) {
  Bitmap b(10, 10);
  plat::Canvas& c = b.GetCanvas();
  c.font.height = 15;  // the whole cell
  EXPECT_LE(c.TextHeight(), 15);
  EXPECT_GE(c.TextHeight(), 14);
  c.font.height = -12;  // the character: the cell is taller
  EXPECT_GE(c.TextHeight(), 12);
}

// The face is proportional: narrow letters take less room than wide ones, which a
// fixed-width Japanese face (every Latin letter half a square) would not do.
TEST(Text, WidthsAreThoseOfAProportionalFace) {
  Bitmap b(10, 10);
  plat::Canvas& c = b.GetCanvas();
  for (int height : {-12, -16}) {
    SCOPED_TRACE(height);
    c.font.height = height;
    EXPECT_LT(c.TextWidth("iii") * 2, c.TextWidth("WWW"));
    EXPECT_LT(c.TextWidth("ii"), c.TextWidth(plat::Sjis("観観")));
  }
}

TEST(Text, ClearBrushLeavesTheCellAndSolidBrushFillsIt) {
  for (auto style : {plat::BrushStyle::Clear, plat::BrushStyle::Solid}) {
    Bitmap b(60, 20);
    Fill(b, 10);
    b.GetCanvas().font = plat::Font{15, false, false, plat::Colour{255, 255, 255}};
    b.GetCanvas().brush = plat::Brush{style, plat::Colour{68, 68, 68}};
    b.GetCanvas().TextOut(0, 0, "-");
    EXPECT_EQ(CountValue(b, 68) > 0, style == plat::BrushStyle::Solid);
  }
}

TEST(ShiftJis, ConvertsWithTheDesktopCodePage) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  // The wave dash, minus and friends are where CP932 differs from plain Shift-JIS.
  for (const Case& c : {Case{"\x81\x60", "～"}, {"\x81\x7C", "－"}, {"\x81\x5C", "―"},
                        {"\x82\xA0", "あ"}, {"abc", "abc"}, {"\x87\x40", "①"}}) {
    EXPECT_EQ(plat::ToUtf8(c.sjis), c.utf8);
    EXPECT_EQ(plat::FromUtf8(c.utf8), c.sjis);
  }
  EXPECT_EQ(plat::ToUtf8("a\x81"), "a\xEF\xBF\xBD");  // a lead byte cut short
  EXPECT_THROW(plat::FromUtf8("\xF0\x9F\x98\x80"), plat::Error);  // no CP932 form
  EXPECT_TRUE(plat::SameTextIgnoreCase("#goTO", "#Goto"));
  EXPECT_FALSE(plat::SameTextIgnoreCase("#Got", "#Goto"));
  EXPECT_FALSE(plat::SameTextIgnoreCase("\x82\x60", "\x82\x81"));  // full-width A and a
}

TEST(Files, BackslashPathsAndFoldersAreNotFiles) {
  TempDir dir;
  std::filesystem::create_directories("dat/folder.txt");
  PutFile("dat/a.txt", "");
  const std::string base = dir.Path().string() + "\\dat\\";
  EXPECT_EQ(plat::NativePath("dat\\a.txt"), "dat/a.txt");
  EXPECT_TRUE(plat::FileExists(base + "a.txt"));
  EXPECT_FALSE(plat::FileExists(base + "folder.txt"));
  EXPECT_FALSE(plat::FileExists(base + "missing.txt"));
}

}  // namespace
