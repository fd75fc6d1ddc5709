#include "gfx/UnitBmp.h"

#include <algorithm>

#include "app/Unit1.h"
#include "core/UnitCore.h"
#include "gfx/MyCg.h"
#include "platform/Errors.h"
#include "platform/PlayerWindow.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "story/UnitStory.h"

plat::Bitmap* SpriteImage[2] = {nullptr, nullptr};
plat::Bitmap* SpriteMask[2] = {nullptr, nullptr};
plat::Bitmap* NoiseStrip = nullptr;
plat::Bitmap* TextCanvas = nullptr;
plat::Bitmap* TextBackdrop = nullptr;
plat::Bitmap* GaugeCanvas = nullptr;
plat::Bitmap* GaugeEmpty = nullptr;
plat::Bitmap* GaugeFull = nullptr;
plat::Bitmap* GuideBuffer = nullptr;
plat::Bitmap* GuideImage0 = nullptr;
plat::Bitmap* GuideImage1 = nullptr;
int32_t ScrollX = 0;
std::vector<std::string> PageLines;

namespace {

// Sizes of the window's paint areas and of the bitmaps composed for them.
constexpr int SceneW = 316, SceneH = 236;
constexpr int TextW = 300, TextH = 60, TextRowH = 15;
constexpr int GaugeW = 48, GaugeH = 200;
constexpr int GuideW = 64, GuideH = 18;
constexpr int ScrollStep = 20;
constexpr int ShakeRange = 5;  // the sprite shakes by 0..4 pixels each way
constexpr uint8_t PageGrey = 68;

// The part of a sprite that has opaque pixels, as [x0, x1) x [y0, y1) of the sprite's own
// pixels. Outside it the mask is white and the keyed image black, so the AND and the OR
// leave the backdrop as it is there and the scene's transfers need only cover the box.
struct OpaqueBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
OpaqueBox SpriteBox[2];

APT SpriteImageRows[2], SpriteMaskRows[2], NoiseStripRows, TextCanvasRows, TextBackdropRows,
    GaugeCanvasRows, GaugeEmptyRows, GaugeFullRows, GuideBufferRows, GuideImage0Rows,
    GuideImage1Rows;

// Every bitmap with its table, in the order of creation and release.
struct Slot {
  plat::Bitmap** bitmap;
  APT* table;
};
const Slot AllImages[] = {
    {&SpriteImage[0], &SpriteImageRows[0]}, {&SpriteImage[1], &SpriteImageRows[1]},
    {&SpriteMask[0], &SpriteMaskRows[0]},   {&SpriteMask[1], &SpriteMaskRows[1]},
    {&NoiseStrip, &NoiseStripRows},         {&TextCanvas, &TextCanvasRows},
    {&TextBackdrop, &TextBackdropRows},     {&GaugeCanvas, &GaugeCanvasRows},
    {&GaugeEmpty, &GaugeEmptyRows},         {&GaugeFull, &GaugeFullRows},
    {&GuideBuffer, &GuideBufferRows},       {&GuideImage0, &GuideImage0Rows},
    {&GuideImage1, &GuideImage1Rows},
};

void SetPixel(uint8_t* row, int x, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* p = row + 3 * static_cast<size_t>(x);
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// Turns the key colour of a sprite black and builds its mask: white where the sprite is
// transparent, black where it is opaque. Drawing the mask with AND and then the sprite
// with OR puts the figure over any background. Each sprite is keyed over its own size, so
// sprites of different sizes never read or write past their rows. Returns the box of the
// opaque pixels (empty when there are none).
OpaqueBox KeySprite(plat::Bitmap& sprite, APT& spriteRows, APT& maskRows,
                    const uint8_t (&key)[3]) {
  const int w = sprite.Width(), h = sprite.Height();
  OpaqueBox box{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    uint8_t* s = spriteRows.at(static_cast<size_t>(y));
    uint8_t* m = maskRows.at(static_cast<size_t>(y));
    for (int x = 0; x < w; ++x) {
      uint8_t* px = s + 3 * static_cast<size_t>(x);
      if (SameColour(key, px)) {
        SetPixel(s, x, 0, 0, 0);
        SetPixel(m, x, 255, 255, 255);
      } else {
        SetPixel(m, x, 0, 0, 0);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
               std::max(box.y1, y + 1)};
      }
    }
  }
  return box.x0 < box.x1 ? box : OpaqueBox{};
}

// The colour of pixel (0, 0), or black for an image without pixels.
void ReadKeyColour(const plat::Bitmap& sprite, const APT& rows, uint8_t (&key)[3]) {
  key[0] = key[1] = key[2] = 0;
  if (sprite.Width() > 0 && !rows.empty()) std::copy(rows[0], rows[0] + 3, key);
}

void FillGaugeColumns(APT& rows, int j, uint8_t b, uint8_t g, uint8_t r) {
  for (int y = 0; y < GaugeH; ++y) {
    uint8_t* row = rows.at(static_cast<size_t>(y));
    SetPixel(row, j, b, g, r);
    SetPixel(row, GaugeW - 1 - j, b, g, r);
  }
}

// One block transfer between two of the game's bitmaps. Before the images are created (a
// test of the game rules that never opens the game page) there is nothing to draw on.
void Blt(plat::Bitmap* dst, int dx, int dy, int w, int h, plat::Bitmap* src, int sx,
         int sy, plat::RasterOp op) {
  if (dst && src) plat::BitBlt(dst->GetCanvas(), dx, dy, w, h, src->GetCanvas(), sx, sy, op);
}

// One block transfer onto one of the window's paint areas, if the window exists.
void BltToPaint(plat::PaintBox* TForm1::*box, int dx, int dy, int w, int h, plat::Bitmap* src,
                int sx, int sy, plat::RasterOp op) {
  if (Form1 && Form1->*box && src)
    plat::BitBlt((Form1->*box)->GetCanvas(), dx, dy, w, h, src->GetCanvas(), sx, sy, op);
}

// Copies a composed picture to one of the window's paint areas, if the window exists.
void CopyToPaint(plat::PaintBox* TForm1::*box, plat::Bitmap* from, int w, int h) {
  BltToPaint(box, 0, 0, w, h, from, 0, 0, plat::SRCCOPY);
}

int CheckedSpeaker() {
  if (Speaker < 0 || Speaker > 1) throw plat::RangeError();
  return Speaker;
}

}  // namespace

