#include "app/Unit1.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/UnitCore.h"
#include "gfx/UnitBmp.h"
#include "platform/Errors.h"
#include "platform/GameTexts.h"
#include "platform/PlayState.h"
#include "platform/PlayerWindow.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/WindowKeys.h"
#include "sched/MySaying.h"
#include "sched/MyTime.h"
#include "script/MyScript.h"
#include "script/MyTextIO.h"
#include "sound/MyMidi.h"
#include "sound/MyWave.h"
#include "story/UnitStory.h"

TForm1* Form1 = nullptr;
std::vector<std::string> TitleLines;
int32_t TitleBrightness = 255;
GameHooks Hooks;

namespace {

constexpr plat::Colour kPageColour{68, 68, 68};
const char* const kTitle = "Quorvane";

plat::Font WindowFont() { return plat::Font{-12, false, false, plat::Colour{0, 0, 0}}; }
plat::Font ButtonFont() { return plat::Font{-16, true, true, plat::Colour{0, 0, 0}}; }

// The title is a few lines. What was read of a missing or unreadable one is shown without
// a word; a title past the bound shows its whole lines within it, after a box that says so.
constexpr size_t kTitleMaxBytes = 16 << 10;
const char* const kTitleFile = "dat\\title.txt";

void ReadTitle() {
  if (int error = ReadTextFile(kTitleFile, kTitleMaxBytes, TitleLines); error == EFBIG)
    plat::MessageBox(LocatedText(kTitleFile, 0, plat::ReadFailureText(error)), kTitle);
}

// A game or a spectator story is in progress while the game page is up, its ending
// included.
plat::PlayState PlayStateNow() {
  if (!Form1) return {};
  return {Form1->MainButton(), Form1->PageMain->Showing()};
}

}  // namespace

void Unit1Init() {
  Form1 = nullptr;
  TitleLines.clear();
  TitleBrightness = 255;
  Hooks = {};
}

// The components in their declared order, with the places and settings of the form's
// description. BtnDummy lies right of the client area: never seen, it holds the focus,
// and Space or Return there press the main button. The title page's two buttons follow it
// in tab order, so Tab shows the focus on them and the window opens with it unseen.
TForm1::TForm1() : plat::Window(400, 312) {
  using plat::Button;
  using plat::PaintBox;
  using plat::Panel;
  SetCaption(kTitle);
  font = WindowFont();
  PageMain = Add<Panel>(nullptr, 0, 0, 400, 312, kPageColour);
  PntMain = Add<PaintBox>(PageMain, 0, 0, 316, 236);
  PntText = Add<PaintBox>(PageMain, 8, 244, 300, 60);
  PntText->GetCanvas().font = plat::Font{-12, false, false, plat::Colour{255, 255, 255}};
  BtnMain = Add<Button>(PageMain, 326, 256, 64, 41, "FIRE!!", ButtonFont(), false, 0);
  BtnDummy = Add<Button>(nullptr, 432, 32, 65, 25, "BtnDummy", WindowFont(), true, 1);
  PntPower = Add<PaintBox>(PageMain, 334, 18, 48, 200);
  PageTitle = Add<Panel>(nullptr, 0, 0, 400, 312, kPageColour);
  BtnTitle = Add<Button>(PageTitle, 326, 256, 64, 41, "START", ButtonFont(), true, 2);
  PntGuide0 = Add<PaintBox>(PageMain, 326, 0, 64, 18);
  PntGuide1 = Add<PaintBox>(PageMain, 326, 218, 64, 18);
  PntTitle = Add<PaintBox>(PageTitle, 40, 56, 241, 81);
  BtnTitle2 = Add<Button>(PageTitle, 176, 256, 113, 41, plat::GameText("観戦モード"),
                          ButtonFont(), true, 3);
  BtnMain->OnClick = [this] { BtnMainClick(); };
  BtnTitle->OnClick = [this] { BtnTitleClick(); };
  BtnTitle2->OnClick = [this] { BtnTitle2Click(); };
  BtnDummy->OnClick = [this] { PressMainButton(); };
}

