// What the X server delivers, as the platform's input: keys, clicks and double clicks in
// windows, clicks, double clicks and drags on icons, the window manager's close, moves made by
// others, and exposure.

#include <cstdlib>

#include "platform/display/x11/drop_target.h"
#include "platform/display/x11/keys.h"
#include "platform/display/x11/monitors.h"
#include "platform/display/x11/shown_windows.h"
#include "platform/display/x11/system_menu.h"
#include "platform/display/x11/tray_icon.h"
#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

// Two presses this close in time (milliseconds of the server's clock) and place make a
// double click; a press followed by a move this far is a drag.
constexpr unsigned long kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 4;
constexpr int kDragDistance = 4;

struct PointerState {
  // The last press, for telling a double click.
  bool havePress = false;
  ::Window pressWindow = 0;
  unsigned long pressTime = 0;
  int pressX = 0;
  int pressY = 0;
  // A press on an icon or a caption, which may become a drag.
  HWND dragWindow = nullptr;
  bool dragging = false;
  int lastX = 0;
  int lastY = 0;
  // A press on an icon whose release opens its system menu, unless it became a drag.
  bool iconClickPending = false;
  // The same for the icon's small copy in the notification area (which is never dragged).
  bool trayClickPending = false;
};

PointerState& Pointer() {
  static PointerState pointer;
  return pointer;
}

bool CompletesDoubleClick(const XButtonEvent& button) {
  const PointerState& pointer = Pointer();
  if (!pointer.havePress || pointer.pressWindow != button.window) return false;
  const unsigned long elapsed = (button.time - pointer.pressTime) & 0xFFFFFFFFul;
  return elapsed <= kDoubleClickTime && std::abs(button.x_root - pointer.pressX) <= kDoubleClickDistance &&
         std::abs(button.y_root - pointer.pressY) <= kDoubleClickDistance;
}

void NotePress(const XButtonEvent& button, bool startsDoubleClick) {
  PointerState& pointer = Pointer();
  pointer.havePress = startsDoubleClick;
  pointer.pressWindow = button.window;
  pointer.pressTime = button.time;
  pointer.pressX = button.x_root;
  pointer.pressY = button.y_root;
}

void StartDrag(HWND window, const XButtonEvent& button) {
  PointerState& pointer = Pointer();
  pointer.dragWindow = window;
  pointer.dragging = false;
  pointer.lastX = button.x_root;
  pointer.lastY = button.y_root;
}

POINT ScreenPoint(const ShownWindow& shown, int x, int y) {
  return POINT{static_cast<int16_t>(shown.frame.left + x), static_cast<int16_t>(shown.frame.top + y)};
}

POINT IconMiddle(const ShownWindow& shown) {
  return POINT{static_cast<int16_t>((shown.frame.left + shown.frame.right) / 2),
               static_cast<int16_t>((shown.frame.top + shown.frame.bottom) / 2)};
}

// The click of a person on the icon of `window`, which makes the window active. Gives the
// window's shown state after the click (whose activation ran the program's procedures); null
// when the window is disabled or not shown, before or after.
const ShownWindow* ClickIcon(HWND window) {
  if (!IsWindowEnabled(window)) return nullptr;
  const ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return nullptr;
  input::Click(IconMiddle(*shown));
  return FindShown(window);
}

// A click on an icon: the window becomes active and its system menu opens over the icon.
void OpenIconMenu(HWND window) {
  const ShownWindow* shown = ClickIcon(window);
  Connection* connection = Live();
  if (shown == nullptr || connection == nullptr || !shown->visible || !shown->minimized ||
      shown->iconWindow == 0) {
    return;
  }
  XSetInputFocus(connection->display, shown->iconWindow, RevertToPointerRoot, CurrentTime);
  const XRectangle anchor{static_cast<short>(shown->iconWindowX),
                          static_cast<short>(shown->iconWindowY),
                          static_cast<unsigned short>(shown->iconLook.width),
                          static_cast<unsigned short>(shown->iconLook.height)};
  OpenSystemMenu(window, anchor);
}

