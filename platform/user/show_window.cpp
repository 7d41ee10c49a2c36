// ShowWindow: visibility and the minimized, maximized and normal states. A minimized window
// is its icon, placed along the bottom of the screen (of its parent's client area for a child).
#include <algorithm>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Room under an icon for its title.
constexpr int kIconTitleRoom = kIconTitleGap + kIconTitleHeight;

bool IconPlaceTaken(const Window& window, POINT place) {
  for (const auto& [handle, other] : State().windows) {
    if (other.get() == &window || !other->iconPlace) continue;
    if (other->parent != window.parent || IsChildWindow(*other) != IsChildWindow(window)) continue;
    if (!(other->style & WS_MINIMIZE)) continue;
    if (other->iconPlace->x == place.x && other->iconPlace->y == place.y) return true;
  }
  return false;
}

// The first free icon place, left to right along the bottom of the area icons go to: the
// parent's client area for a child, else the work area of the window's monitor (the part no
// panel covers).
POINT ChooseIconPlace(const Window& window) {
  RECT area{};
  if (const Window* parent = ParentOf(window)) {
    const RECT client = ClientRectInWindow(*parent);
    area = RECT{0, 0, static_cast<int16_t>(client.right - client.left),
                static_cast<int16_t>(client.bottom - client.top)};
  } else {
    area = MonitorAreaOf(window.rect).work;
  }
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  const int spacing = GetSystemMetrics(SM_CXICONSPACING);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  const int y = area.top + std::max(0, areaHeight - iconHeight - kIconTitleRoom);
  const int slots = std::max(1, areaWidth / spacing);
  for (int slot = 0; slot < slots; ++slot) {
    const POINT place{static_cast<int16_t>(area.left + slot * spacing + (spacing - iconWidth) / 2),
                      static_cast<int16_t>(y)};
    if (!IconPlaceTaken(window, place)) return place;
  }
  return POINT{static_cast<int16_t>(area.left + (spacing - iconWidth) / 2),
               static_cast<int16_t>(y)};
}

// Moves the window, already in its new state, to `rect` and tells of it. WM_SIZE reports the
// new state even when `rect` has the window's old size. With `sizeSurface` (the window becomes
// or stops being an icon) its surface is sized afresh. Nothing more happens when the window is
// destroyed while it moves. `handle` names a window that stands.
void PlaceInNewState(HWND handle, const RECT& rect, bool sizeSurface) {
  // Its system menu shows what it can do in the new state before anybody hears of it.
  UpdateSystemMenuStates(handle);
  const RECT old = FindWindowRecord(handle)->rect;
  const bool sameSize = (old.right - old.left) == (rect.right - rect.left) &&
                        (old.bottom - old.top) == (rect.bottom - rect.top);
  PlaceWindow(handle, rect, true);
  Window* placed = FindWindowRecord(handle);
  if (placed == nullptr) return;
  if (sameSize) SendSizeMessage(handle);
  if (sizeSurface) SizeSurface(*placed);
  NotifyWindowState(*placed);
}

void Minimize(HWND handle) {
  Window* window = FindWindowRecord(handle);
  if (window == nullptr || (window->style & WS_MINIMIZE)) return;
  if (window->style & WS_MAXIMIZE) {
    window->maximizedBeforeMinimize = true;
  } else {
    window->maximizedBeforeMinimize = false;
    window->normalRect = window->rect;
  }
  const Window* focus = FindWindowRecord(State().focus);
  if (focus != nullptr && IsWithin(focus, window->handle)) {
    RemoveFocusFrom(window->handle);
    window = FindWindowRecord(handle);
    if (window == nullptr) return;
  }
  if (!window->iconPlace) window->iconPlace = ChooseIconPlace(*window);
  const POINT place = *window->iconPlace;
  window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  window->frameDirty = false;
  const RECT icon{place.x, place.y,
                  static_cast<int16_t>(place.x + GetSystemMetrics(SM_CXICON)),
                  static_cast<int16_t>(place.y + GetSystemMetrics(SM_CYICON))};
  PlaceInNewState(handle, icon, true);
}

