// Monitors from RandR, the work area from the window manager's _NET_WORKAREA.
#include "platform/display/x11/monitors.h"

#include <algorithm>

namespace qorwin::x11 {
namespace {

// Turns what the X server and its window manager say about the desktop into the platform's screen
// size and monitor areas. ReadDesktop does one full pass: root window size, RandR monitors and
// work area go through MonitorAreasFrom, and the result goes to the platform. HandleDesktopEvent
// repeats that whole pass on each relevant change, so no earlier reading is kept here. Coordinates
// are held to the 16-bit range on their way into a RECT.
int16_t Clamp16(long value) { return static_cast<int16_t>(std::clamp<long>(value, -32768, 32767)); }

// The far edges are added up as long and clamped afterwards, so they saturate instead of wrapping:
// x 32000 with width 1920 gives right 32767.
RECT RectOf(long x, long y, long width, long height) {
  return RECT{Clamp16(x), Clamp16(y), Clamp16(x + width), Clamp16(y + height)};
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Rectangles that merely touch count as empty. The result is then zero on both axes, which lets
  // callers test left and right alone.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return RECT{};
  return rect;
}

// The 32-bit values of a property of the root window, or none.
std::vector<long> RootCardinals(const Connection& connection, Atom property, long count) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(connection.display, connection.root, property, 0, count, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    // A property that is absent or of another type can still come back with Success, so type and
    // format decide whether the data counts.
    if (type == XA_CARDINAL && format == 32) {
      // Xlib delivers format 32 items as an array of C long, even where long has 64 bits.
      const auto* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + items);
    }
    XFree(data);
  }
  return values;
}

// The work area of the current desktop, as the window manager gives it.
bool ReadWorkArea(const Connection& connection, RECT* area) {
  const std::vector<long> desktop = RootCardinals(connection, connection.netCurrentDesktop, 1);
  const long current = desktop.empty() ? 0 : std::max(0L, desktop[0]);
  // Each desktop has four values: x, y, width, height. For desktop 2, twelve are requested and its
  // own start at index 8.
  const std::vector<long> areas =
      RootCardinals(connection, connection.netWorkarea, 4 * (current + 1));
  const size_t at = static_cast<size_t>(current) * 4;
  if (areas.size() < at + 4) {
    // A list too short for the current desktop still serves through its first four values; with
    // fewer than four there is no work area.
    if (areas.size() < 4) return false;
    *area = RectOf(areas[0], areas[1], areas[2], areas[3]);
    return true;
  }
  *area = RectOf(areas[at], areas[at + 1], areas[at + 2], areas[at + 3]);
  return true;
}

// RandR's monitors, the primary one's place in `primary` (-1 when none is).
std::vector<RECT> ReadMonitors(const Connection& connection, int* primary) {
  std::vector<RECT> monitors;
  *primary = -1;
  if (!connection.haveRandr) return monitors;
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(connection.display, connection.root, True, &count);
  if (info == nullptr) return monitors;
  for (int i = 0; i < count; ++i) {
    if (info[i].width <= 0 || info[i].height <= 0) continue;
    // The place is counted in `monitors`, not in RandR's list, because empty monitors are skipped:
    // if entry 0 is empty and entry 1 is primary, the place is 0.
    if (info[i].primary && *primary < 0) *primary = static_cast<int>(monitors.size());
    monitors.push_back(RectOf(info[i].x, info[i].y, info[i].width, info[i].height));
  }
  XRRFreeMonitors(info);
  return monitors;
}

}  // namespace

std::vector<MonitorArea> MonitorAreasFrom(const std::vector<RECT>& monitors, int primary,
                                          const RECT& screen, const RECT* workArea) {
  std::vector<RECT> ordered = monitors;
  if (ordered.empty()) ordered.push_back(screen);
  // Moves the primary monitor to the front and keeps the others in order: A, B, C with primary 2
  // becomes C, A, B. Values of -1 and 0 need no move.
  if (primary > 0 && primary < static_cast<int>(ordered.size())) {
    std::rotate(ordered.begin(), ordered.begin() + primary, ordered.begin() + primary + 1);
  }
  std::vector<MonitorArea> areas;
  for (const RECT& monitor : ordered) {
    const RECT clipped = Intersection(monitor, screen);
    if (clipped.right <= clipped.left) continue;
    // A work area of 0,0,3840,1050 leaves a monitor at 1920,0,3840,1080 the part 1920,0,3840,1050.
    RECT work = workArea != nullptr ? Intersection(clipped, *workArea) : clipped;
    if (work.right <= work.left) work = clipped;
    areas.push_back(MonitorArea{clipped, work});
  }
  // Reached when every monitor lies outside the screen; the list is never returned empty.
  if (areas.empty()) areas.push_back(MonitorArea{screen, screen});
  return areas;
}

void ReadDesktop(const Connection& connection) {
  XWindowAttributes root{};
  int width = connection.screenWidth;
  int height = connection.screenHeight;
  // The sizes held in the connection stand in when this query fails.
  if (XGetWindowAttributes(connection.display, connection.root, &root) != 0) {
    width = root.width;
    height = root.height;
  }
  SetScreenSize(width, height);
  int primary = -1;
  const std::vector<RECT> monitors = ReadMonitors(connection, &primary);
  RECT workArea{};
  const bool haveWorkArea = ReadWorkArea(connection, &workArea);
  SetMonitorAreas(MonitorAreasFrom(monitors, primary, RectOf(0, 0, width, height),
                                   haveWorkArea ? &workArea : nullptr));
}

bool HandleDesktopEvent(const Connection& connection, XEvent& event) {
  if (connection.haveRandr && event.type == connection.randrEventBase + RRScreenChangeNotify) {
    // Xlib keeps its own copy of the screen's size, which this call brings up to date from the
    // event.
    XRRUpdateConfiguration(&event);
    ReadDesktop(connection);
    return true;
  }
  if (event.xany.window != connection.root) return false;
  if (event.type == ConfigureNotify) {
    ReadDesktop(connection);
    return true;
  }
  // The work area is picked by the current desktop, so a switch of desktop calls for a new reading
  // too.
  if (event.type == PropertyNotify && (event.xproperty.atom == connection.netWorkarea ||
                                       event.xproperty.atom == connection.netCurrentDesktop)) {
    ReadDesktop(connection);
    return true;
  }
  return false;
}

}  // namespace qorwin::x11
