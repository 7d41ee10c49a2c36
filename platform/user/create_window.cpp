// CreateWindow: the window record, the platform's choice of place and size, and the creation
// messages in the order the old platform sent them.
#include <algorithm>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Cascaded places for overlapped windows that let the platform choose.
constexpr int kCascadeStep = 24;
// The places run 0, 24, 48 and so on to 168, then start again at 0.
constexpr int kCascadeSteps = 8;

// Handles count upward and wrap from 0xFFFF to 0x0100; one still present in state.windows is
// passed over. The handle is not reserved here: it stays free until CreateWindowEx enters the
// record in the map.
WORD NewWindowHandle() {
  UserState& state = State();
  for (;;) {
    const WORD handle = state.nextWindowHandle;
    state.nextWindowHandle =
        static_cast<WORD>(state.nextWindowHandle == 0xFFFF ? 0x0100 : state.nextWindowHandle + 1);
    if (!state.windows.contains(handle)) return handle;
  }
}

// WS_OVERLAPPED has no bit of its own, so the kind shows only in the absence of the other two.
bool IsOverlapped(DWORD style) { return (style & (WS_POPUP | WS_CHILD)) == 0; }

// Whether creation asks the window for its size limits: overlapped windows and sizing frames.
bool AsksMinMax(DWORD style) {
  return !(style & WS_CHILD) && (IsOverlapped(style) || (style & WS_THICKFRAME));
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and turn
// a rectangle inside out.
int16_t Clamp16(int value) {
  if (value < -32768) return -32768;
  if (value > 32767) return 32767;
  return static_cast<int16_t>(value);
}

}  // namespace

MINMAXINFO DefaultMinMaxInfo(const Window& window) {
  const FrameKind kind = FrameKindOf(window);
  // A maximized window's frame lies just outside the screen.
  const int frameX = FrameThickness(kind, false);
  const int frameY = FrameThickness(kind, true);
  // With a screen 640 wide and a frame of 4 this gives a width of 648 placed at x = -4, so the
  // client area starts exactly at the screen's edge.
  const int width = GetSystemMetrics(SM_CXSCREEN) + 2 * frameX;
  const int height = GetSystemMetrics(SM_CYSCREEN) + 2 * frameY;
  MINMAXINFO info{};
  info.ptMaxSize = POINT{Clamp16(width), Clamp16(height)};
  info.ptMaxPosition = POINT{Clamp16(-frameX), Clamp16(-frameY)};
  info.ptMinTrackSize = POINT{static_cast<int16_t>(GetSystemMetrics(SM_CXMINTRACK)),
                              static_cast<int16_t>(GetSystemMetrics(SM_CYMINTRACK))};
  info.ptMaxTrackSize = info.ptMaxSize;
  return info;
}

// Only the right and bottom edges move; the corner stays where it was. A negative extent becomes
// 0, and child windows pass through unchanged.
RECT WithinScreenLimits(const Window& window, RECT rect) {
  if (IsChildWindow(window)) return rect;
  // As large as a maximized window with a sizing frame, and no larger.
  const int widest = GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME);
  const int tallest = GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME);
  rect.right = Clamp16(rect.left + std::clamp(rect.right - rect.left, 0, widest));
  rect.bottom = Clamp16(rect.top + std::clamp(rect.bottom - rect.top, 0, tallest));
  return rect;
}

// The window's procedure may edit the defaults in place. It may also destroy the window, so
// `record` is not touched after the message and callers must check IsWindow before using the
// result.
MINMAXINFO AskMinMaxInfo(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return MINMAXINFO{};
  MINMAXINFO info = DefaultMinMaxInfo(*record);
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}