void UnitBmpInit() {
  FreeImages();
  ScrollX = 0;
  PageLines.clear();
}

void CreateImages() {
  for (const Slot& s : AllImages) {
    delete *s.bitmap;
    *s.bitmap = new plat::Bitmap();
    s.table->clear();
  }
}

void FreeImages() {
  for (const Slot& s : AllImages) {
    delete *s.bitmap;
    *s.bitmap = nullptr;
    s.table->clear();
  }
}

void BuildImages() {
  // A missing or malformed file raises the loader's error, which names the file.
  SpriteImage[0]->LoadFromFile("dat\\kestrun.bmp");
  SpriteImage[1]->LoadFromFile("dat\\tortoise.bmp");
  CollectRows(*SpriteImage[0], SpriteImageRows[0]);
  CollectRows(*SpriteImage[1], SpriteImageRows[1]);
  for (int k = 0; k < 2; ++k)
    SetupBitmap(*SpriteMask[k], SpriteMaskRows[k], SpriteImage[k]->Width(),
                SpriteImage[k]->Height());
  // Both key colours are read before either sprite changes.
  uint8_t key[2][3];
  for (int k = 0; k < 2; ++k) ReadKeyColour(*SpriteImage[k], SpriteImageRows[k], key[k]);
  for (int k = 0; k < 2; ++k)
    SpriteBox[k] = KeySprite(*SpriteImage[k], SpriteImageRows[k], SpriteMaskRows[k], key[k]);

  // Two equal halves, so that a scene-wide window at any offset is one block transfer.
  SetupBitmap(*NoiseStrip, NoiseStripRows, 2 * SceneW, SceneH);
  for (int y = 0; y < SceneH; ++y) {
    uint8_t* row = NoiseStripRows.at(static_cast<size_t>(y));
    for (int x = 0; x < SceneW; ++x) {
      const auto b = static_cast<uint8_t>(64 + plat::Random(192));
      const auto g = static_cast<uint8_t>(64 + plat::Random(128));
      const auto r = static_cast<uint8_t>(64 + plat::Random(128));
      SetPixel(row, x, b, g, r);
      SetPixel(row, x + SceneW, b, g, r);
    }
  }

  SetupBitmap(*TextCanvas, TextCanvasRows, TextW, TextH);
  SetupBitmap(*TextBackdrop, TextBackdropRows, TextW, TextH);
  for (int y = 0; y < TextH; ++y) {
    uint8_t* row = TextBackdropRows.at(static_cast<size_t>(y));
    for (int x = 0; x < TextW; ++x) SetPixel(row, x, PageGrey, PageGrey, PageGrey);
  }

  // White bold text in a 15-pixel cell (a positive height is the whole cell, which is the
  // line pitch of the text box), drawn without filling the cells.
  plat::Canvas& text = TextCanvas->GetCanvas();
  text.font.colour = plat::Colour{255, 255, 255};
  text.font.bold = true;
  text.font.height = TextRowH;
  text.brush.style = plat::BrushStyle::Clear;

  SetupBitmap(*GaugeCanvas, GaugeCanvasRows, GaugeW, GaugeH);
  SetupBitmap(*GaugeEmpty, GaugeEmptyRows, GaugeW, GaugeH);
  SetupBitmap(*GaugeFull, GaugeFullRows, GaugeW, GaugeH);
  for (int j = 0; j < GaugeW / 2; ++j) {
    const auto v = static_cast<uint8_t>((j * 255 * 2) / GaugeW);
    FillGaugeColumns(GaugeEmptyRows, j, v, v, v);
    FillGaugeColumns(GaugeFullRows, j, v, v, 255);
  }

  SetupBitmap(*GuideBuffer, GuideBufferRows, GuideW, GuideH);
  LoadGuideImages();
}

