// Input as a display delivers it: keys to the focus (or the active window), mouse buttons to
// the window that WM_NCHITTEST finds under the point, system-menu choices and moves.
#include "platform/user/window_state.h"

namespace qorwin::input {
namespace {

// Turns what happens at a display into window messages. Keys and button presses are queued, while
// moves go straight to SetWindowPos. Mouse input first passes through Press, which stores the
// cursor, hit-tests the point and may activate a window; the Hit it returns then addresses every
// message of that gesture. Hit testing and menu opening send messages that run window procedures,
// so handles are looked up again afterwards instead of trusting earlier records.
constexpr DWORD kAltHeld = 0x20000000;
constexpr DWORD kWasDown = 0x40000000;
constexpr DWORD kGoingUp = 0x80000000;

bool Has(Modifiers modifiers, Modifiers flag) {
  return (static_cast<unsigned>(modifiers) & static_cast<unsigned>(flag)) != 0;
}

// Whether input may reach `window`: it and its top-level window are enabled.
bool TakesInput(const Window* window) {
  if (window == nullptr || (window->style & WS_DISABLED)) return false;
  const Window* top = TopLevelOf(const_cast<Window*>(window));
  return top != nullptr && !(top->style & WS_DISABLED);
}

// Stores the modifiers and the key's up or down state beside the MSG, so the queued entry carries
// its own key state. The caller builds lParam.
void QueueKey(HWND window, UINT message, UINT key, DWORD lParam, Modifiers modifiers, bool down) {
  QueuedMessage queued{};
  queued.msg = MSG{window, message, static_cast<WPARAM>(key), static_cast<LPARAM>(lParam), 0,
                   POINT{}};
  queued.carriesKeyState = true;
  queued.modifiers = static_cast<unsigned>(modifiers);
  queued.key = key;
  queued.keyDown = down;
  QueueMessage(queued);
}

// A null window means a miss. Test the window and not the code, because a window may itself answer
// HTNOWHERE.
struct Hit {
  HWND window = nullptr;
  LRESULT code = HTNOWHERE;
};

// Searches depth first: children that contain the point are asked before the window itself, and
// the first in list order that accepts wins. A minimized window, or a point outside the client
// area, skips the children.
Hit HitInside(WORD handle, POINT point) {
  const Window* window = FindWindowRecord(handle);
  if (window == nullptr) return {};
  if (!(window->style & WS_MINIMIZE)) {
    RECT client = ClientRectInWindow(*window);
    const POINT origin = WindowOriginOnScreen(*window);
    // Moves the client rectangle from window to screen coordinates. With the window at (100, 50)
    // and its client area starting at (4, 24), the result starts at (104, 74).
    client = Offset(client, origin.x, origin.y);
    if (Contains(client, point)) {
      // Iterates over a copy because the recursive call sends WM_NCHITTEST, and a window procedure
      // may create or destroy children meanwhile.
      const std::vector<WORD> children = window->children;
      for (WORD child : children) {
        const Window* record = FindWindowRecord(child);
        // A disabled child is passed over, so the point falls to a sibling behind it or to the
        // parent.
        if (record == nullptr || !(record->style & WS_VISIBLE) || (record->style & WS_DISABLED)) {
          continue;
        }
        RECT bounds;
        GetWindowRect(ToHwnd(child), &bounds);
        if (!Contains(bounds, point)) continue;
        const Hit hit = HitInside(child, point);
        if (hit.window != nullptr) return hit;
      }
    }
  }
  const LRESULT code =
      SendMessage(ToHwnd(handle), WM_NCHITTEST, 0,
                  MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  // A transparent window counts as a miss, which lets the caller try the next one. The handle is
  // checked too, since the procedure may have destroyed its own window.
  if (code == HTTRANSPARENT || !IsWindow(ToHwnd(handle))) return {};
  return Hit{ToHwnd(handle), code};
}

Hit HitTest(POINT point) {
  const std::vector<WORD> topLevels = State().topLevels;
  for (WORD handle : topLevels) {
    const Window* window = FindWindowRecord(handle);
    // Disabled top-level windows are not skipped here. They still take the hit, and Press then
    // refuses it, so a click does not pass through them to a window behind.
    if (window == nullptr || !(window->style & WS_VISIBLE)) continue;
    RECT bounds;
    GetWindowRect(ToHwnd(handle), &bounds);
    if (!Contains(bounds, point)) continue;
    const Hit hit = HitInside(handle, point);
    if (hit.window != nullptr) return hit;
  }
  return {};
}

// Client hits carry client coordinates and the held buttons; other hits carry the hit code and
// screen coordinates.
void QueueMouse(const Hit& hit, POINT point, UINT clientMessage, UINT frameMessage,
                WPARAM buttons) {
  QueuedMessage queued{};
  if (hit.code == HTCLIENT) {
    POINT client = point;
    ScreenToClient(hit.window, &client);
    queued.msg = MSG{hit.window, clientMessage, buttons,
                     MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), 0,
                     POINT{}};
  } else {
    queued.msg = MSG{hit.window, frameMessage, static_cast<WPARAM>(hit.code),
                     MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), 0,
                     POINT{}};
  }
  QueueMessage(queued);
}

// Finds the window under the point and activates its top-level window, as a press does.
Hit Press(POINT point) {
  // The cursor position is stored even when the press reaches no window.
  State().cursor = point;
  const Hit hit = HitTest(point);
  const Window* window = FindWindowRecord(hit.window);
  if (!TakesInput(window)) return {};
  Window* top = TopLevelOf(const_cast<Window*>(window));
  if (top != nullptr && top->handle != State().active) {
    ActivateWindow(top->handle, WA_CLICKACTIVE);
  }
  // Activation may have destroyed the window that was hit, so it is checked before anything is
  // queued.
  if (!IsWindow(hit.window)) return {};
  return hit;
}

}  // namespace

