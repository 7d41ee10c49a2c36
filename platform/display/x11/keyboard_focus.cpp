// Where the keyboard goes among the program's windows and other programs'.
#include "platform/display/x11/keyboard_focus.h"

#include <string>

#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

// The X window the driver last asked to have the keyboard and has not yet got it (0: none).
::Window& FocusWanted() {
  static ::Window wanted = 0;
  return wanted;
}

// While a box that took the keyboard goes: the window the keyboard went back to (null: another
// program's window, or none), which alone may take it on being activated.
struct FocusReturnState {
  bool active = false;
  HWND modal = nullptr;
  HWND keeper = nullptr;
};
FocusReturnState& FocusReturn() {
  static FocusReturnState state;
  return state;
}

// The X window of one of the program's windows that shows it now, or null.
ShownWindow* ShowingByXWindow(::Window xWindow) {
  for (auto& [window, shown] : ShownWindows()) {
    if (!shown.visible) continue;
    const ::Window showing = shown.minimized ? shown.iconWindow : shown.frameWindow;
    if (showing != 0 && showing == xWindow) return &shown;
  }
  return nullptr;
}

}  // namespace

void ReturnFocus(ShownWindow& modal) {
  modal.tookFocus = false;
  Connection* connection = Live();
  if (connection == nullptr) return;
  Display* display = connection->display;
  FocusReturnState returned;
  returned.active = true;
  returned.modal = modal.window;
  ::Window target = modal.focusBefore;
  if (target == modal.frameWindow) target = 0;
  ShownWindow* own = target > PointerRoot ? ShowingByXWindow(target) : nullptr;
  if (own != nullptr && own->window == modal.window) own = nullptr;
  const bool ours = FindShownByXWindow(target) != nullptr;
  if (own != nullptr) {
    returned.keeper = own->window;
  } else if (ours) {
    // One of the program's windows that no longer shows: the activation that follows decides.
    return;
  } else if (target > PointerRoot) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, target, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      target = PointerRoot;
    }
  } else {
    target = PointerRoot;
  }
  FocusReturn() = returned;
  FocusWanted() = 0;
  XSetInputFocus(display, target, RevertToPointerRoot, CurrentTime);
  FlushRequests();
}

void NoteFocusBefore(ShownWindow& shown) {
  char className[64] = {};
  GetClassName(shown.window, className, sizeof className);
  if (std::string(className) != kDialogClassName) return;
  shown.modalKind = true;
  if (Connection* connection = Live()) {
    int revert = 0;
    XGetInputFocus(connection->display, &shown.focusBefore, &revert);
  }
}

void TakeFocusForBox(ShownWindow& shown) {
  Connection* connection = Live();
  if (connection == nullptr || shown.frameWindow == 0) return;
  FocusReturn() = FocusReturnState{};
  FocusWanted() = shown.frameWindow;
  shown.tookFocus = true;
  XSetInputFocus(connection->display, shown.frameWindow, RevertToPointerRoot, CurrentTime);
}

void FocusReturnDone(HWND modal) {
  if (FocusReturn().active && FocusReturn().modal == modal) FocusReturn() = FocusReturnState{};
}

bool MayTakeFocus(HWND window) {
  return !FocusReturn().active || FocusReturn().keeper == window;
}

void AskForFocus(::Window xWindow) {
  Connection* connection = Live();
  if (connection == nullptr) return;
  FocusWanted() = xWindow;
  XSetInputFocus(connection->display, xWindow, RevertToParent, CurrentTime);
}

void WindowActivated(HWND window) {
  ShownWindow* shown = FindShown(window);
  Connection* connection = Live();
  if (shown == nullptr || connection == nullptr || !shown->visible) return;
  // While a box goes, the keyboard has gone back where it was before the box: the owner that
  // becomes active again does not take it (the program keeps no keyboard it was not given).
  if (!MayTakeFocus(window)) return;
  const ::Window xWindow = shown->minimized ? shown->iconWindow : shown->frameWindow;
  if (xWindow == 0) return;
  // The active window has the keyboard, also when a box or dialog over it has gone and the
  // server would give the keys to whatever lies under the pointer. A window a window manager
  // has not mapped yet refuses (ignored); it takes the focus when it comes up.
  AskForFocus(xWindow);
  FlushRequests();
}

void FocusIfActive(const ShownWindow& shown, ::Window mapped) {
  if (GetActiveWindow() != shown.window) return;
  const ::Window xWindow = shown.minimized ? shown.iconWindow : shown.frameWindow;
  // Only a window that was to have the keyboard takes it when it comes up: an icon that a
  // window manager took away and the driver shows again does not take it from another program.
  if (xWindow == mapped && FocusWanted() == mapped) WindowActivated(shown.window);
}

void FocusArrived(::Window xWindow) {
  if (FocusWanted() == xWindow) FocusWanted() = 0;
}

void PassFocusOnIfDisabled(const ShownWindow& shown) {
  if (IsWindowEnabled(shown.window)) return;
  const HWND active = GetActiveWindow();
  if (active == nullptr || active == shown.window || !IsWindowEnabled(active)) return;
  WindowActivated(active);
}

}  // namespace qorwin::x11
