// A fresh game state in a temporary working folder with its own dat/, and a window for
// the win to hide its button on.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/TempDir.h"
#include "app/Unit1.h"
#include "backend/headless/Headless.h"
#include "core/UnitCore.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "script/MyCrypt.h"
#include "script/MyScript.h"
#include "story/UnitStory.h"

using Lines = std::vector<std::string>;

// A script as the game ships it: lines written here in UTF-8, stored as Shift-JIS joined by
// CR LF, scrambled.
inline void PutScript(const std::string& path, const Lines& utf8Lines) {
  std::string text;
  for (const auto& line : utf8Lines) text += plat::Sjis(line) + "\r\n";
  PutFile(path, Descramble(text));
}

class StoryTest : public ::testing::Test {
 public:
  struct Outcome {
    std::string message;  // UTF-8
    bool halt = false;
    bool newPage = false;
    bool operator==(const Outcome&) const = default;
  };

 protected:
  void SetUp() override {
    headless::Reset();
    plat::ApplicationInitialize();
    MyScriptInit();
    UnitStoryInit();
    UnitCoreInit();
    Unit1Init();
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
  }
  void TearDown() override {
    Form1 = nullptr;
    form_.reset();
  }

  void StartStory(const Lines& utf8Lines) {
    PutScript("dat/story.txt", utf8Lines);
    InitStory();
  }

  friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{\"" << o.message << "\", halt " << o.halt << ", newPage " << o.newPage
              << "}";
  }

  // One step as the text box makes it: the pending message has been typed out; after the
  // step the box reads the story state and starts a fresh page if asked.
  Outcome Step() {
    PendingMessage.clear();
    ShownLine.clear();
    StoryStep();
    Outcome o{plat::ToUtf8(PendingMessage), HaltFlag, NewPageFlag};
    NewPageFlag = false;
    return o;
  }

  static bool TerminationRequested() {
    plat::ProcessMessages();
    return plat::ApplicationTerminated();
  }

  TempDir dir_;
  std::unique_ptr<TForm1> form_;
};
