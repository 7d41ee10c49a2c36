// The window records and the geometry every other file of the layer works with.
#include "platform/user/window_state.h"

#include <algorithm>

namespace qorwin {

UserState& State() {
  // Built at the first call and shared by all callers, so it does not depend on the order in which
  // static objects of other files are set up.
  static UserState state;
  return state;
}

Window* FindWindowRecord(WORD handle) {
  // Zero means no window. The pointer returned is borrowed: it is valid only while the record is
  // owned elsewhere, so code that sends messages should use HoldWindow or look the record up
  // again.
  if (handle == 0) return nullptr;
  auto& windows = State().windows;
  const auto found = windows.find(handle);
  return found == windows.end() ? nullptr : found->second.get();
}

// FromHwnd turns a value above 0xFFFF into 0, so such a handle finds nothing instead of matching a
// window by its low 16 bits.
Window* FindWindowRecord(HWND window) { return FindWindowRecord(FromHwnd(window)); }

std::shared_ptr<Window> HoldWindow(HWND window) {
  auto& windows = State().windows;
  const auto found = windows.find(FromHwnd(window));
  if (found == windows.end() || FromHwnd(window) == 0) return nullptr;
  // The copied shared_ptr keeps the memory, not the window: after a message, IsWindow must still
  // tell whether the window exists.
  return found->second;
}

bool IsChildWindow(const Window& window) { return (window.style & WS_CHILD) != 0; }

Window* ParentOf(const Window& window) {
  // Gives null for a top-level window whatever its parent field holds. The loops that climb
  // through parents rely on this to stop.
  return IsChildWindow(window) ? FindWindowRecord(window.parent) : nullptr;
}

Window* TopLevelOf(Window* window) {
  while (window != nullptr && IsChildWindow(*window)) window = ParentOf(*window);
  // Null when the argument was null or when a child's parent has no record any more.
  return window;
}

// The window itself counts as being within. The climb uses parents only, so a window owned by
// another is not within its owner.
bool IsWithin(const Window* window, WORD ancestor) {
  while (window != nullptr) {
    if (window->handle == ancestor) return true;
    window = ParentOf(*window);
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

RECT Intersect(const RECT& a, const RECT& b) {
  RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give left 10 and right 10. The
  // result is then all zeros, so callers never see edges in reverse order.
  if (result.right <= result.left || result.bottom <= result.top) return RECT{};
  return result;
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

RECT Union(const RECT& a, const RECT& b) {
  // An empty rectangle is left out; otherwise an all-zero one would stretch the result to the
  // origin. Two others give the box around both, gaps included: 0 to 10 and 20 to 30 become 0 to
  // 30.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT Offset(const RECT& rect, int dx, int dy) {
  return RECT{static_cast<int16_t>(rect.left + dx), static_cast<int16_t>(rect.top + dy),
              static_cast<int16_t>(rect.right + dx), static_cast<int16_t>(rect.bottom + dy)};
}

bool Contains(const RECT& rect, POINT point) {
  // The right and bottom edges are outside, so a point on the line between two adjoining
  // rectangles belongs to just one of them.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

// ---------------------------------------------------------------------------------------------

FrameKind FrameKindFor(DWORD style, DWORD exStyle) {
  // The order of the tests decides when several bits are set: a sizing frame wins over a dialog
  // frame, and that over a thin border.
  if (style & WS_THICKFRAME) return FrameKind::Thick;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so this comparison holds only for
  // WS_DLGFRAME without WS_BORDER. A plain captioned window has both bits, fails it and gets the
  // thin border below.
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) {
    return FrameKind::Dialog;
  }
  if (style & WS_BORDER) return FrameKind::Border;
  return FrameKind::None;
}

FrameKind FrameKindOf(const Window& window) { return FrameKindFor(window.style, window.exStyle); }

// With vertical set, this is the height of the top and bottom edges; otherwise it is the width of
// the left and right ones.
int FrameThickness(FrameKind kind, bool vertical) {
  switch (kind) {
    case FrameKind::Thick:
      return GetSystemMetrics(vertical ? SM_CYFRAME : SM_CXFRAME);
    case FrameKind::Dialog:
      return GetSystemMetrics(vertical ? SM_CYDLGFRAME : SM_CXDLGFRAME);
    case FrameKind::Border:
      return GetSystemMetrics(vertical ? SM_CYBORDER : SM_CXBORDER);
    case FrameKind::None:
      break;
  }
  return 0;
}

Insets InsetsFor(DWORD style, DWORD exStyle) {
  Insets insets;
  const FrameKind kind = FrameKindFor(style, exStyle);
  insets.left = insets.right = FrameThickness(kind, false);
  insets.top = insets.bottom = FrameThickness(kind, true);
  // The caption's height counts the line under it, which takes the place of the frame's own
  // border line; so a caption adds one pixel less than its height.
  if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION) - 1;
  return insets;
}

Insets ClientInsets(const Window& window) {
  // An icon has no frame or caption, so its client area is the whole rectangle, whatever the style
  // bits say.
  if (window.style & WS_MINIMIZE) return Insets{};
  return InsetsFor(window.style, window.exStyle);
}

int WindowWidth(const Window& window) { return window.rect.right - window.rect.left; }
int WindowHeight(const Window& window) { return window.rect.bottom - window.rect.top; }

RECT ClientRectInWindow(const Window& window) {
  const Insets insets = ClientInsets(window);
  // A window of 100 by 50 with insets of 4 at the left, right and bottom and 23 at the top gives
  // 4, 23, 96, 46.
  RECT client{static_cast<int16_t>(insets.left), static_cast<int16_t>(insets.top),
              static_cast<int16_t>(WindowWidth(window) - insets.right),
              static_cast<int16_t>(WindowHeight(window) - insets.bottom)};
  // A window smaller than its frame would give reversed edges: 6 wide with insets of 4 puts right
  // at 2 and left at 4. Right is raised to 4, so the width is zero and never negative.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

POINT WindowOriginOnScreen(const Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  // This and ClientOriginOnScreen call each other up the chain of parents until a top-level window
  // ends it. With a top-level window at 100, 50 and insets of 4 and 23, a child at 10, 10 lies at
  // 114, 83 on the screen.
  if (const Window* parent = ParentOf(window)) {
    const POINT parentClient = ClientOriginOnScreen(*parent);
    origin.x = static_cast<int16_t>(origin.x + parentClient.x);
    origin.y = static_cast<int16_t>(origin.y + parentClient.y);
  }
  return origin;
}

POINT ClientOriginOnScreen(const Window& window) {
  const POINT origin = WindowOriginOnScreen(window);
  const Insets insets = ClientInsets(window);
  return POINT{static_cast<int16_t>(origin.x + insets.left),
               static_cast<int16_t>(origin.y + insets.top)};
}

POINT WindowOriginInSurface(const Window& window) {
  const Window* parent = ParentOf(window);
  // The surface starts at the top-level window's corner, so its place on the screen does not
  // count. The climb is otherwise the same as for the screen: a child at 10, 10 under insets of 4
  // and 23 lies at 14, 33.
  if (parent == nullptr) return POINT{0, 0};
  const POINT parentClient = ClientOriginInSurface(*parent);
  return POINT{static_cast<int16_t>(parentClient.x + window.rect.left),
               static_cast<int16_t>(parentClient.y + window.rect.top)};
}

POINT ClientOriginInSurface(const Window& window) {
  const POINT origin = WindowOriginInSurface(window);
  const Insets insets = ClientInsets(window);
  return POINT{static_cast<int16_t>(origin.x + insets.left),
               static_cast<int16_t>(origin.y + insets.top)};
}

bool IsShowing(const Window& window) {
  if (!(window.style & WS_VISIBLE)) return false;
  for (const Window* parent = ParentOf(window); parent != nullptr; parent = ParentOf(*parent)) {
    // An iconic parent hides its children, but the window's own WS_MINIMIZE is not tested, because
    // an icon is itself on the screen.
    if (!(parent->style & WS_VISIBLE) || (parent->style & WS_MINIMIZE)) return false;
  }
  return true;
}

RECT VisibleClipInSurface(const Window& window, bool clientOnly) {
  if (!IsShowing(window)) return RECT{};
  const POINT origin = WindowOriginInSurface(window);
  // ClientRectInWindow is relative to the window, so it is shifted by the window's origin to share
  // surface coordinates with the parents' areas below.
  RECT clip = clientOnly ? Offset(ClientRectInWindow(window), origin.x, origin.y)
                         : RECT{origin.x, origin.y,
                                static_cast<int16_t>(origin.x + WindowWidth(window)),
                                static_cast<int16_t>(origin.y + WindowHeight(window))};
  for (const Window* parent = ParentOf(window); parent != nullptr; parent = ParentOf(*parent)) {
    const POINT parentOrigin = WindowOriginInSurface(*parent);
    // Each parent can only cut the area down. A child from 90 to 120 in a client area that ends at
    // 100 keeps 90 to 100. Once nothing is left, Intersect gives zeros, and these stay empty
    // through the remaining parents.
    clip = Intersect(clip, Offset(ClientRectInWindow(*parent), parentOrigin.x, parentOrigin.y));
  }
  return clip;
}

}  // namespace qorwin
