// Docking in the notification area: a small window of the icon's own, offered to the tray with
// SYSTEM_TRAY_REQUEST_DOCK and embedded by it (XEmbed).
#include "platform/display/x11/tray_icon.h"

#include <string>
#include <vector>

#include "platform/display/x11/image.h"
#include "platform/display/x11/window_identity.h"
#include "platform/gdi/gdi.h"

namespace qorwin::x11 {
namespace {

constexpr long kRequestDock = 0;     // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;    // XEMBED_MAPPED: the embedder shows the window
constexpr int kFirstSize = 24;       // until the tray gives the icon its size
constexpr uint32_t kBackground = 0x00C0C0C0;

struct Tray {
  unsigned connection = 0;  // the connection the rest belongs to
  Atom selection = 0;       // _NET_SYSTEM_TRAY_S<screen>
  Atom manager = 0;         // MANAGER
  Atom opcode = 0;          // _NET_SYSTEM_TRAY_OPCODE
  Atom xembedInfo = 0;      // _XEMBED_INFO
  ::Window owner = 0;
};

Tray& TheTray() {
  static Tray tray;
  return tray;
}

bool WantsDocking(const ShownWindow& shown) {
  return shown.visible && shown.minimized && TheTray().owner != 0;
}

void Dock(const Connection& connection, ShownWindow& shown) {
  Display* display = connection.display;
  const Tray& tray = TheTray();
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = connection.colormap;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  shown.trayWidth = kFirstSize;
  shown.trayHeight = kFirstSize;
  shown.trayWindow = XCreateWindow(display, connection.root, 0, 0, kFirstSize, kFirstSize, 0,
                                   connection.depth, InputOutput, connection.visual,
                                   CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
                                   &attributes);
  SetWindowIdentity(connection, shown.trayWindow, shown.window, 0, WindowRole::Docked);
  // A tray gives what it embeds the size that window asks for; asking for nothing gets a
  // single column of pixels from some trays.
  XSizeHints size{};
  size.flags = PMinSize | PBaseSize;
  size.min_width = size.base_width = kFirstSize;
  size.min_height = size.base_height = kFirstSize;
  XSetWMNormalHints(display, shown.trayWindow, &size);
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  XChangeProperty(display, shown.trayWindow, tray.xembedInfo, tray.xembedInfo, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(info), 2);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = tray.owner;
  request.xclient.message_type = tray.opcode;
  request.xclient.format = 32;
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = kRequestDock;
  request.xclient.data.l[2] = static_cast<long>(shown.trayWindow);
  XSendEvent(display, tray.owner, False, NoEventMask, &request);
  FlushRequests();
}

// Follows the tray that owns the selection now (0 when none does).
void TakeOwner(const Connection& connection, ::Window owner) {
  Tray& tray = TheTray();
  tray.owner = owner;
  // Its end shows as its window's destruction.
  if (owner != 0) XSelectInput(connection.display, owner, StructureNotifyMask);
}

void UpdateAll() {
  for (auto& [window, shown] : ShownWindows()) UpdateTrayIcon(shown);
}

}  // namespace

void WatchTray(const Connection& connection) {
  Tray& tray = TheTray();
  if (tray.connection == connection.serial) return;
  tray = Tray{};
  tray.connection = connection.serial;
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(connection.screen);
  tray.selection = XInternAtom(connection.display, name.c_str(), False);
  tray.manager = XInternAtom(connection.display, "MANAGER", False);
  tray.opcode = XInternAtom(connection.display, "_NET_SYSTEM_TRAY_OPCODE", False);
  tray.xembedInfo = XInternAtom(connection.display, "_XEMBED_INFO", False);
  XGrabServer(connection.display);
  TakeOwner(connection, XGetSelectionOwner(connection.display, tray.selection));
  XUngrabServer(connection.display);
  FlushRequests();
}

void UpdateTrayIcon(ShownWindow& shown) {
  Connection* connection = Live();
  if (connection == nullptr) return;
  if (WantsDocking(shown)) {
    if (shown.trayWindow == 0) Dock(*connection, shown);
  } else {
    RemoveTrayIcon(shown);
  }
}

void RemoveTrayIcon(ShownWindow& shown) {
  if (shown.trayWindow == 0) return;
  if (Connection* connection = Live()) {
    XDestroyWindow(connection->display, shown.trayWindow);
    FlushRequests();
  }
  shown.trayWindow = 0;
}

void RedrawTrayIcon(ShownWindow& shown) {
  Connection* connection = Live();
  if (connection == nullptr || shown.trayWindow == 0) return;
  const int width = std::max(shown.trayWidth, 1);
  const int height = std::max(shown.trayHeight, 1);
  Surface image;
  std::vector<uint8_t> opaque;
  const HICON icon = IconStandingFor(shown.window);
  const bool haveIcon = icon != nullptr && GetIconImage(icon, &image, &opaque) &&
                        image.width > 0 && image.height > 0;
  if (!haveIcon && shown.surface != nullptr) image = *shown.surface;
  Surface look;
  look.Resize(width, height, kBackground);
  // The icon as large as the square that fits, in its middle, each pixel the nearest one.
  const int side = std::min(width, height);
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  if (image.width > 0 && image.height > 0) {
    for (int y = 0; y < side; ++y) {
      const int fromY = y * image.height / side;
      for (int x = 0; x < side; ++x) {
        const int fromX = x * image.width / side;
        const size_t at = static_cast<size_t>(fromY * image.width + fromX);
        if (haveIcon && at < opaque.size() && opaque[at] == 0) continue;
        look.At(left + x, top + y) = image.At(fromX, fromY);
      }
    }
  }
  PutSurface(*connection, shown.trayWindow, look,
             RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)}, 0, 0);
  FlushRequests();
}

bool HandleTrayEvent(const XEvent& event) {
  Connection* connection = Live();
  Tray& tray = TheTray();
  if (connection == nullptr || tray.connection != connection->serial) return false;
  if (event.type == ClientMessage && event.xclient.window == connection->root &&
      event.xclient.message_type == tray.manager &&
      static_cast<Atom>(event.xclient.data.l[1]) == tray.selection) {
    // A tray has started: the icons go there.
    for (auto& [window, shown] : ShownWindows()) RemoveTrayIcon(shown);
    TakeOwner(*connection, static_cast<::Window>(event.xclient.data.l[2]));
    UpdateAll();
    return true;
  }
  if (event.type == DestroyNotify && tray.owner != 0 && event.xdestroywindow.window == tray.owner) {
    // The tray has gone; the docked windows would come back to the desktop on their own.
    tray.owner = 0;
    for (auto& [window, shown] : ShownWindows()) RemoveTrayIcon(shown);
    return true;
  }
  return false;
}

::Window TrayManager() { return TheTray().owner; }

void ForgetTray() { TheTray() = Tray{}; }

}  // namespace qorwin::x11
