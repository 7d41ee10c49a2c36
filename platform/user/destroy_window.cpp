// DestroyWindow: owned windows first, then WM_DESTROY down the tree and WM_NCDESTROY back up.
#include <algorithm>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Takes the window out of every table; its record lives on only where it is held.
void RemoveWindow(WORD handle) {
  UserState& state = State();
  const auto found = state.windows.find(handle);
  if (found == state.windows.end()) return;
  const std::shared_ptr<Window> window = found->second;
  if (Window* parent = ParentOf(*window)) std::erase(parent->children, handle);
  std::erase(state.topLevels, handle);
  if (state.focus == handle) state.focus = 0;
  if (state.active == handle) state.active = 0;
  DropQueuedMessages(handle);
  FreeWindowMenus(*window);
  --window->windowClass->windowCount;
  NotifyWindowDestroyed(*window);
  state.windows.erase(found);
}

void DestroyTree(WORD handle) {
  const auto held = HoldWindow(ToHwnd(handle));
  if (held == nullptr) return;
  held->destroying = true;
  SendMessage(ToHwnd(handle), WM_DESTROY, 0, 0);
  // Children made during WM_DESTROY go with the rest.
  while (Window* window = FindWindowRecord(handle)) {
    const auto next = std::find_if(window->children.begin(), window->children.end(), [](WORD c) {
      const Window* child = FindWindowRecord(c);
      return child != nullptr && !child->destroying;
    });
    if (next == window->children.end()) break;
    DestroyTree(*next);
  }
  if (FindWindowRecord(handle) == nullptr) return;
  SendMessage(ToHwnd(handle), WM_NCDESTROY, 0, 0);
  RemoveWindow(handle);
}

}  // namespace

BOOL DestroyWindow(HWND window) {
  const auto held = HoldWindow(window);
  if (held == nullptr) return FALSE;
  if (held->destroying) return TRUE;
  held->destroying = true;
  const WORD handle = held->handle;
  UserState& state = State();

  // Owned windows go first.
  if (!IsChildWindow(*held)) {
    for (;;) {
      const auto owned = std::find_if(state.topLevels.begin(), state.topLevels.end(), [&](WORD t) {
        const Window* other = FindWindowRecord(t);
        return other != nullptr && other->owner == handle && !other->destroying;
      });
      if (owned == state.topLevels.end()) break;
      DestroyWindow(ToHwnd(*owned));
    }
  }

  if (held->style & WS_VISIBLE) SetVisibility(*held, false);
  const Window* focus = FindWindowRecord(state.focus);
  if (focus != nullptr && IsWithin(focus, handle)) RemoveFocusFrom(handle);
  if (!IsChildWindow(*held) && state.active == handle) ActivateAnother(handle);

  held->destroying = false;  // DestroyTree marks it again
  DestroyTree(handle);
  return TRUE;
}

}  // namespace qorwin
