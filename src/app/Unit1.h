// Unit1, the program's main unit. TForm1 is the game's one window, the design's form
// class: the title page and the game page (panels), the paint boxes of scene, text, gauge
// and title, the buttons, and their click handlers; Form1 is its one instance. Beside it,
// the flow between title page and game (start, back to the title, the spectator mode) and
// the program's start and end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Toolkit.h"

class TForm1 : public plat::Window {
 public:
  TForm1();

  // Components, in their declared order.
  plat::Panel* PageMain;
  plat::PaintBox* PntMain;
  plat::PaintBox* PntText;
  plat::Button* BtnMain;
  plat::Button* BtnDummy;
  plat::PaintBox* PntPower;
  plat::Panel* PageTitle;
  plat::Button* BtnTitle;
  plat::PaintBox* PntGuide0;
  plat::PaintBox* PntGuide1;
  plat::PaintBox* PntTitle;
  plat::Button* BtnTitle2;

  void FormCreate();
  void FormDestroy();
  void WndProc(plat::Message& m) override;
  void BtnMainClick();
  void BtnTitleClick();
  void BtnTitle2Click();
  void SwitchLanguage();  // L on the title page
  void showFPS();
  // The button at the main position that is on show (START on the title page, FIRE!!,
  // STOP or GO! in a game), or none (after a win).
  plat::Button* MainButton() const;
  // Presses it, as a click on it would.
  void PressMainButton();
};

extern TForm1* Form1;
extern std::vector<std::string> TitleLines;
extern int32_t TitleBrightness;

void Unit1Init();
void PlacePage(plat::Panel* page, bool visible);
void BackToTitle();
void StopSounds();
void TitleFadeTick();

// What a loop run around the game (the authors' loop) is told: each hook, when set, is
// called at the moment it names. A player's start has none.
struct GameHooks {
  void (*started)() = nullptr;                   // the window is made, its title page up
  void (*titleShown)() = nullptr;                // BackToTitle has put up the title page
  void (*gameStarted)(bool watching) = nullptr;  // START (false) or the spectator button
};
extern GameHooks Hooks;

// Puts every module's state back as it is at program start (no hooks).
void ResetModules();
// The whole program: start, run and end. Returns the exit status.
int RunProgram(const GameHooks& hooks = {});
