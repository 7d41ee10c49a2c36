// The monitors of the screen and the work area of each, as the display reports them, and the
// rule that keeps top-level windows inside them.
#include <algorithm>
#include <climits>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Room under an icon for its title.
constexpr int kIconTitleRoom = kIconTitleGap + kIconTitleHeight;

std::vector<MonitorArea>& Reported() {
  static std::vector<MonitorArea> areas;
  return areas;
}

RECT WholeScreen() {
  return RECT{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
              static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
}

int Area(const RECT& rect) {
  return IsEmpty(rect) ? 0 : (rect.right - rect.left) * (rect.bottom - rect.top);
}

// How far `rect` lies from `area` (0 when they touch or overlap), in pixels along both axes.
int Distance(const RECT& rect, const RECT& area) {
  const int dx = std::max({0, area.left - rect.right, rect.left - area.right});
  const int dy = std::max({0, area.top - rect.bottom, rect.top - area.bottom});
  return dx + dy;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// `rect` moved by the least amount that puts it inside `area`; where it is wider or taller,
// its left or top edge on the area's.
RECT MovedInto(const RECT& rect, const RECT& area) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int x = std::max<int>(area.left, std::min<int>(rect.left, area.right - width));
  const int y = std::max<int>(area.top, std::min<int>(rect.top, area.bottom - height));
  return Offset(rect, x - rect.left, y - rect.top);
}

// The part of a top-level window that must stay in the work area: the window, and for an icon
// the room below it where its title goes.
RECT Footprint(const Window& window, const RECT& rect) {
  if (!(window.style & WS_MINIMIZE)) return rect;
  return RECT{rect.left, rect.top, rect.right,
              static_cast<int16_t>(rect.bottom + kIconTitleRoom)};
}

}  // namespace

void SetMonitorAreas(std::vector<MonitorArea> areas) {
  for (MonitorArea& area : areas) {
    if (IsEmpty(area.work) || !Inside(area.work, area.monitor)) area.work = area.monitor;
  }
  std::erase_if(areas, [](const MonitorArea& area) { return IsEmpty(area.monitor); });
  Reported() = std::move(areas);
  // Windows that a panel now covers come out from under it.
  const std::vector<WORD> topLevels = State().topLevels;
  for (WORD handle : topLevels) {
    const Window* window = FindWindowRecord(handle);
    if (window == nullptr || IsChildWindow(*window) || !(window->style & WS_VISIBLE) ||
        (window->style & WS_MAXIMIZE) || window->destroying) {
      continue;
    }
    const RECT kept = KeptInWorkArea(*window, window->rect);
    if (kept.left == window->rect.left && kept.top == window->rect.top) continue;
    SetWindowPos(ToHwnd(handle), nullptr, kept.left, kept.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

std::vector<MonitorArea> GetMonitorAreas() {
  if (Reported().empty()) return {MonitorArea{WholeScreen(), WholeScreen()}};
  return Reported();
}

MonitorArea MonitorAreaOf(const RECT& rect) {
  const std::vector<MonitorArea> areas = GetMonitorAreas();
  const MonitorArea* best = &areas.front();
  int bestArea = -1;
  int bestDistance = INT_MAX;
  for (const MonitorArea& area : areas) {
    const int covered = Area(Intersect(rect, area.monitor));
    const int distance = Distance(rect, area.monitor);
    if (covered > bestArea || (covered == 0 && bestArea == 0 && distance < bestDistance)) {
      best = &area;
      bestArea = covered;
      bestDistance = distance;
    }
  }
  return *best;
}

RECT KeptInWorkArea(const Window& window, const RECT& rect) {
  if (IsChildWindow(window) || (window.style & WS_MAXIMIZE)) return rect;
  const RECT footprint = Footprint(window, rect);
  const RECT work = MonitorAreaOf(footprint).work;
  const RECT kept = MovedInto(footprint, work);
  return Offset(rect, kept.left - footprint.left, kept.top - footprint.top);
}

RECT WorkAreaFor(const Window* owner, const RECT& rect) {
  const Window* top = TopLevelOf(const_cast<Window*>(owner));
  if (top == nullptr) return MonitorAreaOf(rect).work;
  return MonitorAreaOf(Footprint(*top, top->rect)).work;
}

void ResetMonitorAreas() { Reported().clear(); }

}  // namespace qorwin
