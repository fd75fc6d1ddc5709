// The window toolkit: clicks, keyboard focus, pages and the form's layout.
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"

namespace {

using backend::InputEvent;

// A window with a clickable button and, outside the client area, a dummy that takes the
// focus back after every click, as the game's form does.
class ClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset(1000);
    plat::ApplicationInitialize();
    window = std::make_unique<plat::Window>(400, 312);
    auto* page = window->Add<plat::Panel>(nullptr, 0, 0, 400, 312, plat::Colour{68, 68, 68});
    button = window->Add<plat::Button>(page, 100, 100, 64, 40, "GO", plat::Font{}, false, 0);
    dummy = window->Add<plat::Button>(nullptr, 432, 32, 65, 25, "Dummy", plat::Font{}, true, 1);
    button->OnClick = [this] {
      ++clicks;
      dummy->SetFocus();
    };
    window->Show();
  }
  void Input(InputEvent::Kind kind, int x, int y, backend::Key key = backend::Key::None) {
    headless::Schedule(headless::Now(), InputEvent{kind, x, y, key});
    plat::ProcessMessages();
  }
  std::unique_ptr<plat::Window> window;
  plat::Button* button = nullptr;
  plat::Button* dummy = nullptr;
  int clicks = 0;
};

TEST_F(ClickTest, AClickRunsTheHandlerOnceAndLeavesTheFocusOnTheDummy) {
  EXPECT_TRUE(dummy->Focused());  // the only tab stop takes the focus at the start
  Input(InputEvent::Kind::MouseDown, 120, 120);
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(clicks, 0);  // a button clicks on release
  Input(InputEvent::Kind::MouseUp, 121, 121);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Pressed());
  EXPECT_TRUE(dummy->Focused());
  for (auto key : {backend::Key::Space, backend::Key::Return, backend::Key::Tab})
    Input(InputEvent::Kind::KeyDown, 0, 0, key);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, APressReleasedOutsideDoesNotClick) {
  Input(InputEvent::Kind::MouseDown, 120, 120);
  Input(InputEvent::Kind::MouseMove, 300, 300);
  EXPECT_FALSE(button->Pressed());  // shown raised while the pointer is away
  Input(InputEvent::Kind::MouseMove, 110, 110);
  EXPECT_TRUE(button->Pressed());
  Input(InputEvent::Kind::MouseMove, 300, 300);
  Input(InputEvent::Kind::MouseUp, 300, 300);
  EXPECT_EQ(clicks, 0);
  // A press that began elsewhere and is released over the button does not click either.
  Input(InputEvent::Kind::MouseDown, 10, 10);
  Input(InputEvent::Kind::MouseUp, 120, 120);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickTest, AHiddenButtonTakesNoClicksAndIsNotDrawn) {
  const plat::Bitmap& frame = window->Frame();
  EXPECT_NE(frame.ScanLine(120)[3 * 120], 68);  // the face is drawn
  button->SetVisible(false);
  EXPECT_EQ(frame.ScanLine(120)[3 * 120], 68);  // the page shows where it stood
  Input(InputEvent::Kind::MouseDown, 120, 120);
  Input(InputEvent::Kind::MouseUp, 120, 120);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickTest, AnErrorInAHandlerIsShownAndPumpingGoesOn) {
  button->OnClick = [] { throw plat::Error(plat::Sjis("困った")); };
  Input(InputEvent::Kind::MouseDown, 120, 120);
  Input(InputEvent::Kind::MouseUp, 120, 120);
  ASSERT_EQ(headless::Boxes().size(), 1u);
  EXPECT_EQ(headless::Boxes()[0].text, "困った");
  Input(InputEvent::Kind::Close, 0, 0);
  EXPECT_TRUE(plat::ApplicationTerminated());
}

TEST(Form, ComponentsStandWhereTheFormPutsThem) {
  headless::Reset(1000);
  plat::ApplicationInitialize();
  TForm1 form;
  struct Place {
    plat::Control* c;
    int left, top, width, height;
  };
  for (const Place& p : std::initializer_list<Place>{
           {form.PageMain, 0, 0, 400, 312},   {form.PntMain, 0, 0, 316, 236},
           {form.PntText, 8, 244, 300, 60},   {form.BtnMain, 326, 256, 64, 41},
           {form.BtnDummy, 432, 32, 65, 25},  {form.PntPower, 334, 18, 48, 200},
           {form.PageTitle, 0, 0, 400, 312},  {form.BtnTitle, 326, 256, 64, 41},
           {form.PntGuide0, 326, 0, 64, 18},  {form.PntGuide1, 326, 218, 64, 18},
           {form.PntTitle, 40, 56, 241, 81},  {form.BtnTitle2, 176, 256, 113, 41}}) {
    EXPECT_EQ(p.c->Left(), p.left);
    EXPECT_EQ(p.c->Top(), p.top);
    EXPECT_EQ(p.c->Width(), p.width);
    EXPECT_EQ(p.c->Height(), p.height);
  }
  EXPECT_EQ(form.Caption(), "Quorvane");
  EXPECT_EQ(form.BtnMain->Caption(), "FIRE!!");
  EXPECT_EQ(form.BtnTitle->Caption(), "START");
  // 観戦モード in Shift-JIS.
  EXPECT_EQ(form.BtnTitle2->Caption(), "\x8A\xCF\x90\xED\x83\x82\x81\x5B\x83\x68");
  // The unseen holder first in tab order, so the window opens with no focus frame in
  // sight; then the title page's two buttons. FIRE!! is pressed from the holder.
  EXPECT_TRUE(form.BtnDummy->TabStop());
  EXPECT_FALSE(form.BtnMain->TabStop());
  EXPECT_TRUE(form.BtnTitle->TabStop());
  EXPECT_TRUE(form.BtnTitle2->TabStop());
  EXPECT_LT(form.BtnDummy->TabOrder(), form.BtnTitle->TabOrder());
  EXPECT_LT(form.BtnTitle->TabOrder(), form.BtnTitle2->TabOrder());
  for (plat::Button* b : {form.BtnMain, form.BtnTitle, form.BtnTitle2})
    EXPECT_EQ(b->font, (plat::Font{-16, true, true, plat::Colour{}}));
  // BtnDummy lies outside the client area: it is never seen.
  EXPECT_GE(form.BtnDummy->ClientLeft(), form.ClientWidth());
}

}  // namespace
