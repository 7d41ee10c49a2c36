// The receiving side of XDND: the source announces itself (XdndEnter) with the types it offers,
// asks at each position whether we would take the drop (XdndPosition, answered with
// XdndStatus), and drops (XdndDrop); the uri list is then asked of the XdndSelection and, once
// it has come, the source is told the drop is done (XdndFinished).
#include "platform/display/x11/drop_target.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/x11/shown_windows.h"
#include "platform/user/uri_list.h"

namespace qorwin::x11 {
namespace {

constexpr long kXdndVersion = 5;
// The longest uri list read: far more than any drop of a few files needs.
constexpr long kMaxListLongs = 1 << 18;

struct Drag {
  ::Window source = 0;
  ::Window target = 0;   // our X window under the pointer
  long version = 0;
  bool offersFiles = false;
  bool accepted = false;
  int rootX = 0;
  int rootY = 0;
  bool dropping = false;  // the data was asked for and has not come yet
};

Drag& TheDrag() {
  static Drag drag;
  return drag;
}

Atom UriListAtom() { return NamedAtom("text/uri-list"); }

void SendToSource(const Connection& connection, const Drag& drag, Atom type, long l1, long l2,
                  long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = drag.source;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(drag.target);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(connection.display, drag.source, False, NoEventMask, &event);
  FlushRequests();
}

void Finish(const Connection& connection, Drag& drag, bool done) {
  if (drag.version >= 2 && drag.source != 0) {
    SendToSource(connection, drag, NamedAtom("XdndFinished"), done ? 1 : 0,
                 done ? static_cast<long>(NamedAtom("XdndActionCopy")) : 0, 0, 0);
  }
  drag = Drag{};
}

// Whether the source offers the type of a file list: among the three types of XdndEnter, or,
// when it has more, in its XdndTypeList.
bool OffersFiles(const Connection& connection, const XClientMessageEvent& enter) {
  const Atom wanted = UriListAtom();
  if ((enter.data.l[1] & 1) == 0) {
    for (int i = 2; i < 5; ++i) {
      if (static_cast<Atom>(enter.data.l[i]) == wanted) return true;
    }
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(connection.display, static_cast<::Window>(enter.data.l[0]),
                         NamedAtom("XdndTypeList"), 0, 1024, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    XFree(data);
  }
  return found;
}

// The window of the program under the drag, when it takes dropped files now.
HWND TargetWindow(const Drag& drag) {
  const ShownWindow* shown = FindShownByXWindow(drag.target);
  if (shown == nullptr || !shown->visible) return nullptr;
  return input::TakesDroppedFiles(shown->window) ? shown->window : nullptr;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The uri list has come (or not): the files go to the window, and the source hears the end.
void ListArrived(const Connection& connection, const XSelectionEvent& selection) {
  Drag& drag = TheDrag();
  std::string list;
  bool read = false;
  if (selection.property != 0) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection.display, drag.target, selection.property, 0, kMaxListLongs,
                           True, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      // A list handed over in pieces (INCR) or cut short is not taken.
      read = format == 8 && after == 0 && type != NamedAtom("INCR");
      if (read) list.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
  }
  const HWND window = TargetWindow(drag);
  const POINT point{static_cast<int16_t>(drag.rootX), static_cast<int16_t>(drag.rootY)};
  const bool delivered =
      read && window != nullptr &&
      input::DropFiles(window, point, HostPathsFromUriList(list, HostName()));
  Finish(connection, drag, delivered);
}

void HandleClientMessage(const Connection& connection, const XClientMessageEvent& message) {
  Drag& drag = TheDrag();
  const auto source = static_cast<::Window>(message.data.l[0]);
  if (message.message_type == NamedAtom("XdndEnter")) {
    drag = Drag{};
    drag.source = source;
    drag.target = message.window;
    drag.version = (message.data.l[1] >> 24) & 0xFF;
    drag.offersFiles = drag.version <= kXdndVersion && OffersFiles(connection, message);
    return;
  }
  if (source != drag.source || drag.source == 0) return;
  if (message.message_type == NamedAtom("XdndPosition")) {
    drag.target = message.window;
    drag.rootX = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
    drag.rootY = static_cast<int>(message.data.l[2] & 0xFFFF);
    drag.accepted = drag.offersFiles && TargetWindow(drag) != nullptr;
    // Bit 1: the source is to go on telling of positions (a window may stop taking drops).
    SendToSource(connection, drag, NamedAtom("XdndStatus"), (drag.accepted ? 1 : 0) | 2, 0, 0,
                 drag.accepted ? static_cast<long>(NamedAtom("XdndActionCopy")) : 0);
    return;
  }
  if (message.message_type == NamedAtom("XdndLeave")) {
    drag = Drag{};
    return;
  }
  if (message.message_type == NamedAtom("XdndDrop")) {
    if (!drag.accepted || TargetWindow(drag) == nullptr) {
      Finish(connection, drag, false);
      return;
    }
    drag.dropping = true;
    const Time time = drag.version >= 1 ? static_cast<Time>(message.data.l[2]) : CurrentTime;
    XConvertSelection(connection.display, NamedAtom("XdndSelection"), UriListAtom(),
                      NamedAtom("QORWIN_DROPPED_FILES"), drag.target, time);
    FlushRequests();
  }
}

}  // namespace

void AcceptDrops(const Connection& connection, ::Window xWindow) {
  const long version = kXdndVersion;
  XChangeProperty(connection.display, xWindow, NamedAtom("XdndAware"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
}

bool HandleDropEvent(const XEvent& event) {
  Connection* connection = Live();
  if (connection == nullptr) return false;
  if (event.type == ClientMessage) {
    const Atom type = event.xclient.message_type;
    if (type != NamedAtom("XdndEnter") && type != NamedAtom("XdndPosition") &&
        type != NamedAtom("XdndLeave") && type != NamedAtom("XdndDrop")) {
      return false;
    }
    HandleClientMessage(*connection, event.xclient);
    return true;
  }
  if (event.type == SelectionNotify && TheDrag().dropping &&
      event.xselection.requestor == TheDrag().target &&
      event.xselection.selection == NamedAtom("XdndSelection")) {
    ListArrived(*connection, event.xselection);
    return true;
  }
  return false;
}

void ForgetDrag() { TheDrag() = Drag{}; }

}  // namespace qorwin::x11
