// Painting: device contexts over the top-level windows' surfaces, invalid parts, WM_PAINT,
// frames and icons.
#include <map>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// The desktop under an icon's transparent pixels.
constexpr COLORREF kDesktopColor = RGB(192, 192, 192);

// One entry for each context MakeDC has made and DropDC has not yet taken back. `area` is also the
// part reported as changed when the context is dropped.
struct LiveDC {
  std::shared_ptr<Window> topLevel;  // keeps the surface alive while the context draws
  RECT area;                         // the surface pixels the context may touch
};

std::map<HDC, LiveDC>& LiveDCs() {
  static std::map<HDC, LiveDC> contexts;
  return contexts;
}

struct DCTokens {
  std::map<WPARAM, HDC> byToken;
  WPARAM next = 1;
};

DCTokens& Tokens() {
  static DCTokens tokens;
  return tokens;
}

// Must run before a context is deleted: a token left behind would still lead DCFromWParam to the
// dead context, or to a later one that gets the same handle value.
void ForgetTokens(HDC dc) {
  std::erase_if(Tokens().byToken, [dc](const auto& entry) { return entry.second == dc; });
}

// A context for `window` with logical (0, 0) at `origin` and `area` (surface coordinates).
HDC MakeDC(Window& window, POINT origin, RECT area) {
  Window* topLevel = TopLevelOf(&window);
  // Children draw on their top-level window's surface, so without that surface there is nothing to
  // draw on and the caller gets null.
  if (topLevel == nullptr || topLevel->surface == nullptr) return nullptr;
  const HDC dc = CreateSurfaceDC(topLevel->surface.get(), origin, area);
  if (dc == nullptr) return nullptr;
  // TopLevelOf gives a bare pointer; the owning one comes from the window table, so the surface
  // outlives a DestroyWindow made while the context is in use.
  LiveDCs()[dc] = LiveDC{State().windows[topLevel->handle], area};
  return dc;
}

// Ends a context from MakeDC and reports its area as changed. An unknown or already dropped
// context is ignored.
void DropDC(HDC dc) {
  auto& contexts = LiveDCs();
  const auto found = contexts.find(dc);
  if (found == contexts.end()) return;
  // Copied before the erase: the entry may hold the last reference to the window, whose surface
  // must last until DeleteSurfaceDC is done.
  const LiveDC live = found->second;
  contexts.erase(found);
  ForgetTokens(dc);
  DeleteSurfaceDC(dc);
  // The window may have been destroyed while the context was out. Comparing the records as well as
  // the handle also catches a handle that now belongs to another window.
  if (FindWindowRecord(live.topLevel->handle) == live.topLevel.get()) {
    NotifySurfaceChanged(*live.topLevel, live.area);
  }
}

// The client area in its own coordinates: (4, 24, 204, 124) within the window becomes (0, 0, 200,
// 100).
RECT WholeClient(const Window& window) {
  const RECT client = ClientRectInWindow(window);
  return RECT{0, 0, static_cast<int16_t>(client.right - client.left),
              static_cast<int16_t>(client.bottom - client.top)};
}

bool HasFrame(const Window& window) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be compared; a plain
  // test would take a bordered window for a captioned one.
  return FrameKindOf(window) != FrameKind::None || (window.style & WS_CAPTION) == WS_CAPTION;
}

bool ShowsClassIcon(const Window& window) {
  return !IsChildWindow(window) && (window.style & WS_MINIMIZE) && window.windowClass->icon;
}

