// qv_winwindows: looks at the game's windows from inside wine, where the system knows
// them as the game made them.
//   list               one line per visible top-level window: handle, the client area's
//                      left, top, width and height on the screen, the outer left, top,
//                      width and height, the style (caption sysmenu minimize maximize sizable),
//                      the class, and the title in UTF-8, separated by tabs
//   text HANDLE        the texts of the window's children (a message box's text), one a line
//   ok HANDLE          presses the box's OK button
//   close HANDLE       sends the close request (WM_CLOSE), as the title bar's button does
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

// Whole, however long (a message box's text may run to thousands of characters).
std::wstring TextOf(HWND w) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND w) {
  wchar_t buffer[256] = L"";
  GetClassNameW(w, buffer, 256);
  return buffer;
}

BOOL CALLBACK ListOne(HWND w, LPARAM) {
  if (!IsWindowVisible(w)) return TRUE;
  RECT client{}, outer{};
  GetClientRect(w, &client);
  GetWindowRect(w, &outer);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  std::string flags;
  auto flag = [&](LONG bit, const char* name) {
    if ((style & bit) == bit) flags += std::string(flags.empty() ? "" : ",") + name;
  };
  flag(WS_CAPTION, "caption");
  flag(WS_SYSMENU, "sysmenu");
  flag(WS_MINIMIZEBOX, "minimize");
  flag(WS_MAXIMIZEBOX, "maximize");
  flag(WS_THICKFRAME, "sizable");
  std::printf("%llx\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%s\t%s\t%s\n",
              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)), origin.x, origin.y,
              client.right, client.bottom, outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top,
              flags.empty() ? "-" : flags.c_str(), Utf8(ClassOf(w)).c_str(),
              Utf8(TextOf(w)).c_str());
  return TRUE;
}

BOOL CALLBACK PrintText(HWND w, LPARAM) {
  const std::wstring text = TextOf(w);
  if (!text.empty() && ClassOf(w) != L"Button") std::printf("%s\n", Utf8(text).c_str());
  return TRUE;
}

HWND HandleOf(const char* hex) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hex, nullptr, 16)));
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone, for the shell
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) {
    EnumWindows(ListOne, 0);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: qv_winwindows list | text|ok|close HANDLE\n");
    return 2;
  }
  HWND w = HandleOf(argv[2]);
  if (!IsWindow(w)) {
    std::fprintf(stderr, "no window %s\n", argv[2]);
    return 1;
  }
  if (command == "text") {
    EnumChildWindows(w, PrintText, 0);
  } else if (command == "ok") {
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  } else if (command == "close") {
    PostMessageW(w, WM_CLOSE, 0, 0);
  } else {
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
  }
  return 0;
}
