// Top-level windows as X windows: a frame window of the window's size and place showing its
// surface, and, while it is minimized, an icon window showing its icon and caption instead.

#include <algorithm>
#include <string>

#include "platform/display/x11/icon_look.h"
#include "platform/display/x11/image.h"
#include "platform/display/x11/shown_windows.h"
#include "platform/display/x11/system_menu.h"
#include "platform/display/x11/x11.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

// Each top-level window has a record in one map, mirrored into up to two X windows, a frame and an
// icon, each made when first needed. The driver's operations update the record first; Show then
// hides both windows or shows the icon or the frame, by the visible and minimized flags. Pixels go
// out through RedrawFrame and RedrawIcon. While there is no connection the records are still kept
// up, so the X windows can be made from them later.
constexpr long kWindowEvents = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                               Button1MotionMask | StructureNotifyMask | FocusChangeMask;

// The old look draws its own frame and caption; a window manager is asked to add none.
struct MotifHints {
  // Xlib takes property data of format 32 as an array of C longs, also where a long has 64 bits,
  // so each field is a long and the property is sent as 5 items.
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};
// Marks the decorations field as the one that counts; its value 0 then asks for no decorations.
constexpr unsigned long kMotifHintsDecorations = 2;

RECT WholeOf(const Surface& surface) {
  return RECT{0, 0, static_cast<int16_t>(surface.width), static_cast<int16_t>(surface.height)};
}

