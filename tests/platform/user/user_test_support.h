// What the user layer's tests share: a fresh platform for each test, and a window procedure
// that writes down every message it gets before the default handling.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace qorwin::user_test {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages the recording procedures saw, in order.
inline std::vector<Seen>& Journal() {
  static std::vector<Seen> journal;
  return journal;
}

// Answers a test may give instead of the default handling: a function that returns true with
// the result in `result` when it handles the message.
using Override = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;
inline Override& Overrides() {
  static Override override;
  return override;
}

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{window, message, wParam, lParam});
  LRESULT result = 0;
  if (Overrides() && Overrides()(window, message, wParam, lParam, &result)) return result;
  return DefWindowProc(window, message, wParam, lParam);
}

// The journal's messages (of `window`, or of every window when null), only those in `keep`
// when it is not empty.
inline std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& keep = {}) {
  std::vector<UINT> messages;
  for (const Seen& seen : Journal()) {
    if (window != nullptr && seen.window != window) continue;
    if (!keep.empty() && std::find(keep.begin(), keep.end(), seen.message) == keep.end()) continue;
    messages.push_back(seen.message);
  }
  return messages;
}

inline int CountOf(HWND window, UINT message) {
  int count = 0;
  for (const Seen& seen : Journal()) count += seen.window == window && seen.message == message;
  return count;
}

// Each test starts as a program that has just started, with one recording class "Recorder"
// (CS_DBLCLKS, light gray background none) and boxes that do not log.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QORWIN_BOX_LOG", "0", 1);
    unsetenv("QORWIN_BOX_ANSWERS");
    unsetenv("QORWIN_SCREEN");
    testing::ResetUser();
    Journal().clear();
    Overrides() = nullptr;
    WNDCLASS wndClass{};
    wndClass.style = CS_DBLCLKS;
    wndClass.lpfnWndProc = RecordingProc;
    wndClass.lpszClassName = "Recorder";
    ASSERT_NE(RegisterClass(&wndClass), 0);
  }
  void TearDown() override {
    Overrides() = nullptr;
    testing::ResetUser();
    Journal().clear();
  }

  // An overlapped window of the recording class, not shown.
  HWND MakeMain(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 50, int width = 300,
                int height = 200) {
    return CreateWindow("Recorder", "Main", style, x, y, width, height, nullptr, nullptr, nullptr,
                        nullptr);
  }
  HWND MakeChild(HWND parent, int id, int x, int y, int width, int height,
                 DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindow("Recorder", "", style, x, y, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  // Takes and dispatches whatever is queued (painting included), without waiting.
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
};

}  // namespace qorwin::user_test
