// Top-level windows as X windows: a frame window of the window's size and place showing its
// surface, and, while it is minimized, an icon window showing its icon and caption instead.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/x11/drop_target.h"
#include "platform/display/x11/icon_look.h"
#include "platform/display/x11/image.h"
#include "platform/display/x11/keyboard_focus.h"
#include "platform/display/x11/shown_windows.h"
#include "platform/display/x11/system_menu.h"
#include "platform/display/x11/tray_icon.h"
#include "platform/display/x11/window_identity.h"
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
// The place is the window's own, not that of any frame put around it (static gravity), so that
// the window goes where the platform has it.
void SetPlacementHints(const Connection& connection, ::Window xWindow, int x, int y, int width,
                       int height) {
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
  hints.x = x;
  hints.y = y;
  hints.win_gravity = StaticGravity;
  hints.width = hints.min_width = hints.max_width = width;
  hints.height = hints.min_height = hints.max_height = height;
  XSetWMNormalHints(connection.display, xWindow, &hints);
}

// The X window that shows the owner of top-level window `window` now, 0 when it has none.
::Window OwnerXWindow(HWND window) {
  const ShownWindow* owner = FindShown(GetParent(window));
  if (owner == nullptr) return 0;
  return owner->minimized ? owner->iconWindow : owner->frameWindow;
}

::Window MakeXWindow(const Connection& connection, const ShownWindow& shown, int x, int y,
                     int width, int height) {
  Display* display = connection.display;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // every pixel comes from the surface
  attributes.border_pixel = 0;
  attributes.colormap = connection.colormap;
  attributes.event_mask = kWindowEvents;
  attributes.bit_gravity = NorthWestGravity;
  const ::Window xWindow = XCreateWindow(
      display, connection.root, x, y, static_cast<unsigned>(std::max(width, 1)),
      static_cast<unsigned>(std::max(height, 1)), 0, connection.depth, InputOutput,
      connection.visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWBitGravity,
      &attributes);
  Atom deleteWindow = connection.wmDeleteWindow;
  XSetWMProtocols(display, xWindow, &deleteWindow, 1);
  const MotifHints motif{kMotifHintsDecorations, 0, 0, 0, 0};
  XChangeProperty(display, xWindow, connection.motifWmHints, connection.motifWmHints, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&motif), 5);
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(display, xWindow, &wmHints);
  SetWindowIdentity(connection, xWindow, shown.window, OwnerXWindow(shown.window));
  AcceptDrops(connection, xWindow);
  SetPlacementHints(connection, xWindow, x, y, width, height);
  SetTitle(connection, xWindow, shown.caption);
  return xWindow;
}

// A frame from 100 to 420 gives 320; an empty or reversed one gives 1, the least X accepts.
int Width(const RECT& rect) { return std::max(rect.right - rect.left, 1); }
int Height(const RECT& rect) { return std::max(rect.bottom - rect.top, 1); }

// How many of the driver's moves may be under way at once before the oldest is forgotten.
constexpr size_t kMostAskedPlaces = 16;