// The caption as UTF-8; bytes that are not CP932 (which the program never sends) show as '?'.
std::string TitleOf(const std::string& caption) {
  if (std::optional<std::string> utf8 = Utf8FromCp932(caption)) return *utf8;
  std::string ascii = caption;
  for (char& c : ascii) {
    // Bytes are replaced one at a time, so a two-byte character can leave two marks, or one mark
    // and an ASCII character. The result is pure ASCII, which SetTitle can store as STRING.
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return ascii;
}

void SetTitle(const Connection& connection, ::Window xWindow, const std::string& caption) {
  Display* display = connection.display;
  const std::string title = TitleOf(caption);
  const bool ascii = std::all_of(title.begin(), title.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  const int length = static_cast<int>(title.size());
  // WM_NAME is plain STRING when it can be; otherwise UTF8_STRING, which window managers read.
  const Atom oldType = ascii ? XA_STRING : connection.utf8String;
  XChangeProperty(display, xWindow, XA_WM_NAME, oldType, 8, PropModeReplace, bytes, length);
  XChangeProperty(display, xWindow, XA_WM_ICON_NAME, oldType, 8, PropModeReplace, bytes, length);
  // These two are UTF-8 whatever the text. ASCII has the same bytes in both encodings, so one
  // buffer serves all four properties.
  XChangeProperty(display, xWindow, connection.netWmName, connection.utf8String, 8,
                  PropModeReplace, bytes, length);
  XChangeProperty(display, xWindow, connection.netWmIconName, connection.utf8String, 8,
                  PropModeReplace, bytes, length);
}

// Tells a window manager where the window goes and that its size is the program's to choose.
void SetPlacementHints(const Connection& connection, ::Window xWindow, int x, int y, int width,
                       int height) {
  XSizeHints hints{};
  // The position is marked as the user's, which window managers tend to respect where they would
  // otherwise place the window themselves.
  hints.flags = USPosition | USSize | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  // Equal minimum and maximum sizes keep the person from resizing the window, whose surface has
  // the size the program chose.
  hints.width = hints.min_width = hints.max_width = width;
  hints.height = hints.min_height = hints.max_height = height;
  XSetWMNormalHints(connection.display, xWindow, &hints);
}

::Window MakeXWindow(const Connection& connection, const ShownWindow& shown, int x, int y,
                     int width, int height) {
  Display* display = connection.display;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // every pixel comes from the surface
  attributes.border_pixel = 0;
  attributes.colormap = connection.colormap;
  attributes.event_mask = kWindowEvents;
  // Keeps the pixels already shown at the top left when the window is resized; by default the
  // server may discard them.
  attributes.bit_gravity = NorthWestGravity;
  // X refuses a window of zero width or height, hence the minimum of 1.
  const ::Window xWindow = XCreateWindow(
      display, connection.root, x, y, static_cast<unsigned>(std::max(width, 1)),
      static_cast<unsigned>(std::max(height, 1)), 0, connection.depth, InputOutput,
      connection.visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWBitGravity,
      &attributes);
  // With this protocol set, a window manager's close command arrives as a message; without it, the
  // manager may cut the whole connection.
  Atom deleteWindow = connection.wmDeleteWindow;
  XSetWMProtocols(display, xWindow, &deleteWindow, 1);
  const MotifHints motif{kMotifHintsDecorations, 0, 0, 0, 0};
  XChangeProperty(display, xWindow, connection.motifWmHints, connection.motifWmHints, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&motif), 5);
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  // The icon window starts in the normal state too: minimizing is shown by swapping one X window
  // for the other, not by the window manager's iconic state.
  wmHints.initial_state = NormalState;
  XSetWMHints(display, xWindow, &wmHints);
  // Zeroed, so the name is an empty string if GetClassName writes nothing. The one buffer serves
  // as both instance and class name.
  char className[64] = {};
  GetClassName(shown.window, className, sizeof className);
  XClassHint classHint{className, className};
  XSetClassHint(display, xWindow, &classHint);
  SetPlacementHints(connection, xWindow, x, y, width, height);
  SetTitle(connection, xWindow, shown.caption);
  // Returned unmapped, so that a window manager finds the hints, title and class in place when the
  // caller maps it.
  return xWindow;
}

// A frame from 100 to 420 gives 320; an empty or reversed one gives 1, the least X accepts.
int Width(const RECT& rect) { return std::max(rect.right - rect.left, 1); }
int Height(const RECT& rect) { return std::max(rect.bottom - rect.top, 1); }

void ComposeIcon(ShownWindow& shown) {
  // Stands in when the window has no surface yet, so that an icon look can still be composed.
  Surface empty;
  ComposeIconLook(shown.surface != nullptr ? *shown.surface : empty, shown.caption,
                  &shown.iconLook, &shown.iconLeft);
  // The look may begin left of the icon, so the window is shifted to put the icon itself at the
  // frame's left edge: with frame.left 200 and iconLeft 24 it starts at 176.
  shown.iconWindowX = shown.frame.left - shown.iconLeft;
  shown.iconWindowY = shown.frame.top;
}

void ShowNormal(const Connection& connection, ShownWindow& shown) {
  Display* display = connection.display;
  // Unmapped but kept, to be used again at the next minimizing.
  if (shown.iconWindow != 0) XUnmapWindow(display, shown.iconWindow);
  const int width = Width(shown.frame);
  const int height = Height(shown.frame);
  if (shown.frameWindow == 0) {
    shown.frameWindow = MakeXWindow(connection, shown, shown.frame.left, shown.frame.top, width,
                                    height);
  } else {
    // The new hints go before the resize: the old ones fix the old size, and a window manager
    // could hold the window to it.
    SetPlacementHints(connection, shown.frameWindow, shown.frame.left, shown.frame.top, width,
                      height);
    XMoveResizeWindow(display, shown.frameWindow, shown.frame.left, shown.frame.top,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  XMapWindow(display, shown.frameWindow);
  // Drawn after the map request, since what is drawn into an unmapped window is lost.
  if (shown.surface != nullptr) RedrawFrame(shown, WholeOf(*shown.surface));
}

// An icon lies on the desktop and is no task of its own: a window manager is asked to keep it
// off its taskbar and pager. Asked again before every mapping, since a window manager drops
// the states of a window that is unmapped.
void KeepOffTheTaskbar(const Connection& connection, ::Window xWindow) {
  const Atom states[] = {connection.netWmStateSkipTaskbar, connection.netWmStateSkipPager};
  XChangeProperty(connection.display, xWindow, connection.netWmState, XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
}

void ShowIcon(const Connection& connection, ShownWindow& shown) {
  Display* display = connection.display;
  if (shown.frameWindow != 0) XUnmapWindow(display, shown.frameWindow);
  // Composed first, because the icon window's size and place both come from the look.
  ComposeIcon(shown);
  const int width = shown.iconLook.width;
  const int height = shown.iconLook.height;
  if (shown.iconWindow == 0) {
    shown.iconWindow =
        MakeXWindow(connection, shown, shown.iconWindowX, shown.iconWindowY, width, height);
  } else {
    SetPlacementHints(connection, shown.iconWindow, shown.iconWindowX, shown.iconWindowY, width,
                      height);
    XMoveResizeWindow(display, shown.iconWindow, shown.iconWindowX, shown.iconWindowY,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  KeepOffTheTaskbar(connection, shown.iconWindow);
  XMapWindow(display, shown.iconWindow);
  RedrawIcon(shown, WholeOf(shown.iconLook));
}

// Both windows can be unmapped without asking which one is up: unmapping an unmapped window has no
// effect.
void Hide(const Connection& connection, ShownWindow& shown) {
  if (shown.frameWindow != 0) XUnmapWindow(connection.display, shown.frameWindow);
  if (shown.iconWindow != 0) XUnmapWindow(connection.display, shown.iconWindow);
}

void Show(ShownWindow& shown) {
  Connection* connection = Live();
  if (connection == nullptr) return;
  // Visibility is tested first, so a window that is both hidden and minimized shows no icon.
  if (!shown.visible) {
    Hide(*connection, shown);
  } else if (shown.minimized) {
    ShowIcon(*connection, shown);
  } else {
    ShowNormal(*connection, shown);
  }
}

}  // namespace

std::map<HWND, ShownWindow>& ShownWindows() {
  // A std::map leaves its other elements in place on insertion and erasure, so a pointer from
  // FindShown holds until that window's own record is erased.
  static std::map<HWND, ShownWindow> windows;
  return windows;
}

ShownWindow* FindShown(HWND window) {
  auto& windows = ShownWindows();
  const auto found = windows.find(window);
  return found == windows.end() ? nullptr : &found->second;
}

ShownWindow* FindShownByXWindow(::Window xWindow) {
  // An id of 0 marks an X window not made yet, so searching for 0 would match an unrelated record.
  if (xWindow == 0) return nullptr;
  for (auto& [window, shown] : ShownWindows()) {
    if (shown.frameWindow == xWindow || shown.iconWindow == xWindow) return &shown;
  }
  return nullptr;
}

void RedrawFrame(const ShownWindow& shown, RECT area) {
  Connection* connection = Live();
  if (connection == nullptr || shown.frameWindow == 0 || shown.surface == nullptr) return;
  // The frame window and the surface share coordinates, so the area's corner is also its place in
  // the window.
  PutSurface(*connection, shown.frameWindow, *shown.surface, area, area.left, area.top);
}

void RedrawIcon(const ShownWindow& shown, RECT area) {
  Connection* connection = Live();
  if (connection == nullptr || shown.iconWindow == 0) return;
  // Sends the look as last composed; a caller that has changed the caption or the surface must run
  // ComposeIcon first.
  PutSurface(*connection, shown.iconWindow, shown.iconLook, area, area.left, area.top);
}

void ForgetXWindows() {
  for (auto& [window, shown] : ShownWindows()) {
    // Ids of the closed connection mean nothing on a new one. At 0 they make the next Show create
    // the windows again from the record's caption, frame and flags.
    shown.frameWindow = 0;
    shown.iconWindow = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The driver's operations on windows

void WindowCreated(HWND window, const Surface* surface, LPCSTR caption) {
  // Only the record is made here; an X window follows when WindowStateChanged reports the window
  // visible.
  ShownWindow shown;
  shown.window = window;
  shown.surface = surface;
  // A std::string must not be built from a null pointer, so no caption becomes an empty one.
  shown.caption = caption != nullptr ? caption : "";
  ShownWindows()[window] = std::move(shown);
}

void WindowDestroyed(HWND window) {
  // Closed while its owner is still recorded, so that no command can be chosen for a window that
  // is gone.
  if (SystemMenuOwner() == window) CloseSystemMenu();
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  if (Connection* connection = Live()) {
    if (shown->frameWindow != 0) XDestroyWindow(connection->display, shown->frameWindow);
    if (shown->iconWindow != 0) XDestroyWindow(connection->display, shown->iconWindow);
    FlushRequests();
  }
  // Comes last, as it ends the record that `shown` points to.
  ShownWindows().erase(window);
}

void WindowStateChanged(HWND window, bool visible, bool minimized, RECT frame) {
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  // The menu belongs to the icon, so it closes once the window is hidden or restored. A minimized
  // window that stays visible keeps it.
  if (SystemMenuOwner() == window && (!visible || !minimized)) CloseSystemMenu();
  shown->visible = visible;
  shown->minimized = minimized;
  shown->frame = frame;
  Show(*shown);
  FlushRequests();
}

void WindowCaptionChanged(HWND window, LPCSTR caption) {
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  // Stored before the connection is asked for, so that an X window made later gets the new
  // caption.
  shown->caption = caption != nullptr ? caption : "";
  Connection* connection = Live();
  if (connection == nullptr) return;
  // Both X windows are retitled, also the one not on the screen, so that it is right when next
  // mapped.
  if (shown->frameWindow != 0) SetTitle(*connection, shown->frameWindow, shown->caption);
  if (shown->iconWindow != 0) SetTitle(*connection, shown->iconWindow, shown->caption);
  // The icon's look carries the caption, and its width may change with it.
  if (shown->visible && shown->minimized) Show(*shown);
  FlushRequests();
}

void WindowActivated(HWND window) {
  ShownWindow* shown = FindShown(window);
  Connection* connection = Live();
  // X refuses the focus to a window that is not viewable, so a hidden window is left alone.
  if (shown == nullptr || connection == nullptr || !shown->visible) return;
  const ::Window xWindow = shown->minimized ? shown->iconWindow : shown->frameWindow;
  if (xWindow == 0) return;
  // The active window has the keyboard, also when a box or dialog over it has gone and the
  // server would give the keys to whatever lies under the pointer. A window a window manager
  // has not mapped yet refuses (ignored); it takes the focus when it comes up.
  XSetInputFocus(connection->display, xWindow, RevertToParent, CurrentTime);
  FlushRequests();
}

void FocusIfActive(const ShownWindow& shown, ::Window mapped) {
  if (GetActiveWindow() != shown.window) return;
  const ::Window xWindow = shown.minimized ? shown.iconWindow : shown.frameWindow;
  // The window's other X window may report its mapping late, say the icon's after a restore; only
  // the one that now stands for the window leads to the focus.
  if (xWindow == mapped) WindowActivated(shown.window);
}

void PassFocusOnIfDisabled(const ShownWindow& shown) {
  if (IsWindowEnabled(shown.window)) return;
  const HWND active = GetActiveWindow();
  // Stops when there is no better window to pass to: none active, this same one, or one that is
  // disabled too and would take no input either.
  if (active == nullptr || active == shown.window || !IsWindowEnabled(active)) return;
  WindowActivated(active);
}

void SurfaceChanged(HWND window, const Surface& surface, RECT area) {
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  // The record holds a pointer, not a copy, so the surface must outlive its use here. It is stored
  // even while the window is hidden, for the next showing.
  shown->surface = &surface;
  if (Live() == nullptr || !shown->visible) return;
  if (shown->minimized) {
    // `area` is in surface coordinates and has no meaning in the icon's look, so the look is
    // composed and sent whole.
    ComposeIcon(*shown);
    RedrawIcon(*shown, WholeOf(shown->iconLook));
  } else {
    RedrawFrame(*shown, area);
  }
  FlushRequests();
}

void ModalShown(HWND window, const Surface& surface, const char* /*kind*/) {
  ShownWindow* shown = FindShown(window);
  Connection* connection = Live();
  // Needs a frame window already made; a box that has none is not raised or focused here.
  if (shown == nullptr || connection == nullptr || shown->frameWindow == 0) return;
  shown->surface = &surface;
  RedrawFrame(*shown, WholeOf(surface));
  // The box is what the person must answer now: on top, with the keyboard.
  XRaiseWindow(connection->display, shown->frameWindow);
  // If this window goes while it has the focus, keys follow the pointer until the focus is set
  // again, unlike in WindowActivated, where they fall back to the parent.
  XSetInputFocus(connection->display, shown->frameWindow, RevertToPointerRoot, CurrentTime);
  FlushRequests();
}

namespace testing {

unsigned long ShownXWindow(HWND window) {
  const ShownWindow* shown = FindShown(window);
  if (shown == nullptr || !shown->visible) return 0;
  // Can still be 0 for a visible window, when no connection was there to make its X window.
  return shown->minimized ? shown->iconWindow : shown->frameWindow;
}

}  // namespace testing

}  // namespace qorwin::x11