// Depth first, parents before children, children in z-order.
HWND FindPaintTarget(WORD handle, HWND filter) {
  Window* window = FindWindowRecord(handle);
  if (window == nullptr || !IsShowing(*window)) return nullptr;
  if (ShowsClassIcon(*window)) {
    // The icon is drawn at once, without a WM_PAINT, and the children of a minimized window are
    // not searched.
    if (window->updatePending || window->frameDirty) DrawClassIcon(*window);
    return nullptr;
  }
  if (window->frameDirty) {
    PaintFrameIfNeeded(ToHwnd(handle));
    // The WM_NCPAINT handler may have destroyed the window, so the old pointer cannot be used.
    window = FindWindowRecord(handle);
    if (window == nullptr) return nullptr;
  }
  // With a filter only that very window is given, but the walk still passes through the others and
  // paints their dirty frames on the way.
  if (window->updatePending && (filter == nullptr || FromHwnd(filter) == handle)) {
    return ToHwnd(handle);
  }
  // A copy, since handlers run during the recursion may create or destroy children and so change
  // the list.
  const std::vector<WORD> children = window->children;
  for (WORD child : children) {
    if (HWND found = FindPaintTarget(child, filter)) return found;
  }
  return nullptr;
}

}  // namespace

// The wParam that carries `dc` in a message, read back by DCFromWParam. A context keeps one token
// until it is dropped, so repeated calls do not use up numbers.
WPARAM WParamFromDC(HDC dc) {
  const auto value = reinterpret_cast<uintptr_t>(dc);
  if (value <= 0xFFFF) return static_cast<WPARAM>(value);
  DCTokens& tokens = Tokens();
  for (const auto& [token, known] : tokens.byToken) {
    if (known == dc) return token;
  }
  // Tokens are handed out in turn; a token in use is skipped.
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    const WPARAM token = tokens.next;
    // After 0xFFFF the count goes back to 1, passing over 0.
    tokens.next = static_cast<WPARAM>(tokens.next == 0xFFFF ? 1 : tokens.next + 1);
    if (!tokens.byToken.contains(token)) {
      tokens.byToken[token] = dc;
      return token;
    }
  }
  return 0;
}

// A number that is no token is taken as the handle itself, matching the small values WParamFromDC
// passes unchanged. As 0 is never a token, it gives null.
HDC DCFromWParam(WPARAM wParam) {
  const auto& byToken = Tokens().byToken;
  const auto found = byToken.find(wParam);
  if (found != byToken.end()) return found->second;
  return reinterpret_cast<HDC>(static_cast<uintptr_t>(wParam));
}

// Each call makes a new context, which lives until it is handed to ReleaseDC.
HDC GetDC(HWND window) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return nullptr;
  return MakeDC(*record, ClientOriginInSurface(*record), VisibleClipInSurface(*record, true));
}

int ReleaseDC(HWND, HDC dc) {
  if (!LiveDCs().contains(dc)) return 0;
  DropDC(dc);
  return 1;
}

// Draws a dirty frame first, then takes over the update part and has the background erased. A
// context given here must go to EndPaint, even if the window is destroyed meanwhile.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint != nullptr) *paint = PAINTSTRUCT{};
  const auto held = HoldWindow(window);
  if (held == nullptr || paint == nullptr) return nullptr;
  PaintFrameIfNeeded(window);
  // WM_NCPAINT may have destroyed the window; the held record is still readable then, but no
  // longer the one in the table.
  if (FindWindowRecord(window) != held.get()) return nullptr;
  const RECT update = held->updatePending ? held->update : RECT{};
  const bool erase = held->eraseBackground;
  // Cleared before WM_ERASEBKGND is sent, so that a part invalidated by its handler stays pending
  // for the next WM_PAINT.
  held->updatePending = false;
  held->update = RECT{};
  held->eraseBackground = false;

  const POINT origin = ClientOriginInSurface(*held);
  // The update part is in client coordinates and the clip in surface ones: with the origin at
  // (104, 124), (10, 10, 50, 30) becomes (114, 134, 154, 154).
  const RECT area =
      Intersect(VisibleClipInSurface(*held, true), Offset(update, origin.x, origin.y));
  const HDC dc = MakeDC(*held, origin, area);
  paint->hdc = dc;
  paint->rcPaint = update;
  if (erase && dc != nullptr) {
    // A result of 0 means the window procedure did not erase, so fErase leaves that to the
    // painter.
    paint->fErase = SendMessage(window, WM_ERASEBKGND, WParamFromDC(dc), 0) == 0;
  }
  return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return;
  DropDC(paint->hdc);
}

