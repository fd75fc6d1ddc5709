// Ctrl+C in a whole game: the clipboard gets the text the player is reading, in UTF-8.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "story/UnitStory.h"

namespace gametest {
namespace {

class CopyPage : public GameTest {
 protected:
  // Runs the story, presses Ctrl+C once when `when` first holds, and gives the clipboard.
  std::string CopyWhen(std::function<bool()> when) {
    bool copied = false;
    Watch([&] {
      if (copied || !Form1 || !when()) return;
      headless::KeyAt(headless::Now(), backend::Key::C, backend::kModCtrl);
      headless::CloseAt(headless::Now() + 10);
      copied = true;
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(copied);
    return headless::ClipboardText();
  }
};

TEST_F(CopyPage, TheTitleOnTheTitlePage) {
  Story({"はなし"});
  EXPECT_EQ(CopyWhen([] { return headless::Now() > kStart + 200; }), "■■■■\n■■\n");
}

TEST_F(CopyPage, TheRowsOfTheTextBoxEachMessageWhole) {
  struct Case {
    const char* what;
    size_t typed;  // messages typed out in full when Ctrl+C is pressed
    std::string page;
  } cases[] = {
      // The second message is still being typed: it is copied whole.
      {"two rows", 1, "一行目\n二行目のはなし\n"},
      // Five messages: the first row has moved up out of the box.
      {"rows moved up", 4, "二行目のはなし\n三行目\n四行目\n五行目\n"},
      // A blank line starts a new page.
      {"new page", 5, "新しいページ\n"},
  };
  Story({"#PDown 0", "一行目", "二行目のはなし", "三行目", "四行目", "五行目", "", "新しいページ", "#Stop"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    headless::ClickAt(kClickAt, kMainX, kMainY);
    EXPECT_EQ(CopyWhen([&] { return Typed().size() >= c.typed && !PendingMessage.empty(); }),
              c.page);
  }
}

}  // namespace
}  // namespace gametest
