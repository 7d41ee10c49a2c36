// Where windows are: moving and sizing them, their rectangles, coordinate conversion and the
// window under a point.
#include <algorithm>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Limits the value where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t Clamp16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Invalidates, in the parent's client area, the part a child covers.
void InvalidateUnderChild(const Window& child) {
  // A child's rectangle is already in its parent's client coordinates, so it can be passed on
  // unconverted. Without a parent there is nothing to do.
  Window* parent = ParentOf(child);
  if (parent == nullptr) return;
  InvalidateClientArea(*parent, child.rect, true);
}

void InvalidateWholeWindow(Window& window) {
  InvalidateFrame(window);
  // This rectangle is in window coordinates, but InvalidateClientArea expects client ones, so only
  // its size is used: (4, 23, 204, 123) becomes (0, 0, 200, 100).
  const RECT client = ClientRectInWindow(window);
  InvalidateClientArea(window,
                       RECT{0, 0, static_cast<int16_t>(client.right - client.left),
                            static_cast<int16_t>(client.bottom - client.top)},
                       true);
}

}  // namespace

WPARAM SizeType(const Window& window) {
  // Tested first, so a window with both style bits counts as minimized.
  if (window.style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (window.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

void SendSizeMessage(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  const RECT client = ClientRectInWindow(*record);
  // The low word of lParam carries the client width and the high word its height, without the
  // frame and caption.
  SendMessage(window, WM_SIZE, SizeType(*record),
              MAKELPARAM(static_cast<WORD>(client.right - client.left),
                         static_cast<WORD>(client.bottom - client.top)));
}

void SendMoveMessage(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  // The client area's upper-left corner: screen coordinates for a top-level window, the
  // parent's client coordinates for a child.
  const Insets insets = ClientInsets(*record);
  const int x = record->rect.left + insets.left;
  const int y = record->rect.top + insets.top;
  // The WORD casts keep negative positions as two's complement: an x of -5 travels as 0xFFFB.
  SendMessage(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void SetVisibility(Window& window, bool visible) {
  // Nothing is repainted or reported when the window is already in the wanted state.
  if (((window.style & WS_VISIBLE) != 0) == visible) return;
  if (visible) {
    // The style bit must change before SizeSurface runs, because that works from the window's
    // visibility.
    window.style |= WS_VISIBLE;
    SizeSurface(window);
    InvalidateWholeWindow(window);
  } else {
    window.style &= ~WS_VISIBLE;
    SizeSurface(window);
    // A hidden child uncovers part of its parent, which must be redrawn; for a top-level window
    // this call does nothing.
    InvalidateUnderChild(window);
  }
  NotifyWindowState(window);
}

void PlaceWindow(HWND window, const RECT& wanted, bool repaint) {
  // The handlers of WM_MOVE and WM_SIZE may destroy the window, so the record is held until the
  // end.
  const auto held = HoldWindow(window);
  if (held == nullptr) return;
  const RECT rect = WithinScreenLimits(*held, wanted);
  const RECT old = held->rect;
  const bool moved = old.left != rect.left || old.top != rect.top;
  // Sizes are compared, not right and bottom edges: going from 10..110 to 20..120 counts as moved
  // but not sized.
  const bool sized = (old.right - old.left) != (rect.right - rect.left) ||
                     (old.bottom - old.top) != (rect.bottom - rect.top);
  if (!moved && !sized) return;
  const bool child = IsChildWindow(*held);
  // Has to come before the rectangle is replaced, since it marks the place the child is leaving.
  // The new place is marked after the change.
  if (child && repaint && (held->style & WS_VISIBLE)) InvalidateUnderChild(*held);
  held->rect = rect;
  // The surface gets its new size before the display is told and before any handler can draw on
  // it.
  if (!child && sized) SizeSurface(*held);
  if (child && repaint && (held->style & WS_VISIBLE)) InvalidateWholeWindow(*held);
  if (!child) NotifyWindowState(*held);
  if (moved) SendMoveMessage(window);
  // The WM_MOVE handler may have destroyed the window, so it is looked up again before WM_SIZE is
  // sent.
  if (sized && IsWindow(window)) SendSizeMessage(window);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (!IsWindow(window)) return FALSE;
  // The null window to insert after has no effect, because SWP_NOZORDER skips that step.
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Works in a fixed order: z-order, the new rectangle, PlaceWindow, then the frame, visibility and
// activation flags. Messages go out from PlaceWindow on, so the window is checked again after it.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                  UINT flags) {
  const auto held = HoldWindow(window);
  if (held == nullptr) return FALSE;
  UserState& state = State();
  if (!(flags & SWP_NOZORDER)) {
    std::vector<WORD>* siblings = nullptr;
    if (Window* parent = ParentOf(*held)) {
      siblings = &parent->children;
    } else {
      siblings = &state.topLevels;
    }
    const WORD after = FromHwnd(insertAfter);
    // A window asked to go behind itself keeps its place.
    if (after != held->handle) {
      // Taken out before the search, so that it is not listed twice and the position found stays
      // valid for the insertion.
      std::erase(*siblings, held->handle);
      if (insertAfter == HWND_TOP) {
        siblings->insert(siblings->begin(), held->handle);
      } else if (insertAfter == HWND_BOTTOM) {
        siblings->push_back(held->handle);
      } else {
        const auto place = std::find(siblings->begin(), siblings->end(), after);
        // Goes directly behind the given window: in A, B, C, moving A behind C gives B, C, A. If
        // that window is not a sibling, the place is the bottom.
        siblings->insert(place == siblings->end() ? siblings->end() : place + 1, held->handle);
      }
      if (held->style & WS_VISIBLE) InvalidateWholeWindow(*held);
    }
  }
  RECT rect = held->rect;
  if (!(flags & SWP_NOMOVE)) {
    // The size is taken from the old rectangle first, so a move without a resize keeps it.
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    rect = RECT{Clamp16(x), Clamp16(y), Clamp16(x + w), Clamp16(y + h)};
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the left edge already chosen, with negative widths treated as 0. A left of
    // 32700 and a width of 200 end at 32767.
    rect.right = Clamp16(rect.left + std::max(width, 0));
    rect.bottom = Clamp16(rect.top + std::max(height, 0));
    rect = WithinScreenLimits(*held, rect);
  }
  // A top-level window never goes where a panel would cover it, nor off its monitor.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    // Skipped when both move and size are ruled out, so a call that only reorders, shows or hides
    // does not shift the window.
    rect = KeptInWorkArea(*held, rect);
  }
  // A normal window's place is where it restores to; an icon's is where it goes when minimized.
  if (!(held->style & (WS_MINIMIZE | WS_MAXIMIZE))) held->normalRect = rect;
  if (held->style & WS_MINIMIZE) held->iconPlace = POINT{rect.left, rect.top};
  PlaceWindow(window, rect, !(flags & SWP_NOREDRAW));
  // A handler run by PlaceWindow may have destroyed the window. The call still succeeds, but the
  // remaining flags must not act on the dead record.
  if (!IsWindow(window)) return TRUE;
  if (flags & SWP_FRAMECHANGED) InvalidateFrame(*held);
  if (flags & SWP_SHOWWINDOW) SetVisibility(*held, true);
  if (flags & SWP_HIDEWINDOW) {
    SetVisibility(*held, false);
    // A hidden window must not stay active, so activation passes to another top-level window.
    if (!IsChildWindow(*held) && state.active == held->handle) ActivateAnother(held->handle);
  }
  // Visibility is read after the show and hide flags have been applied, so SWP_SHOWWINDOW leads to
  // activation and SWP_HIDEWINDOW does not.
  if (!(flags & SWP_NOACTIVATE) && !IsChildWindow(*held) && (held->style & WS_VISIBLE) &&
      IsWindow(window)) {
    SetActiveWindow(window);
  }
  return TRUE;
}

void GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    *rect = RECT{};
    return;
  }
  // The client rectangle is shifted to start at (0, 0); right and bottom are therefore the client
  // width and height.
  const RECT client = ClientRectInWindow(*record);
  *rect = RECT{0, 0, static_cast<int16_t>(client.right - client.left),
               static_cast<int16_t>(client.bottom - client.top)};
}

void GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    *rect = RECT{};
    return;
  }
  // A child's stored rectangle is relative to its parent, so the corner is converted to screen
  // coordinates before the size is added.
  const POINT origin = WindowOriginOnScreen(*record);
  *rect = RECT{origin.x, origin.y, Clamp16(origin.x + WindowWidth(*record)),
               Clamp16(origin.y + WindowHeight(*record))};
}

