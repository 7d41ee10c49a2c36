// A window class for the x11 tests whose procedure writes down every message, paints a known
// picture, and refuses to be opened from its icon, as the program's main window does.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qorwin_test {

using namespace qorwin;

constexpr UINT kAboutItem = 999;
constexpr const char* kProbeClass = "X11Probe";

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool shiftDown;    // at the time of the message
  bool controlDown;
};

inline std::vector<Seen>& Journal() {
  static std::vector<Seen> journal;
  return journal;
}

inline int CountOf(HWND window, UINT message, WPARAM wParam) {
  return static_cast<int>(std::count_if(Journal().begin(), Journal().end(), [&](const Seen& seen) {
    return seen.window == window && seen.message == message && seen.wParam == wParam;
  }));
}
inline int CountOf(HWND window, UINT message) {
  return static_cast<int>(std::count_if(Journal().begin(), Journal().end(), [&](const Seen& seen) {
    return seen.window == window && seen.message == message;
  }));
}

// The messages of `window` that are among `kinds`, in order.
inline std::vector<Seen> SeenOf(HWND window, const std::vector<UINT>& kinds) {
  std::vector<Seen> seen;
  for (const Seen& entry : Journal()) {
    if (entry.window == window && std::find(kinds.begin(), kinds.end(), entry.message) != kinds.end()) {
      seen.push_back(entry);
    }
  }
  return seen;
}

// Four colours in the four quarters of the client area and a word of text: a picture in which
// a shifted, swapped or stretched copy differs.
inline void PaintProbe(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const int16_t midX = static_cast<int16_t>(client.right / 2);
  const int16_t midY = static_cast<int16_t>(client.bottom / 2);
  const RECT quarters[4] = {{0, 0, midX, midY},
                            {midX, 0, client.right, midY},
                            {0, midY, midX, client.bottom},
                            {midX, midY, client.right, client.bottom}};
  const COLORREF colors[4] = {RGB(200, 30, 60), RGB(10, 160, 240), RGB(250, 220, 0),
                              RGB(40, 120, 20)};
  for (int i = 0; i < 4; ++i) {
    const HBRUSH brush = CreateSolidBrush(colors[i]);
    FillRect(dc, &quarters[i], brush);
    DeleteObject(brush);
  }
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 4, 4, "Qor", 3);
  EndPaint(window, &paint);
}

inline LRESULT ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{window, message, wParam, lParam, GetKeyState(VK_SHIFT) < 0,
                           GetKeyState(VK_CONTROL) < 0});
  switch (message) {
    case WM_PAINT:
      PaintProbe(window);
      return 0;
    case WM_QUERYOPEN:
      return 0;  // stays an icon
    case WM_SYSCOMMAND:
      // Close, Move and the appended item are only written down; the rest is the default's.
      if (wParam == SC_CLOSE || wParam == SC_MOVE || wParam == kAboutItem) return 0;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// CP932 bytes of a UTF-8 text.
inline std::string Cp932(const char* utf8) { return Cp932FromUtf8(utf8).value_or("?"); }

// Registers the probe class, or a class `className` of the probe's kind (double clicks, the
// exclamation icon) whose windows `procedure` serves.
inline void RegisterProbeClass(const char* className = kProbeClass,
                               WindowProc procedure = ProbeProc) {
  WNDCLASS wndClass{};
  wndClass.style = CS_DBLCLKS;
  wndClass.lpfnWndProc = procedure;
  wndClass.hIcon = LoadIcon(nullptr, IDI_EXCLAMATION);
  wndClass.lpszClassName = className;
  RegisterClass(&wndClass);
}

// A dialog procedure that ends the dialog with OK or Cancel, whichever is chosen.
inline LRESULT EndingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, static_cast<int>(wParam));
    return TRUE;
  }
  return FALSE;
}

// An overlapped window of the probe class with the program's extra system-menu item.
inline HWND MakeProbe(const std::string& title, int x, int y, int width, int height,
                      DWORD style = WS_OVERLAPPEDWINDOW) {
  const HWND window = CreateWindow(kProbeClass, title.c_str(), style, x, y, width, height,
                                   nullptr, nullptr, nullptr, nullptr);
  if (const HMENU menu = GetSystemMenu(window, FALSE)) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    const std::string about = Cp932("バージョン情報(&A)...");
    AppendMenu(menu, MF_STRING, kAboutItem, about.c_str());
  }
  return window;
}

}  // namespace qorwin_test