void InvalidateClientArea(Window& window, const RECT& rect, bool erase) {
  const RECT part = Intersect(rect, WholeClient(window));
  if (IsEmpty(part)) return;
  // One bounding rectangle is kept: (0, 0, 10, 10) and (90, 90, 100, 100) become (0, 0, 100, 100).
  window.update = window.updatePending ? Union(window.update, part) : part;
  window.updatePending = true;
  // Once asked for, erasing stays due until the part is painted or validated, even if later calls
  // do not ask for it.
  window.eraseBackground = window.eraseBackground || erase;
  for (WORD childHandle : window.children) {
    Window* child = FindWindowRecord(childHandle);
    if (child == nullptr || !(child->style & WS_VISIBLE)) continue;
    const RECT overlap = Intersect(part, child->rect);
    if (IsEmpty(overlap)) continue;
    // The parent's painting covers the child's frame as well.
    if (HasFrame(*child)) child->frameDirty = true;
    // `overlap` is in the parent's client coordinates. For a child at (20, 30) with insets of 1,
    // (20, 30, 60, 50) becomes (-1, -1, 39, 19), and the recursive call cuts off the negative
    // edge.
    const Insets insets = ClientInsets(*child);
    InvalidateClientArea(*child,
                         Offset(overlap, -(child->rect.left + insets.left),
                                -(child->rect.top + insets.top)),
                         erase);
  }
}

// Only marks the frame; PaintFrameIfNeeded or DrawClassIcon draws it later and clears the mark.
void InvalidateFrame(Window& window) {
  if (HasFrame(window) || ShowsClassIcon(window)) window.frameDirty = true;
}

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  InvalidateClientArea(*record, rect != nullptr ? *rect : WholeClient(*record), erase != FALSE);
}

void ValidateRect(HWND window, const RECT* rect) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !record->updatePending) return;
  // The invalid part is kept as one rectangle: it is validated only when `rect` covers it.
  if (rect != nullptr) {
    // With (10, 10, 50, 50) invalid, validating (0, 0, 50, 30) covers only the upper part, so the
    // whole rectangle stays invalid.
    const RECT covered = Intersect(record->update, *rect);
    if (covered.left != record->update.left || covered.top != record->update.top ||
        covered.right != record->update.right || covered.bottom != record->update.bottom) {
      return;
    }
  }
  record->updatePending = false;
  record->update = RECT{};
  record->eraseBackground = false;
}

// Only a question: the update part stays pending, and the last argument has no effect.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    if (rect != nullptr) *rect = RECT{};
    return FALSE;
  }
  if (rect != nullptr) *rect = record->updatePending ? record->update : RECT{};
  return record->updatePending ? TRUE : FALSE;
}

// Paints the window and its descendants now, parents first. A window with nothing pending is
// passed over, but its children are still visited.
void UpdateWindow(HWND window) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !IsShowing(*record)) return;
  const WORD handle = record->handle;
  if (ShowsClassIcon(*record)) {
    if (record->updatePending || record->frameDirty) DrawClassIcon(*record);
    return;
  }
  PaintFrameIfNeeded(window);
  // Looked up anew after each message sent, since its handler may destroy the window.
  record = FindWindowRecord(handle);
  if (record == nullptr) return;
  if (record->updatePending) SendMessage(window, WM_PAINT, 0, 0);
  record = FindWindowRecord(handle);
  if (record == nullptr) return;
  const std::vector<WORD> children = record->children;
  for (WORD child : children) UpdateWindow(ToHwnd(child));
}

void PaintFrameIfNeeded(HWND window) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !record->frameDirty) return;
  // The mark stays set while the window is not showing, so the frame is drawn once it shows.
  if (!IsShowing(*record)) return;
  // Cleared before the message goes out: a BeginPaint inside the handler then does not send
  // WM_NCPAINT again, and a new InvalidateFrame is not lost.
  record->frameDirty = false;
  if (ShowsClassIcon(*record)) {
    DrawClassIcon(*record);
    return;
  }
  if (!HasFrame(*record)) return;
  // A wParam of 1 stands for the whole frame rather than a region of it.
  SendMessage(window, WM_NCPAINT, 1, 0);
}

