// Every bitmap of the game, built once at start-up, and the drawing of the game page:
// the scene, the gauge labels, the gauge and the typed text box.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

extern plat::Bitmap* SpriteImage[2];
extern plat::Bitmap* SpriteMask[2];
extern plat::Bitmap* NoiseStrip;
extern plat::Bitmap* TextCanvas;
extern plat::Bitmap* TextBackdrop;
extern plat::Bitmap* GaugeCanvas;
extern plat::Bitmap* GaugeEmpty;
extern plat::Bitmap* GaugeFull;
extern plat::Bitmap* GuideBuffer;
extern plat::Bitmap* GuideImage0;
extern plat::Bitmap* GuideImage1;
extern int32_t ScrollX;
// The messages on the text box's page, one a row, each whole (also the part not typed yet).
extern std::vector<std::string> PageLines;

void UnitBmpInit();
void CreateImages();
void BuildImages();
// The gauge's two labels, read again when the language changes.
void LoadGuideImages();
void FreeImages();

void ResetScroll();
void DrawScene();
void DrawGuides();
void DrawGauge();
void TextTick();
// The text the player sees to read, one line a row, Shift-JIS: the title on the title
// page, the text box's page in a game.
std::string PageText();