// Asks the server to put `xWindow`, which shows the window, at (x, y) with the given size, and
// notes the place so that its report is known as the driver's own. Nothing when someone else
// has just moved it there and the platform is following.
void MoveXWindow(const Connection& connection, ShownWindow& shown, ::Window xWindow, int x, int y,
                 int width, int height) {
  const XPlace& followed = shown.followed;
  if (followed.xWindow == xWindow && followed.x == x && followed.y == y &&
      followed.width == width && followed.height == height) {
    return;
  }
  std::vector<XPlace>& asked = shown.askedPlaces;
  if (asked.size() >= kMostAskedPlaces) asked.erase(asked.begin());
  asked.push_back(XPlace{xWindow, x, y, width, height});
  XMoveResizeWindow(connection.display, xWindow, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
}

// The X window that shows the window now, 0 when none does.
::Window Showing(const ShownWindow& shown) {
  if (!shown.visible) return 0;
  return shown.minimized ? shown.iconWindow : shown.frameWindow;
}

// Where the platform has the X window that shows the window now.
XPlace PlatformPlace(const ShownWindow& shown) {
  if (shown.minimized) {
    return XPlace{shown.iconWindow, shown.iconWindowX, shown.iconWindowY, shown.iconLook.width,
                  shown.iconLook.height};
  }
  return XPlace{shown.frameWindow, shown.frame.left, shown.frame.top, Width(shown.frame),
                Height(shown.frame)};
}

void ComposeIcon(ShownWindow& shown) {
  Surface empty;
  shown.iconPlace = PlaceIconLook(shown.frame, IconTitleRect(shown.window));
  ComposeIconLook(shown.surface != nullptr ? *shown.surface : empty, shown.caption,
                  shown.iconPlace, &shown.iconLook);
  shown.iconWindowX = shown.iconPlace.origin.x;
  shown.iconWindowY = shown.iconPlace.origin.y;
}

// The icon window takes only the icon's drawn pixels and the caption strip: the desktop
// shows through the rest of the rectangle around them (where the server can cut windows to
// shape).
void ShapeIcon(const Connection& connection, const ShownWindow& shown) {
  if (!connection.haveShape || shown.iconWindow == 0) return;
  std::vector<XRectangle> parts;
  const RECT& icon = shown.iconPlace.icon;
  const int width = icon.right - icon.left;
  const int height = icon.bottom - icon.top;
  Surface image;
  std::vector<uint8_t> opaque;
  const HICON classIcon = GetClassIcon(shown.window);
  if (classIcon != nullptr && GetIconImage(classIcon, &image, &opaque) && image.width == width &&
      image.height == height && opaque.size() == static_cast<size_t>(width * height)) {
    // Each row's runs of drawn pixels.
    for (int y = 0; y < height; ++y) {
      int x = 0;
      while (x < width) {
        while (x < width && opaque[static_cast<size_t>(y * width + x)] == 0) ++x;
        const int start = x;
        while (x < width && opaque[static_cast<size_t>(y * width + x)] != 0) ++x;
        if (x > start) {
          parts.push_back(XRectangle{static_cast<short>(icon.left + start), static_cast<short>(y),
                                     static_cast<unsigned short>(x - start), 1});
        }
      }
    }
  } else {
    parts.push_back(XRectangle{icon.left, icon.top, static_cast<unsigned short>(width),
                               static_cast<unsigned short>(height)});
  }
  const RECT& strip = shown.iconPlace.strip;
  if (strip.right > strip.left && strip.bottom > strip.top) {
    parts.push_back(XRectangle{strip.left, strip.top,
                               static_cast<unsigned short>(strip.right - strip.left),
                               static_cast<unsigned short>(strip.bottom - strip.top)});
  }
  XShapeCombineRectangles(connection.display, shown.iconWindow, ShapeBounding, 0, 0, parts.data(),
                          static_cast<int>(parts.size()), ShapeSet, Unsorted);
}

void ShowNormal(const Connection& connection, ShownWindow& shown) {
  Display* display = connection.display;
  if (shown.iconWindow != 0) XUnmapWindow(display, shown.iconWindow);
  const int width = Width(shown.frame);
  const int height = Height(shown.frame);
  if (shown.frameWindow == 0) {
    shown.frameWindow = MakeXWindow(connection, shown, shown.frame.left, shown.frame.top, width,
                                    height);
  } else {
    SetPlacementHints(connection, shown.frameWindow, shown.frame.left, shown.frame.top, width,
                      height);
    MoveXWindow(connection, shown, shown.frameWindow, shown.frame.left, shown.frame.top, width,
                height);
  }
  XMapWindow(display, shown.frameWindow);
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
  ComposeIcon(shown);
  const int width = shown.iconLook.width;
  const int height = shown.iconLook.height;
  if (shown.iconWindow == 0) {
    shown.iconWindow =
        MakeXWindow(connection, shown, shown.iconWindowX, shown.iconWindowY, width, height);
  } else {
    SetPlacementHints(connection, shown.iconWindow, shown.iconWindowX, shown.iconWindowY, width,
                      height);
    MoveXWindow(connection, shown, shown.iconWindow, shown.iconWindowX, shown.iconWindowY, width,
                height);
  }
  ShapeIcon(connection, shown);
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
  if (xWindow == 0) return nullptr;
  for (auto& [window, shown] : ShownWindows()) {
    if (shown.frameWindow == xWindow || shown.iconWindow == xWindow ||
        shown.trayWindow == xWindow) {
      return &shown;
    }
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
    shown.frameWindow = 0;
    shown.iconWindow = 0;
    shown.trayWindow = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The driver's operations on windows

void WindowCreated(HWND window, const Surface* surface, LPCSTR caption) {
  ShownWindow shown;
  shown.window = window;
  shown.surface = surface;
  shown.caption = caption != nullptr ? caption : "";
  NoteFocusBefore(shown);
  ShownWindows()[window] = std::move(shown);
}

void WindowDestroyed(HWND window) {
  if (SystemMenuOwner() == window) CloseSystemMenu();
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  if (shown->tookFocus) ReturnFocus(*shown);
  FocusReturnDone(window);
  RemoveTrayIcon(*shown);
  if (Connection* connection = Live()) {
    if (shown->frameWindow != 0) XDestroyWindow(connection->display, shown->frameWindow);
    if (shown->iconWindow != 0) XDestroyWindow(connection->display, shown->iconWindow);
    FlushRequests();
  }
  ShownWindows().erase(window);
}

void WindowStateChanged(HWND window, bool visible, bool minimized, RECT frame) {
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  if (SystemMenuOwner() == window && (!visible || !minimized)) CloseSystemMenu();
  shown->visible = visible;
  shown->minimized = minimized;
  shown->frame = frame;
  // A box that goes gives the keyboard back before its owner is made active again, and while
  // it still shows: a window manager that sees the window with the keyboard go gives it to the
  // window the box belongs to (fluxbox does), after the driver's own request if that came later.
  if (!visible && shown->tookFocus) ReturnFocus(*shown);
  Show(*shown);
  UpdateTrayIcon(*shown);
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

void WindowTakenAway(ShownWindow& shown, ::Window xWindow) {
  Connection* connection = Live();
  if (connection == nullptr || !shown.visible) return;
  const ::Window showing = shown.minimized ? shown.iconWindow : shown.frameWindow;
  if (showing != xWindow) return;  // the driver's own change of the window's state
  if (shown.minimized) KeepOffTheTaskbar(*connection, xWindow);
  XMapWindow(connection->display, xWindow);
  FlushRequests();
}

void WindowConfigured(ShownWindow& shown, const XConfigureEvent& configure) {
  Connection* connection = Live();
  const ::Window showing = Showing(shown);
  if (connection == nullptr || showing == 0 || configure.window != showing) return;
  // A window manager's report (sent by it) gives the place on the screen; the server's own
  // gives the place in the parent, which may be a frame a window manager put around it.
  int x = configure.x;
  int y = configure.y;
  if (!configure.send_event) {
    ::Window child = 0;
    if (!XTranslateCoordinates(connection->display, showing, connection->root, 0, 0, &x, &y,
                               &child)) {
      return;
    }
  }
  // A move of the driver's own coming back: the ones asked for before it are done as well.
  std::vector<XPlace>& asked = shown.askedPlaces;
  const auto own = std::find_if(asked.begin(), asked.end(), [&](const XPlace& place) {
    return place.xWindow == showing && place.x == x && place.y == y;
  });
  if (own != asked.end()) {
    asked.erase(asked.begin(), own + 1);
    shown.puttingBack = false;
    return;
  }
  const XPlace before = PlatformPlace(shown);
  if (x == before.x && y == before.y) return;
  if (shown.puttingBack) {
    // The window was put back once and has been moved away again: it is not fought over.
    shown.puttingBack = false;
    asked.clear();
    return;
  }
  const HWND window = shown.window;
  shown.followed = XPlace{showing, x, y, configure.width, configure.height};
  input::WindowMovedTo(window, shown.frame.left + x - before.x, shown.frame.top + y - before.y);
  // The program's procedures ran: the window may have gone or changed.
  ShownWindow* after = FindShown(window);
  if (after == nullptr) return;
  after->followed = XPlace{};
  if (Live() == nullptr || Showing(*after) != showing) return;
  const XPlace kept = PlatformPlace(*after);
  if (kept.x == x && kept.y == y) return;
  // Kept inside the work area: the window goes back there, unless the platform's move has asked
  // for that already.
  after->puttingBack = true;
  const bool askedAlready = !after->askedPlaces.empty() &&
                            after->askedPlaces.back().xWindow == showing &&
                            after->askedPlaces.back().x == kept.x &&
                            after->askedPlaces.back().y == kept.y;
  if (!askedAlready) MoveXWindow(*Live(), *after, showing, kept.x, kept.y, kept.width, kept.height);
  FlushRequests();
}

void SystemMenuRequested(HWND window, RECT anchor) {
  const ShownWindow* shown = FindShown(window);
  if (shown == nullptr || Live() == nullptr || !shown->visible) return;
  const XRectangle box{anchor.left, anchor.top,
                       static_cast<unsigned short>(std::max(anchor.right - anchor.left, 0)),
                       static_cast<unsigned short>(std::max(anchor.bottom - anchor.top, 0))};
  OpenSystemMenu(window, box, shown->minimized ? MenuSide::Upward : MenuSide::Downward);
}

void RaiseRequested(HWND window) {
  ShownWindow* shown = FindShown(window);
  Connection* connection = Live();
  if (shown == nullptr || connection == nullptr || !shown->visible) return;
  const ::Window xWindow = shown->minimized ? shown->iconWindow : shown->frameWindow;
  if (xWindow == 0) return;
  Display* display = connection->display;
  // Mapped again where a window manager hid it, raised, and the window manager asked to make it
  // the active window for the person (source 2: the person's own request).
  if (shown->minimized) KeepOffTheTaskbar(*connection, xWindow);
  XMapRaised(display, xWindow);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xWindow;
  event.xclient.message_type = connection->netActiveWindow;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, connection->root, False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  AskForFocus(xWindow);
  FlushRequests();
}

void SurfaceChanged(HWND window, const Surface& surface, RECT area) {
  ShownWindow* shown = FindShown(window);
  if (shown == nullptr) return;
  shown->surface = &surface;
  if (Live() == nullptr || !shown->visible) return;
  if (shown->minimized) {
    ComposeIcon(*shown);
    RedrawIcon(*shown, WholeOf(shown->iconLook));
    RedrawTrayIcon(*shown);
  } else {
    RedrawFrame(*shown, area);
  }
  FlushRequests();
}

void ModalShown(HWND window, const Surface& surface, const char* /*kind*/) {
  ShownWindow* shown = FindShown(window);
  Connection* connection = Live();
  if (shown == nullptr || connection == nullptr || shown->frameWindow == 0) return;
  // An open menu holds the keyboard, which the box needs: it goes first.
  CloseSystemMenu();
  shown->surface = &surface;
  RedrawFrame(*shown, WholeOf(surface));
  // The box is what the person must answer now: on top, with the keyboard.
  XRaiseWindow(connection->display, shown->frameWindow);
  TakeFocusForBox(*shown);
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
