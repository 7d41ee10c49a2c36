// The x11 driver's table: the connection opened at start, the windows' operations, the beep,
// and the descriptor the program's loops watch.

#include "platform/display/x11/connection.h"
#include "platform/display/x11/drop_target.h"
#include "platform/display/x11/monitors.h"
#include "platform/display/x11/shown_windows.h"
#include "platform/display/x11/system_menu.h"
#include "platform/display/x11/tray_icon.h"
#include "platform/display/x11/x11.h"
#include "platform/user/user.h"

namespace qorwin::x11 {
namespace {

// Connects (once) and tells the platform the size of the X screen, its monitors and their
// work areas.
bool Start() {
  // The desktop and tray calls need the live connection, so it is opened first. Returning false
  // makes the chooser go headless, or report the reason if x11 was asked for by name.
  if (!OpenConnection()) return false;
  ReadDesktop(*Live());
  WatchTray(*Live());
  return true;
}

// The menu is closed while the connection still exists; the remaining records are dropped once the
// server has destroyed the windows.
void Stop() {
  CloseSystemMenu();
  CloseConnection();
  ForgetTray();
  ForgetDrag();
  ForgetXWindows();
  ForgetPointer();
}

// XBell only queues its request, so the flush is what sends it.
void Beep(UINT /*type*/) {
  Connection* connection = Live();
  if (connection == nullptr) return;
  XBell(connection->display, 0);
  FlushRequests();
}

int ConnectionFd() { return WatchedFd(); }

}  // namespace

// Unlike in Stop, the connection is already closed when the menu and records go, so Live() is null
// throughout this cleanup. DisplayWentAway switches to headless and returns true only for the
// first loss, so the close is not requested twice.
void EndIfDisplayLost() {
  std::string name;
  if (!TakeLostConnection(&name)) return;
  CloseSystemMenu();
  ForgetTray();
  ForgetDrag();
  ForgetXWindows();
  ForgetPointer();
  if (DisplayWentAway(name.c_str())) RequestProgramClose();
}

const DisplayDriver& Driver() {
  static const DisplayDriver driver{
      .name = "x11",
      .answersModalByPolicy = false,
      .start = Start,
      .stop = Stop,
      .windowCreated = WindowCreated,
      .windowDestroyed = WindowDestroyed,
      .windowStateChanged = WindowStateChanged,
      .windowCaptionChanged = WindowCaptionChanged,
      .windowActivated = WindowActivated,
      .surfaceChanged = SurfaceChanged,
      .modalShown = ModalShown,
      .systemMenuRequested = SystemMenuRequested,
      .raiseRequested = RaiseRequested,
      .beep = Beep,
      .connectionFd = ConnectionFd,
      .processEvents = ProcessEvents,
  };
  return driver;
}

namespace testing {

unsigned long SystemMenuXWindow() { return SystemMenuWindow(); }

HWND MenuOwner() { return SystemMenuOwner(); }

unsigned long TrayXWindow(HWND window) {
  const ShownWindow* shown = FindShown(window);
  return shown != nullptr ? shown->trayWindow : 0;
}

// Positions count from 0. Edges become a size: left 10 and right 110 give width 100. On false the
// outputs are untouched.
bool SystemMenuItemBox(int position, int* x, int* y, int* width, int* height) {
  const MenuLayout* layout = SystemMenuLayout();
  if (layout == nullptr || position < 0 ||
      position >= static_cast<int>(layout->entries.size())) {
    return false;
  }
  const RECT& box = layout->entries[static_cast<size_t>(position)].box;
  *x = box.left;
  *y = box.top;
  *width = box.right - box.left;
  *height = box.bottom - box.top;
  return true;
}

// XSync waits for the server to handle all requests; False keeps the events that arrive meanwhile
// queued, and the flush then makes the watched descriptor readable for them.
void Sync() {
  Connection* connection = Live();
  if (connection == nullptr) return;
  XSync(connection->display, False);
  FlushRequests();
}

}  // namespace testing

}  // namespace qorwin::x11
