// The active window, the keyboard focus and enabling: the messages that tell windows of each
// change, in the order the old platform sent them.
#include <algorithm>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Brings the window and the windows it owns to the top of the z-order.
void BringToTop(WORD handle) {
  auto& order = State().topLevels;
  // Collected before the order changes, because the moves below would upset a walk over the same
  // list. Only windows owned directly by this one are raised.
  std::vector<WORD> owned;
  for (WORD other : order) {
    const Window* window = FindWindowRecord(other);
    if (window != nullptr && window->owner == handle) owned.push_back(other);
  }
  std::erase(order, handle);
  order.insert(order.begin(), handle);
  // Going backwards keeps the owned windows in their own order, above their owner. With order 5,
  // 7, 3, 9 and 9 owning 7 and 3, moving 9 gives 9, 5, 7, 3; then 3 and 7 go to the front, giving
  // 7, 3, 9, 5.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    std::erase(order, *it);
    order.insert(order.begin(), *it);
  }
}

// Windows owned by the one that is leaving are passed over, as are children and windows that are
// hidden, disabled or being destroyed.
bool CanBeActivated(const Window& window, WORD leaving) {
  return window.handle != leaving && !IsChildWindow(window) && !window.destroying &&
         (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) && window.owner != leaving;
}

// Tells the active window that it is no longer active.
void Deactivate(WORD previous, WORD next) {
  Window* window = FindWindowRecord(previous);
  if (window == nullptr) return;
  // Read before the first message, since a handler may destroy the window and leave the pointer
  // dangling.
  const bool iconic = (window->style & WS_MINIMIZE) != 0;
  SendMessage(ToHwnd(previous), WM_NCACTIVATE, FALSE, 0);
  SendMessage(ToHwnd(previous), WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(next, iconic ? 1 : 0));
}

}  // namespace

// Window procedures run inside this call and may destroy windows or activate others, so records
// are looked up again after messages. While the old window is being told, `state.active` still
// names it.
void ActivateWindow(WORD target, WPARAM how) {
  UserState& state = State();
  const WORD previous = state.active;
  if (previous == target || FindWindowRecord(target) == nullptr) return;
  Deactivate(previous, target);
  Window* window = FindWindowRecord(target);
  if (window == nullptr) return;
  // Set before the activation messages, so a handler that asks for the active window gets this
  // one.
  state.active = target;
  BringToTop(target);
  const bool iconic = (window->style & WS_MINIMIZE) != 0;
  SendMessage(ToHwnd(target), WM_NCACTIVATE, TRUE, 0);
  SendMessage(ToHwnd(target), WM_ACTIVATE, how, MAKELPARAM(previous, iconic ? 1 : 0));
  const Window* activated = FindWindowRecord(target);
  // Left out when a handler has destroyed the window or made another one active.
  if (activated != nullptr && state.active == target) NotifyWindowActivated(*activated);
  // The focus stays only inside the active window.
  const Window* focus = FindWindowRecord(state.focus);
  if (focus != nullptr && !IsWithin(focus, state.active)) RemoveFocusFrom(state.focus);
}

void ActivateAnother(WORD leaving) {
  UserState& state = State();
  const Window* left = FindWindowRecord(leaving);
  // The owner first, then the others from the top.
  if (left != nullptr) {
    if (const Window* owner = FindWindowRecord(left->owner)) {
      if (CanBeActivated(*owner, leaving)) {
        ActivateWindow(owner->handle, WA_ACTIVE);
        return;
      }
    }
  }
  for (WORD handle : state.topLevels) {
    const Window* window = FindWindowRecord(handle);
    if (window != nullptr && CanBeActivated(*window, leaving)) {
      // Activation reorders `topLevels`, the list being walked, so the loop must end right after
      // it.
      ActivateWindow(handle, WA_ACTIVE);
      return;
    }
  }
  // Nothing else can take over. The active window is cleared only if the handlers of the
  // deactivation messages have not already chosen another.
  if (state.active == leaving) {
    Deactivate(leaving, 0);
    if (state.active == leaving) state.active = 0;
    const Window* focus = FindWindowRecord(state.focus);
    if (focus != nullptr && IsWithin(focus, leaving)) RemoveFocusFrom(leaving);
  }
}

// A child window stands for its top-level window. The result is the window active before, so null
// means either that there was none or that the handle is unknown.
HWND SetActiveWindow(HWND window) {
  UserState& state = State();
  Window* record = TopLevelOf(FindWindowRecord(window));
  if (record == nullptr) return nullptr;
  const HWND previous = ToHwnd(state.active);
  ActivateWindow(record->handle, WA_ACTIVE);
  return previous;
}

HWND GetActiveWindow() { return ToHwnd(State().active); }

void RemoveFocusFrom(WORD window) {
  UserState& state = State();
  const Window* focus = FindWindowRecord(state.focus);
  if (focus == nullptr || !IsWithin(focus, window)) return;
  const WORD old = state.focus;
  // Cleared before the message, so that a handler which sets a new focus does not have it
  // overwritten afterwards.
  state.focus = 0;
  SendMessage(ToHwnd(old), WM_KILLFOCUS, 0, 0);
}

HWND SetFocus(HWND window) {
  UserState& state = State();
  const HWND previous = ToHwnd(state.focus);
  if (window == nullptr) {
    const WORD old = state.focus;
    if (old != 0) {
      state.focus = 0;
      SendMessage(ToHwnd(old), WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return nullptr;
  // The handle is kept because the activation below sends messages, after which `record` may no
  // longer be valid.
  const WORD handle = record->handle;
  Window* topLevel = TopLevelOf(record);
  if (topLevel->handle != state.active) ActivateWindow(topLevel->handle, WA_ACTIVE);
  // A handler of the activation messages may have destroyed the window or already given it the
  // focus.
  if (FindWindowRecord(handle) == nullptr || state.focus == handle) return previous;
  // Read again here, since activation can take the focus from the window that had it when the call
  // began.
  const WORD old = state.focus;
  state.focus = handle;
  if (FindWindowRecord(old) != nullptr) SendMessage(ToHwnd(old), WM_KILLFOCUS, handle, 0);
  // If the WM_KILLFOCUS handler moved the focus elsewhere, this window is not told that it has it.
  if (state.focus == handle) SendMessage(window, WM_SETFOCUS, old, 0);
  return previous;
}

HWND GetFocus() { return ToHwnd(State().focus); }

// The result tells whether the window was disabled before, not whether the call succeeded.
// WM_ENABLE is sent only on a real change.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  const bool wasDisabled = (record->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    record->style &= ~WS_DISABLED;
    SendMessage(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    record->style |= WS_DISABLED;
    RemoveFocusFrom(record->handle);
    // The WM_KILLFOCUS handler may have destroyed the window.
    if (IsWindow(window)) SendMessage(window, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record != nullptr && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

}  // namespace qorwin
