// The headless driver's table and the windows it knows. It draws nothing itself: the user
// layer paints each window's surface, which is the framebuffer.
#include <map>

#include "platform/display/headless/headless.h"
#include "platform/display/headless/snapshot.h"

namespace qorwin::headless {
namespace {

std::map<HWND, const Surface*>& Windows() {
  static std::map<HWND, const Surface*> windows;
  return windows;
}

void WindowCreated(HWND window, const Surface* surface, LPCSTR /*caption*/) {
  Windows()[window] = surface;
}

void WindowDestroyed(HWND window) { Windows().erase(window); }

}  // namespace

const Surface* WindowSurface(HWND window) {
  auto& windows = Windows();
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second;
}

const DisplayDriver& Driver() {
  // Operations headless has no use for are null: it shows nothing, so state, caption and
  // pixel changes need no answer, there is no menu to show nor a window to bring forward (a
  // person's choice reaches the program through the input functions), there is no connection,
  // and it has no speaker.
  static const DisplayDriver driver{
      .name = "headless",
      .answersModalByPolicy = true,
      .start = nullptr,
      .stop = nullptr,
      .windowCreated = WindowCreated,
      .windowDestroyed = WindowDestroyed,
      .windowStateChanged = nullptr,
      .windowCaptionChanged = nullptr,
      .windowActivated = nullptr,
      .surfaceChanged = nullptr,
      .modalShown = WriteModalSnapshot,
      .systemMenuRequested = nullptr,
      .raiseRequested = nullptr,
      .beep = nullptr,
      .connectionFd = nullptr,
      .processEvents = nullptr,
  };
  return driver;
}

}  // namespace qorwin::headless
