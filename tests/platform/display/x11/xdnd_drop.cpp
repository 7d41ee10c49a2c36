// A test's drag source: drops files on an X window as a file manager would, by the desktop's
// drag and drop protocol (XDND), as the source side.
//
//   xdnd_drop WINDOW PATH...     (DISPLAY names the server; WINDOW in decimal or 0x hex)
//
// Announces text/uri-list, moves over the middle of WINDOW, drops when the window takes it,
// hands over the uri list of the absolute PATHs when asked for it, and waits for the end.
// Exit status: 0 the drop was taken and finished, 2 the window refused it, 3 it was finished
// without taking the files, 4 no answer came, 64 a usage error, 69 no display or no window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr long kVersion = 5;

std::string Escaped(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

struct Session {
  Display* display = nullptr;
  ::Window source = 0;
  ::Window target = 0;
  // Closed at every exit: under the sanitizers a connection left open is a leak, whose report
  // would turn any answer into status 1.
  ~Session() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

  void Send(const char* type, long l1, long l2, long l3, long l4) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
  }

  // The next event for the source, waiting at most until `deadline`; false when none came.
  bool Next(XEvent* event, std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
      if (XPending(display) > 0) {
        XNextEvent(display, event);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd watched{ConnectionNumber(display), POLLIN, 0};
      poll(&watched, 1, static_cast<int>(left.count()));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xdnd_drop WINDOW PATH...\n");
    return 64;
  }
  Session session;
  session.display = XOpenDisplay(nullptr);
  if (session.display == nullptr) {
    std::fprintf(stderr, "xdnd_drop: no display\n");
    return 69;
  }
  session.target = static_cast<::Window>(std::strtoul(argv[1], nullptr, 0));
  std::string list;
  for (int i = 2; i < argc; ++i) list += "file://" + Escaped(argv[i]) + "\r\n";

  Display* display = session.display;
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (session.target == 0 || XGetWindowAttributes(display, session.target, &attributes) == 0) {
    std::fprintf(stderr, "xdnd_drop: no window %s\n", argv[1]);
    return 69;
  }
  session.source = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom selection = session.Intern("XdndSelection");
  const Atom uriList = session.Intern("text/uri-list");
  const Atom copy = session.Intern("XdndActionCopy");
  XSetSelectionOwner(display, selection, session.source, CurrentTime);

  int x = 0;
  int y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, session.target, root, attributes.width / 2, attributes.height / 2,
                        &x, &y, &child);
  session.Send("XdndEnter", kVersion << 24, static_cast<long>(uriList), 0, 0);
  session.Send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime,
               static_cast<long>(copy));

  // A guard against a window that never answers, not a measure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool dropped = false;
  XEvent event;
  while (session.Next(&event, deadline)) {
    if (event.type == ClientMessage && event.xclient.message_type == session.Intern("XdndStatus")) {
      if (dropped) continue;
      if ((event.xclient.data.l[1] & 1) == 0) {
        session.Send("XdndLeave", 0, 0, 0, 0);
        XSync(display, False);
        std::printf("refused\n");
        return 2;
      }
      session.Send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      reply.xselection.property = 0;
      if (request.selection == selection && request.target == uriList) {
        XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage &&
               event.xclient.message_type == session.Intern("XdndFinished")) {
      const bool taken = (event.xclient.data.l[1] & 1) != 0;
      std::printf(taken ? "finished\n" : "not taken\n");
      return taken ? 0 : 3;
    }
  }
  std::printf("no answer\n");
  return 4;
}
