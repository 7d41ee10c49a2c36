// The keyboard move of the old platform's Move item: the window follows the arrow keys until
// the person keeps its place (Enter, a click) or puts it back (Esc).
#include "platform/user/event_sources.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// How far one press of an arrow key moves the window; with Ctrl, a single pixel.
constexpr int kStep = 8;
constexpr int kFineStep = 1;

enum class MoveEnd { Going, Kept, PutBack };

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
         message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
}

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN;
}

void MoveBy(HWND window, int dx, int dy) {
  RECT rect;
  GetWindowRect(window, &rect);
  SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MoveEnd HandleKey(HWND window, WPARAM key) {
  const int step = GetKeyState(VK_CONTROL) < 0 ? kFineStep : kStep;
  switch (key) {
    case VK_LEFT:
      MoveBy(window, -step, 0);
      return MoveEnd::Going;
    case VK_RIGHT:
      MoveBy(window, step, 0);
      return MoveEnd::Going;
    case VK_UP:
      MoveBy(window, 0, -step);
      return MoveEnd::Going;
    case VK_DOWN:
      MoveBy(window, 0, step);
      return MoveEnd::Going;
    case VK_RETURN:
      return MoveEnd::Kept;
    case VK_ESCAPE:
      return MoveEnd::PutBack;
    default:
      return MoveEnd::Going;
  }
}

}  // namespace

void RunKeyboardMove(HWND window) {
  const auto held = HoldWindow(window);
  if (held == nullptr || (held->style & WS_DISABLED)) return;
  RECT start;
  GetWindowRect(window, &start);
  MoveEnd end = MoveEnd::Going;
  while (end == MoveEnd::Going && FindWindowRecord(window) == held.get() &&
         !(held->style & WS_DISABLED)) {
    MSG msg;
    // The quit message stays queued for the program's own loop.
    if (TakeMessage(&msg, nullptr, 0, 0, true, false)) {
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        end = HandleKey(window, msg.wParam);
      } else if (IsPress(msg.message)) {
        end = MoveEnd::Kept;
      } else if (!IsKeyMessage(msg.message)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    // Nobody at the display presses keys that are not queued already.
    if (DisplayAnswersByPolicy()) break;
    if (HasWork(false) || NextWindowToPaint(nullptr) != nullptr) continue;
    DispatchEventSources(-1);
  }
  if (end == MoveEnd::PutBack && FindWindowRecord(window) == held.get()) {
    SetWindowPos(window, nullptr, start.left, start.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace qorwin