void ClientToScreen(HWND window, POINT* point) {
  const Window* record = FindWindowRecord(window);
  // With an unknown window the point is left unchanged, and the caller is not told.
  if (record == nullptr || point == nullptr) return;
  const POINT origin = ClientOriginOnScreen(*record);
  point->x = Clamp16(point->x + origin.x);
  point->y = Clamp16(point->y + origin.y);
}

void ScreenToClient(HWND window, POINT* point) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || point == nullptr) return;
  const POINT origin = ClientOriginOnScreen(*record);
  // Undoes ClientToScreen, except where either conversion hit the 16-bit limit.
  point->x = Clamp16(point->x - origin.x);
  point->y = Clamp16(point->y - origin.y);
}

namespace {

// Gives the innermost window under the point, or the window itself when no child qualifies. The
// caller must already know that the point lies inside it.
WORD DeepestChildAt(const Window& window, POINT screenPoint) {
  // An iconic window answers for itself; its children are not searched.
  if (window.style & WS_MINIMIZE) return window.handle;
  for (WORD childHandle : window.children) {
    const Window* child = FindWindowRecord(childHandle);
    // Hidden and disabled children are passed over, so the point goes to a sibling beneath them or
    // to the parent.
    if (child == nullptr || !(child->style & WS_VISIBLE) || (child->style & WS_DISABLED)) continue;
    RECT bounds;
    GetWindowRect(ToHwnd(childHandle), &bounds);
    // Children are in z-order, so the first hit is the topmost, and siblings below it are not
    // tried even if nothing deeper is found.
    if (Contains(bounds, screenPoint)) return DeepestChildAt(*child, screenPoint);
  }
  return window.handle;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  for (WORD handle : State().topLevels) {
    const Window* window = FindWindowRecord(handle);
    // Only hidden windows are skipped at this level: a disabled top-level window is still given,
    // unlike a disabled child.
    if (window == nullptr || !(window->style & WS_VISIBLE)) continue;
    RECT bounds;
    GetWindowRect(ToHwnd(handle), &bounds);
    if (Contains(bounds, point)) return ToHwnd(DeepestChildAt(*window, point));
  }
  return nullptr;
}

}  // namespace qorwin