// WM_NCPAINT's default: the frame drawn by the painting side.
void DrawWindowFrame(HWND window) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !HasFrame(*record) || (record->style & WS_MINIMIZE)) return;
  const HDC dc = MakeDC(*record, WindowOriginInSurface(*record),
                        VisibleClipInSurface(*record, false));
  if (dc == nullptr) return;
  NonClientPaint paint{};
  paint.window = window;
  paint.dc = dc;
  paint.bounds = RECT{0, 0, static_cast<int16_t>(WindowWidth(*record)),
                      static_cast<int16_t>(WindowHeight(*record))};
  paint.client = ClientRectInWindow(*record);
  paint.frame = FrameKindOf(*record);
  paint.frameWidth = FrameThickness(paint.frame, false);
  paint.frameHeight = FrameThickness(paint.frame, true);
  if ((record->style & WS_CAPTION) == WS_CAPTION) {
    // With a frame of 4 by 4, a width of 200 and the client area starting at row 24, the caption
    // is (4, 4, 196, 24). Without WS_CAPTION it stays all zero.
    paint.caption = RECT{static_cast<int16_t>(paint.frameWidth),
                         static_cast<int16_t>(paint.frameHeight),
                         static_cast<int16_t>(paint.bounds.right - paint.frameWidth),
                         paint.client.top};
  }
  paint.active = record->frameActive;
  paint.systemMenu = (record->style & WS_SYSMENU) != 0;
  paint.minimizeBox = !IsChildWindow(*record) && (record->style & WS_MINIMIZEBOX);
  paint.maximizeBox = !IsChildWindow(*record) && (record->style & WS_MAXIMIZEBOX);
  paint.maximized = (record->style & WS_MAXIMIZE) != 0;
  // `title` must outlive PaintNonClient, which gets only a pointer into it.
  const std::string title = record->text;
  paint.title = title.c_str();
  PaintNonClient(paint);
  DropDC(dc);
}

// Needs a class with an icon, which callers establish through ShowsClassIcon. The client's update
// part is dropped along with the frame's mark, because the icon stands for both; left pending, it
// would have the icon drawn again at every search.
void DrawClassIcon(Window& window) {
  window.updatePending = false;
  window.update = RECT{};
  window.eraseBackground = false;
  window.frameDirty = false;
  const int width = GetSystemMetrics(SM_CXICON);
  const int height = GetSystemMetrics(SM_CYICON);
  const HDC dc = MakeDC(window, POINT{0, 0},
                        RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)});
  if (dc == nullptr) return;
  const HBRUSH desktop = CreateSolidBrush(kDesktopColor);
  const RECT all{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  FillRect(dc, &all, desktop);
  DeleteObject(desktop);
  DrawIcon(dc, 0, 0, window.windowClass->icon);
  DropDC(dc);
}

// Not a mere lookup: dirty frames and icons met before the first match are painted on the way,
// which can run window procedures. Hence the copied list.
HWND NextWindowToPaint(HWND filter) {
  const std::vector<WORD> topLevels = State().topLevels;
  for (WORD handle : topLevels) {
    if (HWND found = FindPaintTarget(handle, filter)) return found;
  }
  return nullptr;
}

// The surface still belongs to the window. A child gives null, as its pixels lie in its top-level
// window's surface.
const Surface* WindowSurface(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr || IsChildWindow(*record)) return nullptr;
  return record->surface.get();
}

void SizeSurface(Window& window) {
  if (IsChildWindow(window)) return;
  if (window.surface == nullptr) window.surface = std::make_unique<Surface>();
  if (window.style & WS_VISIBLE) {
    window.surface->Resize(WindowWidth(window), WindowHeight(window));
  } else {
    // Nothing is drawn into a hidden window: its pixels wait until it shows.
    window.surface->Resize(0, 0);
    window.surface->pixels.shrink_to_fit();
  }
  // Everything is marked for painting again, with erasing, whatever the surface held before.
  InvalidateFrame(window);
  InvalidateClientArea(window, WholeClient(window), true);
}

}  // namespace qorwin
