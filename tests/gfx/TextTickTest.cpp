#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Text.h"
#include "story/UnitStory.h"

namespace gfxtest {
namespace {

class TextTickTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    BuildImages();
  }

  // The text box as a single drawing of each line on its row over the grey backdrop.
  static std::unique_ptr<plat::Bitmap> Reference(const std::vector<std::string>& rows) {
    auto bmp = std::make_unique<plat::Bitmap>(300, 60);
    plat::Canvas& c = bmp->GetCanvas();
    plat::BitBlt(c, 0, 0, 300, 60, TextBackdrop->GetCanvas(), 0, 0, plat::SRCCOPY);
    c.font = TextCanvas->GetCanvas().font;
    c.brush = TextCanvas->GetCanvas().brush;
    for (size_t r = 0; r < rows.size(); ++r) c.TextOut(0, int(15 * r), rows[r]);
    return bmp;
  }

  // The text box bitmap and its copy on the window both show these rows.
  ::testing::AssertionResult BoxHolds(const std::vector<std::string>& rows) {
    const auto want = Reference(rows);
    auto r = SameRect(*TextCanvas, 0, 0, *want, 0, 0, 300, 60);
    if (!r) return r << " (text box bitmap)";
    r = BoxShows(Form1->PntText, *want, 0, 0, 300, 60);
    if (!r) return r << " (window)";
    return ::testing::AssertionSuccess();
  }

  // Ticks until the current message is typed out.
  void TypeOut() {
    TextTick();
    for (int guard = 0; !PendingMessage.empty() && guard < 1000; ++guard) TextTick();
  }

  static bool HasWhite(const plat::Bitmap& b, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (PixelOf(b, x, y) == (Px{255, 255, 255})) return true;
    return false;
  }
};