// Registers the record first, then sends WM_GETMINMAXINFO (for some styles), WM_NCCREATE,
// WM_CREATE, size and move, and shows the window last. Any handler may destroy the window, hence
// the repeated IsWindow checks; the local shared_ptr keeps the record itself alive meanwhile, so
// writes through `window` stay valid.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  const auto windowClass = FindClass(className);
  if (windowClass == nullptr) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  Window* parentRecord = FindWindowRecord(parent);
  if (parent != nullptr && (parentRecord == nullptr || parentRecord->destroying)) return nullptr;
  if (child && parentRecord == nullptr) return nullptr;

  UserState& state = State();
  auto window = std::make_shared<Window>();
  window->handle = NewWindowHandle();
  window->windowClass = windowClass;
  window->procedure = windowClass->procedure;
  // The show-state bits are held back here and take effect through ShowWindow at the end, once
  // creation has succeeded.
  window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  window->exStyle = exStyle;
  if (windowClass->name == kDialogClassName && (style & DS_MODALFRAME)) {
    window->exStyle |= WS_EX_DLGMODALFRAME;
  }
  window->instance = instance;
  if (child) {
    window->parent = parentRecord->handle;
    // For a child the menu argument carries its control id, cut to 16 bits.
    window->id = static_cast<WORD>(reinterpret_cast<uintptr_t>(menu));
  } else if (parentRecord != nullptr) {
    // An owner is always a top-level window: when a control is passed as the parent, its top-level
    // ancestor is taken.
    window->owner = TopLevelOf(parentRecord)->handle;
  }
  if (windowName != nullptr && !IS_INTRESOURCE(windowName)) window->text = windowName;
  window->extra.assign(static_cast<size_t>(windowClass->windowExtraBytes), 0);

  // The platform's choices.
  if (x == CW_USEDEFAULT) {
    if (!child && IsOverlapped(style)) {
      // A default x also discards the caller's y. A counter of 10 gives 10 % 8 = 2 steps, so the
      // window goes to (48, 48).
      const int step = (state.defaultPlacements++ % kCascadeSteps) * kCascadeStep;
      x = y = step;
    } else {
      x = y = 0;
    }
  }
  if (width == CW_USEDEFAULT) {
    if (!child && IsOverlapped(style)) {
      width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
      height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    } else {
      width = height = 0;
    }
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  window->rect = RECT{Clamp16(x), Clamp16(y), Clamp16(x + width), Clamp16(y + height)};

  // The record must be in the map before any message goes out, since AskMinMaxInfo looks it up by
  // handle. The raw parentRecord is used for the last time just below, before a handler could
  // destroy the parent.
  state.windows[window->handle] = window;
  ++windowClass->windowCount;
  if (child) {
    // A new child goes under its siblings: the first made stays on top, as dialogs expect.
    parentRecord->children.push_back(window->handle);
  } else {
    state.topLevels.insert(state.topLevels.begin(), window->handle);
    // The surface gets its pixels when the window first shows (SizeSurface), so that a size
    // asked for here costs nothing before the size limits have had their say.
    window->surface = std::make_unique<Surface>();
    NotifyWindowCreated(*window);
  }
  const HWND handle = ToHwnd(window->handle);

  if (AsksMinMax(style)) {
    const MINMAXINFO info = AskMinMaxInfo(handle);
    if (!IsWindow(handle)) return nullptr;
    int clampedWidth = std::min<int>(width, info.ptMaxTrackSize.x);
    int clampedHeight = std::min<int>(height, info.ptMaxTrackSize.y);
    // The minimum is applied after the maximum and so wins when they conflict: a width of 800 with
    // maximum 100 and minimum 120 ends as 120.
    clampedWidth = std::max<int>(clampedWidth, info.ptMinTrackSize.x);
    clampedHeight = std::max<int>(clampedHeight, info.ptMinTrackSize.y);
    window->rect.right = Clamp16(window->rect.left + clampedWidth);
    window->rect.bottom = Clamp16(window->rect.top + clampedHeight);
  }
  // Runs after the window's own answer, so even a huge ptMaxTrackSize cannot make the surface
  // larger than the screen plus its frames.
  window->rect = WithinScreenLimits(*window, window->rect);
  if (!child) SizeSurface(*window);
  window->normalRect = window->rect;

  CREATESTRUCT create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  // The handlers see the size after limiting, not the one asked for, but `style` is the caller's
  // in full, including the bits held back from window->style.
  create.cx = static_cast<int16_t>(WindowWidth(*window));
  create.cy = static_cast<int16_t>(WindowHeight(*window));
  create.x = window->rect.left;
  create.y = window->rect.top;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;

  // WM_NCCREATE refuses with 0, WM_CREATE below with -1. DestroyWindow is called only if the
  // handler has not already destroyed the window.
  if (SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    if (IsWindow(handle)) DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (IsWindow(handle)) DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  window->created = true;
  SendSizeMessage(handle);
  SendMoveMessage(handle);
  if (!IsWindow(handle)) return nullptr;

  // Minimize is tested first and wins when both bits are set. Without WS_VISIBLE the window is
  // still put into its state through ShowWindow and then hidden, so a later show finds that state
  // already set up.
  if (style & WS_MINIMIZE) {
    ShowWindow(handle, (style & WS_VISIBLE) ? SW_SHOWMINNOACTIVE : SW_MINIMIZE);
    if (!(style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, SW_HIDE);
  } else if (style & WS_MAXIMIZE) {
    ShowWindow(handle, SW_SHOWMAXIMIZED);
    if (!(style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, SW_HIDE);
  } else if (style & WS_VISIBLE) {
    ShowWindow(handle, SW_SHOW);
  }
  // Showing can run handlers too, so the handle is checked one last time.
  return IsWindow(handle) ? handle : nullptr;
}

}  // namespace qorwin
