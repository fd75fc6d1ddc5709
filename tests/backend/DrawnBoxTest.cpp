// The answering of a drawn message box: the OK button held, dragged off and back, let go;
// the keys that answer only when they went down while the box was open.
#include <gtest/gtest.h>

#include "backend/DrawnBox.h"

namespace {

using backend::DrawnBox;
using backend::Key;
using R = DrawnBox::Result;

backend::MessageBoxView View() {
  backend::MessageBoxView v;
  v.width = 100;
  v.height = 60;
  v.face.assign(100 * 60 * 3, 1);
  v.facePressed.assign(100 * 60 * 3, 2);
  v.okLeft = 40;
  v.okTop = 40;
  v.okWidth = 20;
  v.okHeight = 10;
  return v;
}

TEST(DrawnBox, AClickOnOkAnswersAndThePressedFaceFollowsThePointer) {
  const backend::MessageBoxView view = View();
  DrawnBox box(view, 2);  // shown at twice the face: OK spans 80..119 x 80..99
  EXPECT_EQ(box.MouseDown(79, 85, true), R::None);  // just left of OK
  EXPECT_EQ(box.MouseUp(85, 85, true), R::None);    // not held: a release alone does nothing
  EXPECT_EQ(box.MouseDown(80, 85, true), R::Redraw);
  EXPECT_EQ(&box.Face(), &view.facePressed);
  EXPECT_EQ(box.MouseMove(100, 90, true), R::None);   // still on OK
  EXPECT_EQ(box.MouseMove(10, 10, true), R::Redraw);  // off it: up again
  EXPECT_EQ(&box.Face(), &view.face);
  EXPECT_EQ(box.MouseMove(10, 10, false), R::None);
  EXPECT_EQ(box.MouseMove(119, 99, true), R::Redraw);  // back on its last pixel
  EXPECT_EQ(box.MouseUp(119, 99, true), R::Answered);
}

TEST(DrawnBox, AReleaseOffOkOrOffTheBoxLetsTheButtonUpWithoutAnswering) {
  const backend::MessageBoxView view = View();
  DrawnBox box(view, 1);
  ASSERT_EQ(box.MouseDown(45, 45, true), R::Redraw);
  EXPECT_EQ(box.MouseUp(45, 45, false), R::Redraw);  // let go over the game window
  EXPECT_EQ(&box.Face(), &view.face);
  ASSERT_EQ(box.MouseDown(45, 45, false), R::None);  // a press elsewhere holds nothing
  EXPECT_EQ(box.MouseMove(45, 45, true), R::None);
  ASSERT_EQ(box.MouseDown(45, 45, true), R::Redraw);
  EXPECT_EQ(box.MouseMove(0, 0, true), R::Redraw);
  EXPECT_EQ(box.MouseUp(0, 0, true), R::None);  // already shown up
}

TEST(DrawnBox, OnlyAnAnswerKeyThatWentDownInTheBoxAnswersOnItsRelease) {
  struct Case {
    const char* what;
    std::vector<std::pair<bool, Key>> keys;  // down?, key
    bool answered;
  } cases[] = {
      {"the release of the key that opened the box", {{false, Key::Return}}, false},
      {"Return down and up", {{true, Key::Return}, {false, Key::Return}}, true},
      {"Space down and up", {{true, Key::Space}, {false, Key::Space}}, true},
      {"Escape down and up", {{true, Key::Escape}, {false, Key::Escape}}, true},
      {"Space down, Return up", {{true, Key::Space}, {false, Key::Return}}, false},
      {"Tab down and up", {{true, Key::Tab}, {false, Key::Tab}}, false},
      {"M down and up", {{true, Key::M}, {false, Key::M}}, false},
  };
  const backend::MessageBoxView view = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnBox box(view, 1);
    bool answered = false;
    for (const auto& [down, key] : c.keys)
      answered = (down ? box.KeyDown(key) : box.KeyUp(key)) == R::Answered;
    EXPECT_EQ(answered, c.answered);
  }
}

TEST(DrawnBox, OnlyAControllerAnswerButtonThatWentDownInTheBoxAnswersOnItsRelease) {
  using backend::PadButton;
  struct Case {
    const char* what;
    std::vector<std::pair<bool, PadButton>> buttons;  // down?, button
    bool answered;
  } cases[] = {
      {"the release of the A that opened the box", {{false, PadButton::South}}, false},
      {"A down and up", {{true, PadButton::South}, {false, PadButton::South}}, true},
      {"B down and up", {{true, PadButton::East}, {false, PadButton::East}}, true},
      {"Start down and up", {{true, PadButton::Start}, {false, PadButton::Start}}, true},
      {"A down, B up", {{true, PadButton::South}, {false, PadButton::East}}, false},
      {"X down and up", {{true, PadButton::West}, {false, PadButton::West}}, false},
      {"Back down and up", {{true, PadButton::Back}, {false, PadButton::Back}}, false},
  };
  const backend::MessageBoxView view = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnBox box(view, 1);
    bool answered = false;
    for (const auto& [down, button] : c.buttons)
      answered = (down ? box.PadDown(button) : box.PadUp(button)) == R::Answered;
    EXPECT_EQ(answered, c.answered);
  }
}

}  // namespace
