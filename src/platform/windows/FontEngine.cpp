// Text drawn by GDI in the Japanese proportional face. The IPAPGothic file shipped beside
// the program is loaded for this process alone (nothing is installed on the system); when
// it is missing, an installed IPAPGothic or the system's Japanese UI font is used.
// Text is drawn white on black into a memory bitmap, and its brightness is the coverage.

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "backend/Unicode.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/FontEngine.h"
#include "platform/windows/System.h"  // after the platform's headers: it defines macros


namespace plat {

namespace {

using backend::Narrow;
using backend::Wide;

constexpr const wchar_t* kFontFile = L"ipagp.ttf";
constexpr const wchar_t* kFace = L"IPAPGothic";
// Japanese faces of the system, newest first; MS PGothic is on every Japanese Windows.
constexpr const wchar_t* kSystemFaces[] = {L"Meiryo UI", L"Yu Gothic UI", L"MS UI Gothic",
                                           L"MS PGothic"};

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(HDC dc, const wchar_t* face) {
  LOGFONTW want{};
  want.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(want.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(dc, &want, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

struct Engine {
  HDC dc = nullptr;
  std::wstring fontFile;  // the private file, when it was loaded
  std::wstring face;      // empty: whatever Japanese face the system maps to
  HBITMAP bitmap = nullptr;
  uint32_t* bits = nullptr;
  int bitmapWidth = 0, bitmapHeight = 0;
  std::map<std::tuple<int, bool, bool, bool>, HFONT> fonts;
};

Engine& E() {
  static Engine engine = [] {
    Engine e;
    e.dc = CreateCompatibleDC(nullptr);
    if (!e.dc) throw Error("GDI: cannot make a drawing context for text");
    const std::wstring file = Wide(ProgramFolder()) + L"\\" + kFontFile;
    if (AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr) > 0) {
      e.fontFile = file;
      e.face = kFace;
    } else if (FaceInstalled(e.dc, kFace)) {
      e.face = kFace;
    } else {
      for (const wchar_t* face : kSystemFaces)
        if (FaceInstalled(e.dc, face)) {
          e.face = face;
          break;
        }
    }
    SetBkMode(e.dc, TRANSPARENT);
    SetTextColor(e.dc, RGB(255, 255, 255));
    SetTextAlign(e.dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    return e;
  }();
  return engine;
}

// GDI reads the height as the platform does: negative is the character (em) height,
// positive the whole cell.
HFONT FontFor(const Font& font, bool mono) {
  Engine& e = E();
  const int height = font.height == 0 ? -12 : font.height;
  const auto key = std::make_tuple(height, font.bold, font.italic, mono);
  if (auto it = e.fonts.find(key); it != e.fonts.end()) return it->second;
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic ? TRUE : FALSE;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = mono ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  wcsncpy(lf.lfFaceName, e.face.c_str(), LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectW(&lf);
  if (!f) throw Error("GDI: cannot make the Japanese font");
  e.fonts[key] = f;
  return f;
}

SIZE Extent(const std::wstring& text) {
  SIZE size{0, 0};
  if (!text.empty())
    GetTextExtentPoint32W(E().dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

int Height() {
  TEXTMETRICW tm{};
  GetTextMetricsW(E().dc, &tm);
  return tm.tmHeight;
}

// A top-down 32-bit bitmap at least this large, selected into the drawing context.
void EnsureBitmap(int width, int height) {
  Engine& e = E();
  if (e.bitmap && width <= e.bitmapWidth && height <= e.bitmapHeight) return;
  width = std::max(width, e.bitmapWidth);
  height = std::max(height, e.bitmapHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(e.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) throw Error("GDI: cannot make a bitmap for text");
  SelectObject(e.dc, bitmap);
  if (e.bitmap) DeleteObject(e.bitmap);
  e.bitmap = bitmap;
  e.bits = static_cast<uint32_t*>(bits);
  e.bitmapWidth = width;
  e.bitmapHeight = height;
}

}  // namespace

const std::string& JapaneseFontFile() {
  static const std::string file = Narrow(E().fontFile);
  if (file.empty())
    throw Error("The font file ipagp.ttf is not beside quorvane.exe; text uses " +
                (E().face.empty() ? std::string("the system's Japanese font") : Narrow(E().face)));
  return file;
}

int CellHeight(const Font& font) {
  SelectObject(E().dc, FontFor(font, false));
  return Height();
}

int MeasureText(const Font& font, const std::string& utf8) {
  if (utf8.empty()) return 0;
  SelectObject(E().dc, FontFor(font, false));
  return Extent(Wide(utf8)).cx;
}

TextImage RenderText(const Font& font, const std::string& utf8, bool mono) {
  TextImage image;
  Engine& e = E();
  SelectObject(e.dc, FontFor(font, mono));
  image.height = Height();
  if (utf8.empty()) return image;
  const std::wstring text = Wide(utf8);
  image.width = Extent(text).cx;
  if (image.width <= 0 || image.height <= 0) return image;
  EnsureBitmap(image.width, image.height);
  GdiFlush();
  for (int y = 0; y < image.height; ++y)
    std::fill_n(e.bits + static_cast<size_t>(y) * e.bitmapWidth, image.width, 0u);
  TextOutW(e.dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  image.coverage.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = e.bits + static_cast<size_t>(y) * e.bitmapWidth;
    for (int x = 0; x < image.width; ++x) {
      const uint8_t green = static_cast<uint8_t>(row[x] >> 8);
      image.coverage[static_cast<size_t>(y) * image.width + x] =
          mono ? (green >= 128 ? 255 : 0) : green;
    }
  }
  return image;
}

}  // namespace plat
