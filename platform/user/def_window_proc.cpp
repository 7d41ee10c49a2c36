// DefWindowProc: what a window does with the messages its procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Answers the messages a window procedure passes on, and copies text into caller buffers.
// DefWindowProc looks up the window's record and switches on the message, handing hit tests to
// HitTest and system commands to SystemCommand. Mouse input runs through a chain: WM_NCHITTEST
// gives a hit code, the non-client button messages turn that code into WM_SYSCOMMAND, and
// SystemCommand turns the command into WM_CLOSE or a ShowWindow call. The commands and WM_CLOSE go
// through SendMessage, so the window's own procedure can step in before the default acts.
int16_t SignedLow(LPARAM lParam) { return static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))); }
// The cast to int16_t keeps the sign of a screen coordinate: a high word of 0xFFF6 gives -10, not
// 65526.
int16_t SignedHigh(LPARAM lParam) {
  return static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)));
}

// Where the system menu opens from: the icon and its title, or the system-menu box at the left
// of the caption.
RECT SystemMenuAnchor(const Window& window) {
  RECT bounds;
  GetWindowRect(ToHwnd(window.handle), &bounds);
  if (window.style & WS_MINIMIZE) {
    const RECT title = IconTitleRect(ToHwnd(window.handle));
    return IsEmpty(title) ? bounds : Union(bounds, title);
  }
  const FrameKind kind = FrameKindOf(window);
  const int left = bounds.left + FrameThickness(kind, false);
  const int top = bounds.top + FrameThickness(kind, true);
  const int bottom = std::max<int>(top, ClientOriginOnScreen(window).y);
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
              static_cast<int16_t>(left + GetSystemMetrics(SM_CXSIZE)),
              static_cast<int16_t>(bottom)};
}

LRESULT SystemCommand(HWND window, WPARAM command, LPARAM lParam) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  const bool iconic = (record->style & WS_MINIMIZE) != 0;
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      if (!(record->windowClass->style & CS_NOCLOSE)) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      // An icon is minimized already: its menu grays the item, and the command is refused.
      if (!iconic) ShowWindow(window, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      // An icon is asked first whether it may open.
      if (iconic && SendMessage(window, WM_QUERYOPEN, 0, 0) == 0) return 0;
      ShowWindow(window, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      if (iconic) {
        if (SendMessage(window, WM_QUERYOPEN, 0, 0) == 0) return 0;
        ShowWindow(window, SW_RESTORE);
      } else if (record->style & WS_MAXIMIZE) {
        ShowWindow(window, SW_RESTORE);
      }
      return 0;
    case SC_MOVE:
      // The keyboard move; the display moves windows by the mouse as input.
      if (!(record->style & WS_MAXIMIZE)) RunKeyboardMove(window);
      return 0;
    case SC_KEYMENU:
      // Alt+Space opens the system menu (there is no menu bar for other letters to open).
      if (lParam == ' ' && (record->style & WS_SYSMENU)) {
        NotifySystemMenuRequested(*record, SystemMenuAnchor(*record));
      }
      return 0;
    case SC_MOUSEMENU:
      if (record->style & WS_SYSMENU) NotifySystemMenuRequested(*record, SystemMenuAnchor(*record));
      return 0;
    case SC_TASKLIST: {
      // Switch To: the desktop's own task list is the list to switch from, so the window itself
      // comes forward, shown again where a window manager hid it; and when a box or dialog it
      // owns holds it, that box too, which is then the active one.
      NotifyRaiseRequested(*record);
      HWND active = window;
      for (WORD handle : State().topLevels) {
        const Window* owned = FindWindowRecord(handle);
        if (owned != nullptr && owned->owner == record->handle && (owned->style & WS_VISIBLE) &&
            !(owned->style & WS_DISABLED) && !IsWindowEnabled(window)) {
          NotifyRaiseRequested(*owned);
          active = ToHwnd(handle);
          break;
        }
      }
      if (IsWindow(active)) SetActiveWindow(active);
      return 0;
    }
    default:
      // SC_SIZE is carried out by the display, which sizes windows as input (an icon is never
      // sized).
      return 0;
  }
}