// A click on the icon's small copy in the notification area: the window becomes active and
// its system menu opens next to the small icon.
void OpenTrayMenu(HWND window) {
  const ShownWindow* shown = ClickIcon(window);
  Connection* connection = Live();
  if (shown == nullptr || connection == nullptr || shown->trayWindow == 0) return;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  XTranslateCoordinates(connection->display, shown->trayWindow, connection->root, 0, 0, &x, &y,
                        &child);
  const XRectangle anchor{static_cast<short>(x), static_cast<short>(y),
                          static_cast<unsigned short>(shown->trayWidth),
                          static_cast<unsigned short>(shown->trayHeight)};
  OpenSystemMenu(window, anchor, MenuSide::Upward);
}

// The small icon in the notification area: drawn at the size the tray gives it; a click is
// the icon's click, a double click its double click (the attempt to open it).
void HandleTrayIconEvent(ShownWindow& shown, const XEvent& event) {
  PointerState& pointer = Pointer();
  const HWND window = shown.window;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) RedrawTrayIcon(shown);
      break;
    case ConfigureNotify:
      shown.trayWidth = event.xconfigure.width;
      shown.trayHeight = event.xconfigure.height;
      RedrawTrayIcon(shown);
      break;
    case ButtonPress:
      if (event.xbutton.button != Button1) break;
      if (CompletesDoubleClick(event.xbutton)) {
        NotePress(event.xbutton, false);
        pointer.trayClickPending = false;
        CloseSystemMenu();
        input::DoubleClickWindow(window);
        break;
      }
      NotePress(event.xbutton, true);
      // A click on the small icon of the open menu closes the menu again.
      pointer.trayClickPending = SystemMenuOwner() != window;
      CloseSystemMenu();
      break;
    case ButtonRelease:
      if (event.xbutton.button != Button1 || !pointer.trayClickPending) break;
      pointer.trayClickPending = false;
      OpenTrayMenu(window);
      break;
    default:
      break;
  }
}

void IconButtonPress(HWND window, const XButtonEvent& button) {
  PointerState& pointer = Pointer();
  if (CompletesDoubleClick(button)) {
    NotePress(button, false);
    pointer.iconClickPending = false;
    pointer.dragWindow = nullptr;
    CloseSystemMenu();
    input::DoubleClickWindow(window);
    return;
  }
  NotePress(button, true);
  // A click on the icon of the open menu closes the menu again.
  pointer.iconClickPending = SystemMenuOwner() != window;
  CloseSystemMenu();
  StartDrag(window, button);
}

void FrameButtonPress(HWND window, const ShownWindow& shown, const XButtonEvent& button) {
  const POINT point = ScreenPoint(shown, button.x, button.y);
  if (CompletesDoubleClick(button)) {
    NotePress(button, false);
    input::SecondClick(point);
  } else {
    NotePress(button, true);
    input::Click(point);
  }
  // A press on the caption may move the window, as the old platform let it.
  if (IsWindow(window) &&
      SendMessage(window, WM_NCHITTEST, 0,
                  MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))) ==
          HTCAPTION) {
    StartDrag(window, button);
  }
}

void PointerMoved(const XMotionEvent& motion) {
  PointerState& pointer = Pointer();
  if (pointer.dragWindow == nullptr || !(motion.state & Button1Mask)) return;
  if (!pointer.dragging) {
    if (std::abs(motion.x_root - pointer.lastX) <= kDragDistance &&
        std::abs(motion.y_root - pointer.lastY) <= kDragDistance) {
      return;
    }
    pointer.dragging = true;
    pointer.iconClickPending = false;
    pointer.havePress = false;
  }
  const int dx = motion.x_root - pointer.lastX;
  const int dy = motion.y_root - pointer.lastY;
  pointer.lastX = motion.x_root;
  pointer.lastY = motion.y_root;
  if (dx != 0 || dy != 0) input::DragWindow(pointer.dragWindow, dx, dy);
}

