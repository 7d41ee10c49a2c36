// A request from outside the program to close it: what the termination signals and a display
// that went away ask for.
#include "platform/user/window_state.h"

namespace qorwin {

void RequestProgramClose() {
  bool asked = false;
  for (HWND window : TopLevelWindows()) {
    const Window* record = FindWindowRecord(window);
    if (record == nullptr || record->owner != 0 || record->destroying) continue;
    PostMessage(window, WM_CLOSE, 0, 0);
    asked = true;
  }
  if (!asked) PostQuitMessage(0);
}

}  // namespace qorwin