void LoadGuideImages() {
  GuideImage0->LoadFromFile("dat\\iisugi.bmp");
  GuideImage1->LoadFromFile("dat\\tinmoku.bmp");
  CollectRows(*GuideImage0, GuideImage0Rows);
  CollectRows(*GuideImage1, GuideImage1Rows);
}

void ResetScroll() { ScrollX = 0; }

void DrawScene() {
  // With reduced motion the backdrop stands still and the speaker stands in the middle of
  // where it would shake.
  const bool calm = plat::ReducedMotion();
  // The scene is composed on its paint box itself: the window shows its frame only after
  // the pass, so no half-drawn scene is ever seen.
  BltToPaint(&TForm1::PntMain, 0, 0, SceneW, SceneH, NoiseStrip, ScrollX, 0, plat::SRCCOPY);
  if (!calm) ScrollX = (ScrollX + SceneW - ScrollStep) % SceneW;
  if (GameState != Won && GameState != Halted) {
    const int rx = calm ? ShakeRange / 2 : plat::Random(ShakeRange);
    const int ry = calm ? ShakeRange / 2 : plat::Random(ShakeRange);
    const int k = CheckedSpeaker();
    // The sprite's pixel (rx, ry) goes to the scene's corner. Only its opaque box is
    // transferred; where a sprite smaller than the window has no pixels, the transfers
    // are clipped and the backdrop stays.
    const OpaqueBox& b = SpriteBox[k];
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    BltToPaint(&TForm1::PntMain, b.x0 - rx, b.y0 - ry, w, h, SpriteMask[k], b.x0, b.y0,
               plat::SRCAND);
    BltToPaint(&TForm1::PntMain, b.x0 - rx, b.y0 - ry, w, h, SpriteImage[k], b.x0, b.y0,
               plat::SRCPAINT);
  }
  DrawGuides();
}

