// The connection to the X server: opened once, its TrueColor visual chosen, its events watched
// through one descriptor that outlives it.
#include "platform/display/x11/connection.h"

#include <X11/Xproto.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace qorwin::x11 {
namespace {

// The program's loops watch one descriptor for the display, registered once: an epoll set of
// the server's socket (while connected) and an eventfd for events Xlib has read ahead.
struct Watch {
  int epoll = -1;
  int wakeUp = -1;
};

Watch& TheWatch() {
  static Watch watch = [] {
    Watch made;
    made.epoll = epoll_create1(EPOLL_CLOEXEC);
    made.wakeUp = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (made.epoll >= 0 && made.wakeUp >= 0) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = made.wakeUp;
      epoll_ctl(made.epoll, EPOLL_CTL_ADD, made.wakeUp, &event);
    }
    return made;
  }();
  return watch;
}

std::optional<Connection>& Current() {
  static std::optional<Connection> connection;
  return connection;
}

// Set when Xlib finds the connection broken (the server ended, the socket failed): from then on
// the connection is not used, and the driver ends it at its next turn.
bool& Lost() {
  static bool lost = false;
  return lost;
}

// Xlib's own answer to a broken connection prints a raw line and ends the process; the driver
// ends the program through its normal close instead (see TakeLostConnection).
int QuietIOError(Display* /*display*/) {
  Lost() = true;
  return 0;
}

void NoteLostConnection(Display* /*display*/, void* /*unused*/) { Lost() = true; }

// Protocol errors are the server's answer to one request, never a reason to end the program.
// Giving the focus to a window a window manager has not mapped yet is refused in passing; any
// other kind is noted once.
int NoteProtocolError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SetInputFocus && error->error_code == BadMatch) return 0;
  // Another program's window, which the keyboard goes back to after a box, may have gone.
  if ((error->request_code == X_SetInputFocus || error->request_code == X_GetWindowAttributes) &&
      error->error_code == BadWindow) {
    return 0;
  }
  static bool noted[256] = {};
  if (!noted[error->error_code]) {
    noted[error->error_code] = true;
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "qorwin: the X server refused a request: %s (request %d)\n", text,
                 error->request_code);
  }
  return 0;
}

// The default visual when it is TrueColor of 15 bits or more, else a 24-bit TrueColor one.
bool ChooseVisual(Connection& connection) {
  Display* display = connection.display;
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, connection.screen));
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (found != nullptr && count > 0 && found->c_class == TrueColor && found->depth >= 15) {
    connection.visual = found->visual;
    connection.depth = found->depth;
    connection.colormap = DefaultColormap(display, connection.screen);
    connection.layout = PixelLayout{found->red_mask, found->green_mask, found->blue_mask};
    XFree(found);
    return true;
  }
  if (found != nullptr) XFree(found);
  XVisualInfo info{};
  if (!XMatchVisualInfo(display, connection.screen, 24, TrueColor, &info)) return false;
  connection.visual = info.visual;
  connection.depth = info.depth;
  connection.colormap = XCreateColormap(display, connection.root, info.visual, AllocNone);
  connection.layout = PixelLayout{info.red_mask, info.green_mask, info.blue_mask};
  return true;
}

}  // namespace