void ButtonReleased(HWND window, bool onIcon) {
  PointerState& pointer = Pointer();
  const bool click = onIcon && pointer.iconClickPending && !pointer.dragging;
  pointer.iconClickPending = false;
  pointer.dragWindow = nullptr;
  pointer.dragging = false;
  if (click) OpenIconMenu(window);
}

void KeyPressed(XKeyEvent& key) {
  const UINT virtualKey = VirtualKeyFromKeysym(XLookupKeysym(&key, 0));
  if (virtualKey != 0) input::PressKey(virtualKey, ModifiersFromState(key.state));
}

void HandleEvent(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (HandleSystemMenuEvent(event)) return;
  if (HandleDropEvent(event)) return;
  if (const Connection* connection = Live(); connection != nullptr &&
                                             HandleDesktopEvent(*connection, event)) {
    return;
  }
  if (HandleTrayEvent(event)) return;
  ShownWindow* shown = FindShownByXWindow(event.xany.window);
  if (shown == nullptr) return;
  if (event.xany.window == shown->trayWindow) {
    HandleTrayIconEvent(*shown, event);
    return;
  }
  const HWND window = shown->window;
  const bool onIcon = event.xany.window == shown->iconWindow;
  // A press anywhere but on the menu's own icon closes the menu first.
  if (event.type == ButtonPress && SystemMenuOwner() != nullptr &&
      !(onIcon && SystemMenuOwner() == window)) {
    CloseSystemMenu();
  }
  switch (event.type) {
    case Expose: {
      const XExposeEvent& expose = event.xexpose;
      const RECT area{static_cast<int16_t>(expose.x), static_cast<int16_t>(expose.y),
                      static_cast<int16_t>(expose.x + expose.width),
                      static_cast<int16_t>(expose.y + expose.height)};
      if (onIcon) {
        RedrawIcon(*shown, area);
      } else {
        RedrawFrame(*shown, area);
      }
      break;
    }
    case KeyPress:
      KeyPressed(event.xkey);
      break;
    case MapNotify:
      FocusIfActive(*shown, event.xmap.window);
      break;
    case UnmapNotify:
      WindowTakenAway(*shown, event.xunmap.window);
      break;
    case ConfigureNotify:
      WindowConfigured(*shown, event.xconfigure);
      break;
    case FocusIn:
      // The keyboard given to the window itself (not while a grab moves it about).
      if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior &&
          event.xfocus.detail != NotifyPointer) {
        FocusArrived(event.xfocus.window);
        PassFocusOnIfDisabled(*shown);
      }
      break;
    case ButtonPress:
      if (event.xbutton.button != Button1) break;
      if (onIcon) {
        IconButtonPress(window, event.xbutton);
      } else {
        FrameButtonPress(window, *shown, event.xbutton);
      }
      break;
    case MotionNotify:
      PointerMoved(event.xmotion);
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1) ButtonReleased(window, onIcon);
      break;
    case ClientMessage: {
      const Connection* connection = Live();
      if (connection != nullptr && event.xclient.message_type == connection->wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == connection->wmDeleteWindow) {
        // The window manager's close button is the system menu's Close.
        input::ChooseSystemMenuItem(window, SC_CLOSE);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ForgetPointer() { Pointer() = PointerState{}; }

void ProcessEvents() {
  ClearWakeUp();
  for (;;) {
    // Each round asks again: a handler may have closed the connection.
    Connection* connection = Live();
    if (connection == nullptr || XPending(connection->display) == 0) break;
    XEvent event;
    XNextEvent(connection->display, &event);
    HandleEvent(event);
  }
  FlushRequests();
  EndIfDisplayLost();
}

}  // namespace qorwin::x11