void DrawGuides() {
  // The top label shows the noise where it is black; the bottom one where it is white.
  Blt(GuideBuffer, 0, 0, GuideW, GuideH, NoiseStrip, ScrollX, 0, plat::SRCCOPY);
  Blt(GuideBuffer, 0, 0, GuideW, GuideH, GuideImage0, 0, 0, plat::SRCPAINT);
  CopyToPaint(&TForm1::PntGuide0, GuideBuffer, GuideW, GuideH);
  Blt(GuideBuffer, 0, 0, GuideW, GuideH, NoiseStrip, ScrollX, 0, plat::SRCCOPY);
  Blt(GuideBuffer, 0, 0, GuideW, GuideH, GuideImage1, 0, 0, plat::SRCAND);
  CopyToPaint(&TForm1::PntGuide1, GuideBuffer, GuideW, GuideH);
}

void DrawGauge() {
  // A negative drain can push Power past either end; the gauge shows the nearer end
  // rather than drawing outside itself. A height of 0 draws nothing.
  const int level = std::clamp<int32_t>(Power, 0, GaugeH);
  Blt(GaugeCanvas, 0, 0, GaugeW, GaugeH - level, GaugeEmpty, 0, 0, plat::SRCCOPY);
  Blt(GaugeCanvas, 0, GaugeH - level, GaugeW, level, GaugeFull, 0, 0, plat::SRCCOPY);
  CopyToPaint(&TForm1::PntPower, GaugeCanvas, GaugeW, GaugeH);
}

std::string PageText() {
  const bool title = Form1 && Form1->PageTitle && Form1->PageTitle->Showing();
  std::string text;
  for (const std::string& line : title ? TitleLines : PageLines) text += line + "\n";
  return text;
}

void TextTick() {
  // The box stands still: paused, halted, or showing the story's last page.
  if (GameState == Paused || GameState == Halted || StoryOver) {
    CopyToPaint(&TForm1::PntText, TextCanvas, TextW, TextH);
    return;
  }

  if (PendingMessage.empty()) {
    ShownLine.clear();
    StoryStep();
    if (StoryOver) return;
    if (HaltFlag) {
      GameState = Halted;
      return;
    }
    // The page's text follows the box: cleared on a new page, its top row gone when the
    // rows move up.
    if (NewPageFlag)
      PageLines.clear();
    else if (LineRow >= 3 && !PageLines.empty())
      PageLines.erase(PageLines.begin());
    PageLines.push_back(PendingMessage);
    if (NewPageFlag) {
      LineRow = 0;
      Blt(TextCanvas, 0, 0, TextW, TextH, TextBackdrop, 0, 0, plat::SRCCOPY);
      NewPageFlag = false;
    } else if (LineRow >= 3) {
      for (int i = 0; i < 3; ++i)
        Blt(TextCanvas, 0, TextRowH * i, TextW, TextRowH, TextCanvas, 0, TextRowH * (i + 1),
            plat::SRCCOPY);
      Blt(TextCanvas, 0, 3 * TextRowH, TextW, TextRowH, TextBackdrop, 0, 0, plat::SRCCOPY);
    } else {
      LineRow = LineRow + 1;
    }
  }

  // One character: a lead byte takes its trail byte along, so a double-byte character is
  // never split between two ticks.
  const size_t n =
      PendingMessage.empty() ? 0 : std::min(plat::CharBytes(PendingMessage[0]), PendingMessage.size());
  ShownLine += PendingMessage.substr(0, n);
  PendingMessage.erase(0, n);

  // The whole line is drawn anew every tick. Its row is restored to the plain backdrop
  // first, so that the box always shows one drawing of the line, whatever the text output
  // does with pixels it has drawn before (blended edges would otherwise thicken with every
  // tick).
  const int y = LineRow * TextRowH;
  Blt(TextCanvas, 0, y, TextW, TextRowH, TextBackdrop, 0, 0, plat::SRCCOPY);
  if (TextCanvas) TextCanvas->GetCanvas().TextOut(0, y, ShownLine);
  CopyToPaint(&TForm1::PntText, TextCanvas, TextW, TextH);
}