// Queues a press and its release for one target. If a window has the focus but is disabled, the
// key is dropped; the active window is tried only when the focus is 0.
void PressKey(UINT virtualKey, Modifiers modifiers) {
  const UserState& state = State();
  const bool alt = Has(modifiers, Modifiers::Alt);
  HWND target = nullptr;
  bool system = alt;
  if (const Window* focus = FindWindowRecord(state.focus); TakesInput(focus)) {
    target = ToHwnd(focus->handle);
  } else if (const Window* active = FindWindowRecord(state.active);
             state.focus == 0 && TakesInput(active)) {
    target = ToHwnd(active->handle);
    system = true;  // no window has the focus: the active window gets the keys as system keys
  }
  if (target == nullptr) return;
  // The low bit is a repeat count of 1. A plain key gives 1 for the press and 0xC0000001 for the
  // release; with Alt these become 0x20000001 and 0xE0000001.
  const DWORD base = 1 | (alt ? kAltHeld : 0);
  QueueKey(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, base, modifiers, true);
  QueueKey(target, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, base | kWasDown | kGoingUp,
           modifiers, false);
}

void Click(POINT point) {
  const Hit hit = Press(point);
  if (hit.window == nullptr) return;
  QueueMouse(hit, point, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, MK_LBUTTON);
  QueueMouse(hit, point, WM_LBUTTONUP, WM_NCLBUTTONUP, 0);
}

void DoubleClick(POINT point) {
  const Hit hit = Press(point);
  if (hit.window == nullptr) return;
  QueueMouse(hit, point, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, MK_LBUTTON);
  QueueMouse(hit, point, WM_LBUTTONUP, WM_NCLBUTTONUP, 0);
  const Window* window = FindWindowRecord(hit.window);
  const bool doubleClicks = window != nullptr && (window->windowClass->style & CS_DBLCLKS);
  // A class without CS_DBLCLKS gets a second plain press in its client area. The frame message
  // does not depend on the class style.
  QueueMouse(hit, point, doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, WM_NCLBUTTONDBLCLK,
             MK_LBUTTON);
  QueueMouse(hit, point, WM_LBUTTONUP, WM_NCLBUTTONUP, 0);
}

// Queues just the second half of a double click, to follow an earlier Click. The point is
// hit-tested afresh, so the window may differ from the first one.
void SecondClick(POINT point) {
  const Hit hit = Press(point);
  if (hit.window == nullptr) return;
  const Window* window = FindWindowRecord(hit.window);
  const bool doubleClicks = window != nullptr && (window->windowClass->style & CS_DBLCLKS);
  QueueMouse(hit, point, doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, WM_NCLBUTTONDBLCLK,
             MK_LBUTTON);
  QueueMouse(hit, point, WM_LBUTTONUP, WM_NCLBUTTONUP, 0);
}

void DoubleClickWindow(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  RECT bounds;
  GetWindowRect(window, &bounds);
  // The middle of the window, used as it stands for an icon or a window without a caption.
  // DoubleClick still hit-tests the point, so a window in front would receive it.
  POINT point{static_cast<int16_t>((bounds.left + bounds.right) / 2),
              static_cast<int16_t>((bounds.top + bounds.bottom) / 2)};
  // WS_CAPTION consists of two bits, so both must be present; a plain border sets just one of
  // them.
  if (!(record->style & WS_MINIMIZE) && (record->style & WS_CAPTION) == WS_CAPTION) {
    // The middle of the caption bar.
    const Insets insets = ClientInsets(*record);
    // The caption lies between the frame and the top inset. A frame of 4 and an inset of 24 put
    // the point 14 below the window's top.
    point.y = static_cast<int16_t>(bounds.top + (FrameThickness(FrameKindOf(*record), true) +
                                                 insets.top) / 2);
  }
  DoubleClick(point);
}

HMENU OpenSystemMenu(HWND window) {
  if (!TakesInput(FindWindowRecord(window))) return nullptr;
  const HMENU menu = GetSystemMenu(window, FALSE);
  if (menu == nullptr) return nullptr;
  // The states are refreshed before WM_INITMENU, so changes the program makes in its handlers are
  // kept.
  UpdateSystemMenuStates(window);
  SendMessage(window, WM_INITMENU, FromHmenu(menu), 0);
  if (!IsWindow(window)) return nullptr;
  SendMessage(window, WM_INITMENUPOPUP, FromHmenu(menu), MAKELPARAM(0, TRUE));
  return IsWindow(window) ? GetSystemMenu(window, FALSE) : nullptr;
}

// An id that the menu does not list also passes the check and is posted.
void ChooseSystemMenuItem(HWND window, UINT id) {
  if (!TakesInput(FindWindowRecord(window))) return;
  // A grayed item cannot be chosen: an icon is neither sized nor minimized.
  if (!SystemMenuItemChoosable(window, id)) return;
  PostMessage(window, WM_SYSCOMMAND, static_cast<WPARAM>(id), 0);
}

void DragWindow(HWND window, int dx, int dy) {
  Window* record = FindWindowRecord(window);
  if (!TakesInput(record)) return;
  const int x = record->rect.left + dx;
  const int y = record->rect.top + dy;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes an absolute position, unlike DragWindow, and moves a disabled window too. Child windows
// are left alone.
void WindowMovedTo(HWND window, int x, int y) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || IsChildWindow(*record)) return;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qorwin::input
