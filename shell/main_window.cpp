#include "shell/main_window.h"

#include "controls/main_window_paint.h"
#include "dialogs/about_dialog.h"
#include "program/messages.h"
#include "program/program_fonts.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "shell/command.h"
#include "shell/drop_command.h"
#include "shell/startup.h"
#include "text/text_buffers.h"

namespace tarvolk {

using namespace qorwin;

namespace {

// WM_MOVE: the client area's upper-left corner in screen coordinates.
void OnMove(LPARAM lParam) {
  // The casts restore the sign of each 16-bit half: 0xFFF6 becomes -10 for a window partly beyond
  // the left edge.
  const auto x = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
  const auto y = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
  // Steps back from the client corner to the window corner. With a frame of 4 and a caption of 20,
  // a client area at (104, 123) gives (100, 100), as 123 - 4 - 20 + 1 is 100.
  WindowX = static_cast<int16_t>(x - FrameWidth);
  WindowY = static_cast<int16_t>(y - FrameHeight - CaptionHeight + 1);
}

// WM_SIZE: caption, window size and the screen window's place inside the patterned band.
void OnSize(HWND window, LPARAM lParam) {
  const auto width = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
  const auto height = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));

  // CaptionText is also the title of the message boxes, so their title follows the icon state too.
  LoadString(ProgramInstance, IsIconic(window) ? kStringShortName : kStringLongTitle, CaptionText,
             sizeof CaptionText);
  SetWindowText(window, CaptionText);

  // Adds the frame on both sides and the caption, with the one-pixel correction of OnMove
  // reversed: a 300 by 200 client area with frame 4 and caption 20 gives 308 by 227.
  WindowWidth = static_cast<int16_t>(width + 2 * FrameWidth);
  WindowHeight = static_cast<int16_t>(height + 2 * FrameHeight + CaptionHeight - 1);

  MoveWindow(ScreenWindow, SystemLineHeight, SystemLineHeight, width - 2 * SystemLineHeight,
             height - 2 * SystemLineHeight, TRUE);
}

// Where the window goes when maximized along one axis: its own place when the maximized size
// fits there, else the screen's edge when it fits at all, else the platform's proposal.
int16_t MaximizedPosition(int16_t position, int16_t maxSize, int16_t screenSize, int16_t proposed) {
  // On a 640-pixel screen, a size of 500 stays at position 100 but goes from 200 to 0, since 700
  // does not fit; a size of 648 takes the proposal. An unset position of -32768 fails the first
  // test.
  if (position >= 0 && position + maxSize <= screenSize) return position;
  if (maxSize <= screenSize) return 0;
  return proposed;
}

// The position fields arrive holding the platform's proposal, so they are read before being
// replaced.
void OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMaxSize = {MaxWidth, MaxHeight};
  info->ptMaxPosition.x = MaximizedPosition(WindowX, MaxWidth, ScreenWidth, info->ptMaxPosition.x);
  info->ptMaxPosition.y = MaximizedPosition(WindowY, MaxHeight, ScreenHeight, info->ptMaxPosition.y);
  info->ptMinTrackSize = {MinTrackWidth, MinTrackHeight};
  info->ptMaxTrackSize = {MaxWidth, MaxHeight};
}

}  // namespace

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(ShutdownWindow(window, 0));
      return 0;
    case WM_MOVE:
      OnMove(lParam);
      return 0;
    case WM_SIZE:
      OnSize(window, lParam);
      return 0;
    case WM_SETFOCUS:
      SetFocus(ScreenWindow);
      return 0;
    case WM_PAINT:
      PaintMainWindow(window);
      return 0;
    case WM_QUERYOPEN:
      ShowMessage(window, kMessageDoNotOpen, 1, MB_ICONEXCLAMATION);
      return 0;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_COMMAND:
      if (wParam == IDM_COMPRESS || wParam == IDM_RESTORE) {
        // A command without a text names no files; RunCommand refuses it.
        const auto* text = reinterpret_cast<LPCSTR>(lParam);
        return RunCommand(window, wParam, text != nullptr ? text : "");
      }
      return 0;
    case WM_DROPFILES:
      // A file dropped on the icon: the command a sender would give for it.
      DropCommand(window, DropFromWParam(wParam));
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == IDM_EXIT) {
        SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
      }
      if (wParam == IDM_ABOUT) {
        ShowAboutBox(window);
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT SCREENPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) return 0;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace tarvolk