LRESULT HitTest(const Window& window, POINT point) {
  RECT bounds;
  GetWindowRect(ToHwnd(window.handle), &bounds);
  if (!Contains(bounds, point)) return HTNOWHERE;
  // The whole icon counts as caption, so a double-click on it reaches the SC_RESTORE branch of
  // WM_NCLBUTTONDBLCLK.
  if (window.style & WS_MINIMIZE) return HTCAPTION;
  const POINT origin = WindowOriginOnScreen(window);
  // The client rectangle is relative to the window and has to be moved to screen coordinates
  // before it is compared with the point.
  const RECT client = Offset(ClientRectInWindow(window), origin.x, origin.y);
  if (Contains(client, point)) return HTCLIENT;
  const FrameKind kind = FrameKindOf(window);
  const int frameX = FrameThickness(kind, false);
  const int frameY = FrameThickness(kind, true);
  const bool left = point.x < bounds.left + frameX;
  // Right and bottom edges are exclusive: with bounds.right 200 and frameX 4, the border is x 196
  // to 199.
  const bool right = point.x >= bounds.right - frameX;
  const bool top = point.y < bounds.top + frameY;
  const bool bottom = point.y >= bounds.bottom - frameY;
  if (left || right || top || bottom) {
    // Only a thick frame yields the sizing codes; other kinds report a plain border.
    if (kind != FrameKind::Thick) return HTBORDER;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  // WS_CAPTION consists of more than one bit, so all of them must be set; a plain non-zero test
  // would also accept a window with only a border.
  if ((window.style & WS_CAPTION) == WS_CAPTION && point.y < client.top) {
    const int box = GetSystemMetrics(SM_CXSIZE);
    const int captionLeft = bounds.left + frameX;
    const int captionRight = bounds.right - frameX;
    if ((window.style & WS_SYSMENU) && point.x < captionLeft + box) return HTSYSMENU;
    if (!IsChildWindow(window)) {
      // The boxes are laid out from the right. With captionRight 196 and box 18, zoom takes 178 to
      // 195 and reduce 160 to 177; without a maximize box, reduce moves to 178 to 195.
      int edge = captionRight;
      if (window.style & WS_MAXIMIZEBOX) {
        if (point.x >= edge - box) return HTZOOM;
        edge -= box;
      }
      if ((window.style & WS_MINIMIZEBOX) && point.x >= edge - box) return HTREDUCE;
    }
    return HTCAPTION;
  }
  return HTNOWHERE;
}

}  // namespace

// Returns the bytes copied without the terminator. A size of 1 stores just the terminator, and a
// null buffer or a size below 1 writes nothing.
int CopyTextOut(std::string_view text, LPSTR buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  size_t count = 0;
  const size_t limit = static_cast<size_t>(size - 1);
  while (count < text.size() && count < limit) {
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(text[count])) && count + 1 < text.size();
    const size_t step = lead ? 2 : 1;
    // A double-byte character is never split. For "A" and one such character with size 3, limit is
    // 2: after "A", 1 + 2 exceeds it, so only "A" is copied.
    if (count + step > limit) break;
    count += step;
  }
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SYSCOMMAND:
      return SystemCommand(window, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND: {
      const HBRUSH brush = record->windowClass->background;
      if (brush == nullptr) return 0;
      RECT client;
      GetClientRect(window, &client);
      return FillRect(DCFromWParam(wParam), &client, brush) != 0 ? 1 : 0;
    }
    case WM_SETTEXT: {
      const auto text = reinterpret_cast<LPCSTR>(lParam);
      record->text = text != nullptr ? text : "";
      InvalidateFrame(*record);
      NotifyCaptionChanged(*record);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyTextOut(record->text, reinterpret_cast<LPSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(record->text.size());
    case WM_NCHITTEST:
      return HitTest(*record, POINT{SignedLow(lParam), SignedHigh(lParam)});
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        if (record->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
          SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, lParam);
        } else if (record->style & WS_MAXIMIZEBOX) {
          SendMessage(window, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
        }
      } else if (wParam == static_cast<WPARAM>(HTSYSMENU)) {
        SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the system-menu box opens the menu.
      if (wParam == static_cast<WPARAM>(HTSYSMENU)) {
        SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
      }
      return 0;
    case WM_NCLBUTTONUP:
      if (wParam == static_cast<WPARAM>(HTZOOM)) {
        SendMessage(window, WM_SYSCOMMAND,
                    (record->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      } else if (wParam == static_cast<WPARAM>(HTREDUCE)) {
        SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      }
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // A child passes system keys up, so that they act on its top-level window.
      if (IsChildWindow(*record)) {
        return SendMessage(ToHwnd(record->parent), message, wParam, lParam);
      }
      // Alt+Space: the system menu.
      if (message == WM_SYSCHAR && wParam == ' ' && (static_cast<DWORD>(lParam) & 0x20000000)) {
        SendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
      }
      if (message != WM_SYSKEYDOWN) return 0;
      // Alt+F4 closes (bit 29 of lParam: Alt was held).
      if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & 0x20000000)) {
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCPAINT:
      DrawWindowFrame(window);
      return 0;
    case WM_NCACTIVATE:
      record->frameActive = wParam != 0;
      InvalidateFrame(*record);
      PaintFrameIfNeeded(window);
      return TRUE;
    case WM_ACTIVATE: {
      // An active window that is not an icon takes the focus, unless it is inside already.
      const bool iconic = HIWORD(static_cast<DWORD>(lParam)) != 0;
      const Window* focus = FindWindowRecord(State().focus);
      if (wParam != WA_INACTIVE && !iconic && (focus == nullptr || !IsWithin(focus, record->handle))) {
        SetFocus(window);
      }
      return 0;
    }
    case WM_CTLCOLOR:
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return 0;
  }
}

}  // namespace qorwin