void TForm1::FormCreate() {
  plat::RandomizeFromClock();
  SetClientSize(400, 312);
  int screenWidth = 0, screenHeight = 0;
  plat::PrimaryScreenSize(screenWidth, screenHeight);
  // Integer division truncates toward zero, also for a window wider than the screen.
  SetPosition((screenWidth - OuterWidth()) / 2, (screenHeight - OuterHeight()) / 2);
  TitleLines.clear();
  CreateImages();
  BuildImages();
  BackToTitle();
  ReadTitle();
  SetSlot(TitleFadeSlot, 100, TitleFadeTick);
  plat::SetCopyTextSource(PageText);
  plat::SetPlayStateSource(PlayStateNow);
}

void TForm1::FormDestroy() {
  StopSounds();
  TitleLines.clear();
  FreeImages();
}

void TForm1::WndProc(plat::Message& m) {
  if (m.msg == StartLoopMessage) {
    MainLoop();
    return;
  }
  const intptr_t key = m.msg == plat::WM_KEYDOWN ? m.wParam : 0;
  // L on the title page switches the language; held down, it switches once.
  if (key == plat::VK_L && PageTitle->Visible()) {
    if (!(m.lParam & plat::kKeyRepeatBit)) SwitchLanguage();
    return;
  }
  // The story's last page waits for the player; a click, a key, a controller's answer
  // button or the device's main button ends the program. Keys that change the window
  // (size, sound) do not count.
  if (StoryOver && (m.msg == plat::WM_LBUTTONDOWN || m.msg == plat::WM_MAINBUTTON ||
                    key == plat::VK_RETURN || key == plat::VK_SPACE ||
                    key == plat::VK_ESCAPE || key == plat::VK_GAMEPAD_A ||
                    key == plat::VK_GAMEPAD_B || key == plat::VK_GAMEPAD_MENU)) {
    plat::ApplicationTerminate();
    return;
  }
  // A controller's A button is the main button, and so is the device's own (a touch
  // screen's thumb button); the controller's X button is the title page's other one.
  if (key == plat::VK_GAMEPAD_A || m.msg == plat::WM_MAINBUTTON) {
    PressMainButton();
  } else if (key == plat::VK_GAMEPAD_X) {
    if (BtnTitle2->Showing()) BtnTitle2->OnClick();
  } else {
    plat::Window::WndProc(m);
  }
}

plat::Button* TForm1::MainButton() const {
  plat::Button* main = PageTitle->Showing() ? BtnTitle : BtnMain;
  return main->Showing() ? main : nullptr;
}

void TForm1::PressMainButton() {
  if (plat::Button* main = MainButton()) main->OnClick();
}

// The title page in the next language: its story, title and gauge labels are read again
// and the title fades in as at the start.
void TForm1::SwitchLanguage() {
  plat::SwitchLanguage();
  BtnTitle2->SetCaption(plat::GameText("観戦モード"));
  LoadGuideImages();
  BackToTitle();
  TitleLines.clear();
  ReadTitle();
  PntTitle->GetCanvas().FillRect(0, 0, PntTitle->Width(), PntTitle->Height(), kPageColour);
  TitleBrightness = 255;
  SetSlot(TitleFadeSlot, 100, TitleFadeTick);
}

void TForm1::BtnMainClick() {
  BtnDummy->SetFocus();
  const std::string& caption = BtnMain->Caption();
  if (caption == "FIRE!!") {
    Fire();
  } else if (caption == "STOP") {
    GameState = Paused;
    BtnMain->SetCaption("GO!");
  } else if (caption == "GO!") {
    GameState = Watching;
    BtnMain->SetCaption("STOP");
  }
}