bool OpenConnection() {
  if (Current()) return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  static unsigned connections = 0;
  Connection connection;
  connection.serial = ++connections;
  connection.display = display;
  connection.screen = DefaultScreen(display);
  connection.root = RootWindow(display, connection.screen);
  connection.screenWidth = DisplayWidth(display, connection.screen);
  connection.screenHeight = DisplayHeight(display, connection.screen);
  if (!ChooseVisual(connection)) {
    std::fprintf(stderr, "qorwin: the X server offers no TrueColor visual\n");
    XCloseDisplay(display);
    return false;
  }
  XSetErrorHandler(NoteProtocolError);
  XSetIOErrorHandler(QuietIOError);
  XSetIOErrorExitHandler(display, NoteLostConnection, nullptr);
  Lost() = false;
  // A context for drawables of the chosen depth, which need not be the root window's.
  const Pixmap like = XCreatePixmap(display, connection.root, 1, 1, static_cast<unsigned>(connection.depth));
  connection.gc = XCreateGC(display, like, 0, nullptr);
  XFreePixmap(display, like);
  connection.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  connection.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  connection.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  connection.netWmIconName = XInternAtom(display, "_NET_WM_ICON_NAME", False);
  connection.utf8String = XInternAtom(display, "UTF8_STRING", False);
  connection.motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  connection.netWmState = XInternAtom(display, "_NET_WM_STATE", False);
  connection.netWmStateSkipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
  connection.netWmStateSkipPager = XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False);
  connection.netWorkarea = XInternAtom(display, "_NET_WORKAREA", False);
  connection.netCurrentDesktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
  connection.netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  connection.netWmWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  connection.netWmWindowTypeDialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  connection.netWmWindowTypeNormal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  connection.netActiveWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  connection.netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  int randrErrorBase = 0;
  int major = 0;
  int minor = 0;
  connection.haveRandr = XRRQueryExtension(display, &connection.randrEventBase, &randrErrorBase) &&
                         XRRQueryVersion(display, &major, &minor) &&
                         (major > 1 || (major == 1 && minor >= 5));
  int shapeEventBase = 0;
  int shapeErrorBase = 0;
  connection.haveShape = XShapeQueryExtension(display, &shapeEventBase, &shapeErrorBase);
  // The desktop around the program: panels that change the work area, monitors that come
  // and go, a notification area that starts later.
  XSelectInput(display, connection.root, PropertyChangeMask | StructureNotifyMask);
  if (connection.haveRandr) XRRSelectInput(display, connection.root, RRScreenChangeNotifyMask);

  Watch& watch = TheWatch();
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = ConnectionNumber(display);
  epoll_ctl(watch.epoll, EPOLL_CTL_ADD, ConnectionNumber(display), &event);
  Current() = connection;
  return true;
}

void CloseConnection() {
  auto& current = Current();
  if (!current) return;
  epoll_ctl(TheWatch().epoll, EPOLL_CTL_DEL, ConnectionNumber(current->display), nullptr);
  XFreeGC(current->display, current->gc);
  XCloseDisplay(current->display);
  current.reset();
  ClearWakeUp();
}

Atom NamedAtom(const char* name) {
  static std::map<std::string, Atom> atoms;
  static unsigned askedOf = 0;
  Connection* connection = Live();
  if (connection == nullptr) return 0;
  // Atoms belong to the server: a new connection asks again.
  if (askedOf != connection->serial) {
    atoms.clear();
    askedOf = connection->serial;
  }
  const auto found = atoms.find(name);
  if (found != atoms.end()) return found->second;
  const Atom atom = XInternAtom(connection->display, name, False);
  atoms[name] = atom;
  return atom;
}

Connection* Live() {
  auto& current = Current();
  return current && !Lost() ? &*current : nullptr;
}

bool TakeLostConnection(std::string* displayName) {
  auto& current = Current();
  if (!current || !Lost()) return false;
  *displayName = DisplayString(current->display);
  epoll_ctl(TheWatch().epoll, EPOLL_CTL_DEL, ConnectionNumber(current->display), nullptr);
  // A broken display is closed without a word to the server (Xlib sends nothing more on it).
  XCloseDisplay(current->display);
  current.reset();
  Lost() = false;
  ClearWakeUp();
  return true;
}

int WatchedFd() { return TheWatch().epoll; }

void FlushRequests() {
  Connection* connection = Live();
  if (connection == nullptr) return;
  XFlush(connection->display);
  if (XQLength(connection->display) > 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(TheWatch().wakeUp, &one, sizeof one);
  }
}

void ClearWakeUp() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(TheWatch().wakeUp, &count, sizeof count);
}

}  // namespace qorwin::x11