void Maximize(HWND handle) {
  Window* window = FindWindowRecord(handle);
  if (window == nullptr || (window->style & WS_MAXIMIZE)) return;
  if (!(window->style & WS_MINIMIZE)) window->normalRect = window->rect;
  const MINMAXINFO info = AskMinMaxInfo(handle);
  window = FindWindowRecord(handle);
  if (window == nullptr) return;
  const bool wasIconic = (window->style & WS_MINIMIZE) != 0;
  window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  window->maximizedBeforeMinimize = false;
  const RECT rect{info.ptMaxPosition.x, info.ptMaxPosition.y,
                  static_cast<int16_t>(info.ptMaxPosition.x + info.ptMaxSize.x),
                  static_cast<int16_t>(info.ptMaxPosition.y + info.ptMaxSize.y)};
  PlaceInNewState(handle, rect, wasIconic);
}

void Restore(HWND handle) {
  Window* window = FindWindowRecord(handle);
  if (window == nullptr || !(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) return;
  const bool wasIconic = (window->style & WS_MINIMIZE) != 0;
  window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  const RECT rect = window->normalRect;
  PlaceInNewState(handle, rect, wasIconic);
}

// Tells a hidden window with WM_SHOWWINDOW that it is about to show; gives whether it was
// hidden (and still stands).
bool AnnounceShow(HWND handle) {
  const Window* window = FindWindowRecord(handle);
  if (window == nullptr || (window->style & WS_VISIBLE)) return false;
  SendMessage(handle, WM_SHOWWINDOW, TRUE, 0);
  return IsWindow(handle);
}

void Reveal(HWND handle) {
  if (Window* window = FindWindowRecord(handle)) SetVisibility(*window, true);
}

// Makes the window visible with WM_SHOWWINDOW when it was hidden.
void Show(HWND handle) {
  if (AnnounceShow(handle)) Reveal(handle);
}

void ActivateIfTopLevel(HWND handle) {
  const Window* window = FindWindowRecord(handle);
  if (window == nullptr || IsChildWindow(*window)) return;
  SetActiveWindow(handle);
}

}  // namespace

BOOL ShowWindow(HWND window, int command) {
  const auto held = HoldWindow(window);
  if (held == nullptr) return FALSE;
  const BOOL wasVisible = (held->style & WS_VISIBLE) ? TRUE : FALSE;
  UserState& state = State();
  switch (command) {
    case SW_HIDE: {
      if (!wasVisible) return FALSE;
      SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
      if (!IsWindow(window)) return wasVisible;
      SetVisibility(*held, false);
      const Window* focus = FindWindowRecord(state.focus);
      if (focus != nullptr && IsWithin(focus, held->handle)) RemoveFocusFrom(held->handle);
      if (!IsChildWindow(*held) && state.active == held->handle) ActivateAnother(held->handle);
      return wasVisible;
    }
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: {
      // A hidden window becomes its icon before it shows, so that it never needs the pixels
      // of its full size (the program's main window lives as an icon from the start).
      const bool wasHidden = AnnounceShow(window);
      Minimize(window);
      if (wasHidden) Reveal(window);
      if (command == SW_SHOWMINIMIZED) {
        ActivateIfTopLevel(window);
      } else if (command == SW_MINIMIZE && state.active == held->handle) {
        ActivateAnother(held->handle);
      }
      return wasVisible;
    }
    case SW_SHOWMAXIMIZED:
      Show(window);
      Maximize(window);
      ActivateIfTopLevel(window);
      return wasVisible;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      Show(window);
      if (IsWindow(window)) {
        if (command == SW_RESTORE && (held->style & WS_MINIMIZE) && held->maximizedBeforeMinimize) {
          Maximize(window);
        } else {
          Restore(window);
        }
      }
      if (command != SW_SHOWNOACTIVATE) ActivateIfTopLevel(window);
      return wasVisible;
    case SW_SHOW:
      Show(window);
      ActivateIfTopLevel(window);
      return wasVisible;
    case SW_SHOWNA:
      Show(window);
      return wasVisible;
    default:
      return wasVisible;
  }
}

BOOL IsIconic(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record != nullptr && (record->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  const Window* record = FindWindowRecord(window);
  return record != nullptr && (record->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  for (const Window* w = record; w != nullptr; w = ParentOf(*w)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

}  // namespace qorwin
