// Back to the state of a program that has just started, for tests.
#include "platform/user/window_state.h"

namespace qorwin::testing {

int LiveWindows() { return static_cast<int>(State().windows.size()); }

void ResetUser() {
  UserState& state = State();
  while (!state.topLevels.empty()) {
    const WORD handle = state.topLevels.front();
    DestroyWindow(ToHwnd(handle));
    // A window that would not go is forgotten all the same.
    std::erase(state.topLevels, handle);
  }
  state.windows.clear();
  state.classes.clear();
  state.menus.clear();
  state.focus = 0;
  state.active = 0;
  state.defaultPlacements = 0;
  for (bool& down : state.keyDown) down = false;
  state.cursor = POINT{};
  ResetQueue();
  ResetModalState();
  ResetBoxRecords();
  ResetMetrics();
  ResetMonitorAreas();
  ResetDrops();
  ResetProcInstances();
  SetRemoteWindowFinder(nullptr);
}

}  // namespace qorwin::testing