void TForm1::BtnTitleClick() {
  BtnDummy->SetFocus();
  StartGame();
  BtnMain->SetCaption("FIRE!!");
  if (Hooks.gameStarted) Hooks.gameStarted(false);
}

void TForm1::BtnTitle2Click() {
  BtnDummy->SetFocus();
  StartGame();
  BtnMain->SetCaption("STOP");
  GameState = Watching;
  if (Hooks.gameStarted) Hooks.gameStarted(true);
}

void TForm1::showFPS() {
  const int32_t fps = CountFrame();
  if (fps == -2)
    SetCaption("");
  else if (fps != -1)
    SetCaption(std::to_string(fps) + "fps");
}

void PlacePage(plat::Panel* page, bool visible) {
  page->SetBounds(0, 0, 400, 312);
  page->SetVisible(visible);
}

void StopSounds() {
  WaveStop();
  MidiClose();
}

// A story that cannot be loaded leaves nothing to play: the error is shown and the
// program ends with a failure status instead of leaving a window in which nothing runs.
void BackToTitle() {
  MidiClose();
  WaveStop();
  ClearSlotsAndStartLoop(Form1);
  SetSlot(MidiSlot, 100, MidiPoll);
  SetSlot(SayingSlot, 0, SayingTick);
  SetSlot(SceneSlot, 0, DrawScene);
  SetSlot(DrainSlot, 0, DrainTick);
  SetSlot(TextSlot, 0, TextTick);
  ResetScroll();
  // A missing or broken story is reported by InitStory itself, which ends the program
  // with a failure status; any other error it raises does the same here.
  if (!plat::RunShowingError(InitStory)) {
    plat::SetExitCode(1);
    plat::ApplicationTerminate();
  }
  ResetValues();
  Form1->BtnTitle2->SetVisible(CheckFlagFile());
  PlacePage(Form1->PageTitle, true);
  PlacePage(Form1->PageMain, false);
  Form1->BtnMain->SetVisible(true);
  if (Hooks.titleShown) Hooks.titleShown();
}

// Fades the title text from grey 252 down to the page's own grey 68, three levels a tick.
void TitleFadeTick() {
  TitleBrightness -= 3;
  if (TitleBrightness < 68) {
    TitleBrightness = 68;
    SetSlotInterval(TitleFadeSlot, 0);
  }
  plat::Canvas& c = Form1->PntTitle->GetCanvas();
  const uint8_t grey = static_cast<uint8_t>(TitleBrightness);
  c.font = plat::Font{12, false, true, plat::Colour{grey, grey, grey}};
  c.brush = plat::Brush{plat::BrushStyle::Solid, kPageColour};
  for (size_t i = 0; i < TitleLines.size(); ++i)
    c.TextOut(0, static_cast<int>(12 * i), TitleLines[i]);
}

void ResetModules() {
  MyTimeInit();
  MySayingInit();
  MyScriptInit();
  UnitStoryInit();
  UnitCoreInit();
  UnitBmpInit();
  MyWaveInit();
  MyMidiInit();
  Unit1Init();
}

int RunProgram(const GameHooks& hooks) {
  ResetModules();
  Hooks = hooks;
  plat::ApplicationInitialize();
  plat::SetApplicationTitle(kTitle);
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>();
  } catch (const plat::Error& e) {
    std::fprintf(stderr, "quorvane: %s\n", plat::ToUtf8(e.Text()).c_str());
    return 1;
  }
  Form1 = form.get();
  // A failure while the window is made (an image that cannot be loaded, say) is shown,
  // and the program ends cleanly with a failure status.
  bool created = false;
  plat::RunShowingError([&] {
    form->FormCreate();
    created = true;
    if (!plat::ApplicationTerminated() && Hooks.started) Hooks.started();
  });
  if (!created) {
    plat::SetExitCode(1);
  } else {
    plat::ApplicationRun(*form);
  }
  form->FormDestroy();
  Form1 = nullptr;
  form.reset();
  return plat::ExitCode();
}