TEST_F(TextTickTest, TypesOneCharacterAndNeverSplitsADoubleByteOne) {
  plat::BitBlt(TextCanvas->GetCanvas(), 0, 0, 300, 60, TextBackdrop->GetCanvas(), 0, 0,
               plat::SRCCOPY);
  struct Case {
    std::string pending, typed;
  } cases[] = {
      {"ab", "a"},
      {"\x82\xA0" "b", "\x82\xA0"},  // a hiragana: lead byte 0x82 and its trail byte
      {"\x81\x40", "\x81\x40"},      // full-width space, lowest lead byte
      {"\x9F\xFC", "\x9F\xFC"},
      {"\xE0\x40z", "\xE0\x40"},
      {"\xFC\xFC", "\xFC\xFC"},
      {"\x80z", "\x80"},            // not lead bytes: typed alone
      {"\xA0z", "\xA0"},
      {"\xDFz", "\xDF"},
      {"\xFDz", "\xFD"},
      {"\x82", "\x82"},            // a lead byte at the very end takes nothing beyond it
      {"\x82\xA0", "\x82\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pending));
    PendingMessage = c.pending;
    ShownLine.clear();
    NewPageFlag = false;
    LineRow = 0;
    TextTick();
    EXPECT_EQ(ShownLine, c.typed);
    EXPECT_EQ(PendingMessage, c.pending.substr(c.typed.size()));
    EXPECT_TRUE(BoxHolds({c.typed}));
  }
}

TEST_F(TextTickTest, PausedOrHaltedOnlyRepaintsTheBox) {
  WriteStory({"abc"});
  TextTick();
  ASSERT_EQ(ShownLine, "a");
  for (int32_t state : {Paused, Halted}) {
    SCOPED_TRACE(state);
    GameState = state;
    Form1->PntText->GetCanvas().FillRect(0, 0, 300, 60, plat::Colour{1, 2, 3});
    TextTick();
    EXPECT_EQ(ShownLine, "a");
    EXPECT_EQ(PendingMessage, "bc");
    EXPECT_TRUE(BoxHolds({"a"}));
  }
  // Typing goes on where it stopped.
  GameState = Watching;
  TextTick();
  EXPECT_EQ(ShownLine, "ab");
  EXPECT_TRUE(BoxHolds({"ab"}));
}

// Four messages fill the rows; from the fifth on each one scrolls the box up a row and is
// typed on the last row, cleared to the grey first; a blank line starts a cleared box.
TEST_F(TextTickTest, MessagesFillRowsThenScrollAndABlankLineClears) {
  WriteStory({"A", "B", "C", "D", " E", "F", "", "G"});
  struct Step {
    int32_t row;
    std::vector<std::string> rows;
  } steps[] = {
      {0, {"A"}},
      {1, {"A", "B"}},
      {2, {"A", "B", "C"}},
      {3, {"A", "B", "C", "D"}},
      {3, {"B", "C", "D", " "}},  // the fifth message's first tick: its row shows only grey
      {3, {"B", "C", "D", " E"}},
      {3, {"C", "D", " E", "F"}},
      {0, {"G"}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    TextTick();
    EXPECT_EQ(LineRow, steps[i].row);
    EXPECT_FALSE(NewPageFlag);
    EXPECT_TRUE(BoxHolds(steps[i].rows));
  }
  // The rows did differ, so the comparisons above could tell them apart.
  const auto d = Reference({"A", "B", "C", "D"});
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(HasWhite(*d, 0, 15 * r, 300, 15)) << r;
  EXPECT_FALSE(SameRect(*d, 0, 0, *d, 0, 15, 300, 15));
}

// The line is drawn again at every tick; the box must look as if each line were drawn once.
TEST_F(TextTickTest, LineTypedTickByTickLooksLikeOneDrawing) {
  const std::string line = plat::Sjis("走れ、カメ！ Run, tortoise, run!");
  WriteStory({line, line});
  TypeOut();
  EXPECT_EQ(ShownLine, line);
  EXPECT_TRUE(BoxHolds({line}));
  TypeOut();
  EXPECT_TRUE(BoxHolds({line, line}));
}

TEST_F(TextTickTest, MessageWiderThanTheBoxIsCutAtTheEdge) {
  const std::string wide(80, 'W');
  WriteStory({wide, "b"});
  TextTick();
  const std::vector<uint8_t> before = FrameBytes();
  TypeOut();
  ASSERT_EQ(ShownLine, wide);
  EXPECT_GT(TextCanvas->GetCanvas().TextWidth(wide), 300);
  EXPECT_TRUE(BoxHolds({wide}));
  EXPECT_TRUE(HasWhite(*TextCanvas, 290, 0, 10, 15)) << "text reaches the right edge";
  EXPECT_FALSE(HasWhite(*TextCanvas, 0, 15, 300, 45)) << "and nothing wraps";
  EXPECT_TRUE(FrameSameOutside(before, Form1->PntText));
  TextTick();
  EXPECT_EQ(LineRow, 1);
  EXPECT_TRUE(BoxHolds({wide, "b"}));
}

// The tick in which the story reports its stop draws nothing; later ticks only repaint,
// until the state is changed from outside and the story reads on past the stop.
TEST_F(TextTickTest, StopHaltsTheStoryWithoutDrawing) {
  WriteStory({"A", "#Stop", "B"});
  TextTick();
  ASSERT_TRUE(BoxHolds({"A"}));
  Form1->PntText->GetCanvas().FillRect(0, 0, 300, 60, plat::Colour{1, 2, 3});
  const std::vector<uint8_t> before = FrameBytes();
  TextTick();
  EXPECT_EQ(GameState, Halted);
  EXPECT_EQ(LineRow, 0);
  EXPECT_EQ(FrameBytes(), before) << "the halting tick draws nothing";
  EXPECT_TRUE(SameRect(*TextCanvas, 0, 0, *Reference({"A"}), 0, 0, 300, 60));

  TextTick();
  EXPECT_EQ(GameState, Halted);
  EXPECT_TRUE(BoxHolds({"A"}));
  EXPECT_TRUE(PendingMessage.empty());

  GameState = Watching;
  TextTick();
  EXPECT_EQ(ShownLine, "B");
  EXPECT_TRUE(BoxHolds({"A", "B"}));
}

// A step that finds no message still takes a row, with nothing typed on it.
TEST_F(TextTickTest, StepWithoutMessageStillTakesARow) {
  WriteStory({"A"});
  TextTick();
  TextTick();
  EXPECT_EQ(LineRow, 1);
  EXPECT_TRUE(ShownLine.empty());
  EXPECT_TRUE(BoxHolds({"A", ""}));
}

}  // namespace
}  // namespace gfxtest
