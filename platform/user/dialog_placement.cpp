// Where a dialog goes: its template's place, moved into the work area of its owner's monitor
// where it would cross an edge, and beside its owner's icon where it would cover the icon or
// the title under it.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

RECT RectAt(int x, int y, int width, int height) {
  return RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width),
              static_cast<int16_t>(y + height)};
}

bool Overlap(const RECT& a, const RECT& b) { return !IsEmpty(Intersect(a, b)); }

// The place nearest to (x, y) at which a window of `width` by `height` lies wholly in `area`;
// the upper-left corner wins where it is larger than the area.
POINT InTheArea(const RECT& area, int x, int y, int width, int height) {
  return POINT{static_cast<int16_t>(std::max<int>(area.left, std::min<int>(x, area.right - width))),
               static_cast<int16_t>(std::max<int>(area.top, std::min<int>(y, area.bottom - height)))};
}

bool WhollyInTheArea(const RECT& rect, const RECT& area) {
  return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right &&
         rect.bottom <= area.bottom;
}

// The icon of the owner's top-level window and the title under it, or nothing while that
// window is not an icon.
std::optional<RECT> OwnersIconArea(const Window* owner) {
  const Window* top = TopLevelOf(const_cast<Window*>(owner));
  if (top == nullptr || !(top->style & WS_MINIMIZE) || !(top->style & WS_VISIBLE)) {
    return std::nullopt;
  }
  RECT icon;
  GetWindowRect(ToHwnd(top->handle), &icon);
  const RECT title = IconTitleRect(ToHwnd(top->handle));
  return IsEmpty(title) ? icon : Union(icon, title);
}

}  // namespace

POINT PlaceDialog(const Window* owner, int x, int y, int width, int height) {
  const RECT area = WorkAreaFor(owner, RectAt(x, y, width, height));
  const POINT placed = InTheArea(area, x, y, width, height);
  const RECT dialog = RectAt(placed.x, placed.y, width, height);
  const std::optional<RECT> icon = OwnersIconArea(owner);
  if (!icon || !Overlap(dialog, *icon)) return placed;
  // Above, right of, left of or below the icon and its title, whichever is the least way
  // off and lies in the work area; where none does, the dialog stays where the area put it.
  const RECT candidates[] = {
      RectAt(placed.x, icon->top - height, width, height),
      RectAt(icon->right, placed.y, width, height),
      RectAt(icon->left - width, placed.y, width, height),
      RectAt(placed.x, icon->bottom, width, height),
  };
  std::optional<RECT> best;
  int bestDistance = 0;
  for (const RECT& candidate : candidates) {
    if (!WhollyInTheArea(candidate, area) || Overlap(candidate, *icon)) continue;
    const int distance = std::abs(candidate.left - placed.x) + std::abs(candidate.top - placed.y);
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best ? POINT{best->left, best->top} : placed;
}

}  // namespace qorwin
