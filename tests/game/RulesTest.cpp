// The rules of power and the main button's captions, called directly on a window that
// was made but never run. (The unlock check is tested with the note's module, in
// tests/core.)
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "GameFixture.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Toolkit.h"
#include "sched/MySaying.h"
#include "sched/MyTime.h"
#include "script/MyScript.h"
#include "sound/MyMidi.h"
#include "sound/MyWave.h"
#include "story/UnitStory.h"

namespace gametest {
namespace {

class Rules : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Story({"ことば"});
    Fresh();
  }
  void TearDown() override {
    Form1 = nullptr;
    form_.reset();
    GameTest::TearDown();
  }

  // Every module and the back end as at program start, and a new window showing the game
  // page.
  void Fresh() {
    Form1 = nullptr;
    form_.reset();
    headless::Reset(kStart);
    plat::ApplicationInitialize();
    ResetModules();
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    Form1->PageTitle->SetVisible(false);
    Form1->PageMain->SetVisible(true);
    powerAtBox_.clear();
    titleShownAtBox_.clear();
    // The values each box opens on.
    headless::OnMessageBox([this](const headless::BoxRecord&) {
      powerAtBox_.push_back(Power);
      titleShownAtBox_.push_back(Form1->PageTitle->Showing());
    });
  }

  // The two boxes of a loss, and the values once it is over.
  void ExpectLoss(const char* caption, const char* text, int32_t powerAtFirstBox) {
    const auto& boxes = headless::Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[1].caption, "敗北");
    EXPECT_EQ(boxes[1].text, "ゲームオーバー");
    EXPECT_EQ(powerAtBox_[0], powerAtFirstBox);
    EXPECT_EQ(titleShownAtBox_, (std::vector<bool>{false, true}));
    EXPECT_EQ(powerAtBox_[1], 100);
    EXPECT_EQ(DrainRate, 5);
    EXPECT_EQ(Speaker, 0);
    EXPECT_EQ(GameState, Playing);
  }

  std::unique_ptr<TForm1> form_;
  std::vector<int32_t> powerAtBox_;
  std::vector<bool> titleShownAtBox_;
};

TEST_F(Rules, FireAddsTheSpeakersBoostAndLosesFromTwoHundredOn) {
  struct Case {
    int32_t speaker, power, after;
    bool loses;
  } cases[] = {
      {0, 0, 20, false},   {0, 179, 199, false}, {0, 180, 200, true},
      {0, 195, 200, true}, {1, 189, 199, false}, {1, 190, 200, true},
      {1, 195, 200, true},
      {0, 204, 200, true},  // above the top after a negative drain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speaker " << c.speaker << " power " << c.power);
    Fresh();
    Speaker = c.speaker;
    Power = c.power;
    GameState = Playing;
    Fire();
    if (c.loses) {
      ExpectLoss("言過ぎ", "口が滑ってしまった！", c.after);
    } else {
      EXPECT_EQ(Power, c.after);
      EXPECT_TRUE(headless::Boxes().empty());
    }
  }
}

TEST_F(Rules, DrainTakesTheRateOnlyInPlayAndLosesAtZero) {
  struct Case {
    int32_t state, power, rate, after;
    bool loses;
  } cases[] = {
      {Playing, 100, 5, 95, false},
      {Playing, 6, 5, 1, false},
      {Playing, 1, 5, 0, true},  // 1 is not above 5: the floor, and the loss in that tick
      {Playing, 5, 5, 0, true},
      {Playing, 100, 0, 100, false},
      {Playing, 100, -5, 105, false},
      {Playing, 198, -5, 203, false},  // past the top without a loss
      {Playing, 0, -5, 5, false},
      {Playing, INT32_MAX - 1, -5, INT32_MAX, false},  // held at the top of the range
      {Playing, 10, INT32_MIN, INT32_MAX, false},
      {Watching, 100, 5, 100, false},
      {Paused, 100, 5, 100, false},
      {Won, 3, 5, 3, false},
      {Halted, 100, 5, 100, false},
      {Watching, 0, 5, 0, true},  // the loss looks at the level in every state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << " power " << c.power
                                      << " rate " << c.rate);
    Fresh();
    GameState = c.state;
    Power = c.power;
    DrainRate = c.rate;
    DrainTick();
    if (c.loses) {
      ExpectLoss("沈黙", "返す言葉を失った・・・", c.after);
    } else {
      EXPECT_EQ(Power, c.after);
      EXPECT_EQ(GameState, c.state);
      EXPECT_TRUE(headless::Boxes().empty());
    }
  }
}

TEST_F(Rules, SixDrainsToOneThenToZeroAndTheSilenceLossComesInThatTick) {
  Power = 6;
  DrainTick();
  EXPECT_EQ(Power, 1);
  EXPECT_TRUE(headless::Boxes().empty());
  DrainTick();
  ExpectLoss("沈黙", "返す言葉を失った・・・", 0);
}

TEST_F(Rules, NegativeDrainPassesTheTopAndTheNextPressLoses) {
  Power = 195;
  DrainRate = -10;
  DrainTick();
  DrainTick();
  EXPECT_EQ(Power, 215);
  EXPECT_TRUE(headless::Boxes().empty());
  Fire();
  ExpectLoss("言過ぎ", "口が滑ってしまった！", 200);
}

TEST_F(Rules, MainButtonFollowsItsExactCaption) {
  struct Case {
    const char* caption;
    int32_t state;
    int32_t stateAfter;
    const char* captionAfter;
    int32_t powerAfter;
  } cases[] = {
      {"FIRE!!", Playing, Playing, "FIRE!!", 120},
      {"FIRE!!", Halted, Halted, "FIRE!!", 120},  // the press works while halted
      {"STOP", Watching, Paused, "GO!", 100},
      {"STOP", Halted, Paused, "GO!", 100},
      {"GO!", Paused, Watching, "STOP", 100},
      {"fire!!", Playing, Playing, "fire!!", 100},
      {"STOP ", Watching, Watching, "STOP ", 100},
      {"GO", Paused, Paused, "GO", 100},
      {"", Playing, Playing, "", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Power = 100;
    Speaker = 0;
    GameState = c.state;
    Form1->BtnMain->SetCaption(c.caption);
    Form1->BtnMain->SetFocus();
    Form1->BtnMainClick();
    EXPECT_EQ(GameState, c.stateAfter);
    EXPECT_EQ(Form1->BtnMain->Caption(), c.captionAfter);
    EXPECT_EQ(Power, c.powerAfter);
    EXPECT_TRUE(Form1->BtnDummy->Focused());
  }
}

}  // namespace
}  // namespace gametest
