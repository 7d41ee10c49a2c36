// The BUTTON control's push buttons: pressed by the left button or the space bar, a click
// (release over the button) sends WM_COMMAND with the button's id to the parent. It paints
// through PaintButtonControl (control_paint.h) with the brush its parent gives for WM_CTLCOLOR.
#include "platform/user/control_paint.h"
#include "platform/user/parent_brush_paint.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// An unchanged state causes no repaint, so the repeated WM_KEYDOWN of a held space bar does not
// redraw the button.
void SetPushed(HWND window, bool pushed) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || record->buttonPushed == pushed) return;
  record->buttonPushed = pushed;
  InvalidateRect(window, nullptr, TRUE);
}

// The parent's handler may destroy the button, so callers do this last and do not touch their
// record afterwards.
void Clicked(HWND window) {
  const Window* record = FindWindowRecord(window);
  if (record == nullptr) return;
  const WORD id = record->id;
  SendMessage(GetParent(window), WM_COMMAND, id, MAKELPARAM(FromHwnd(window), BN_CLICKED));
}

WORD ColorKind(const Window&) { return CTLCOLOR_BTN; }

// The push button's face, on the brush the parent gave for CTLCOLOR_BTN.
void PaintFace(HWND window, HDC dc, HBRUSH brush, const Window& record) {
  // A copy, so that the pointer in `control.text` does not depend on the record's string while the
  // button is drawn.
  const std::string text = record.text;
  ButtonControlPaint control{};
  control.window = window;
  control.dc = dc;
  GetClientRect(window, &control.client);
  control.style = record.style;
  control.text = text.c_str();
  control.background = brush;
  control.pushed = record.buttonPushed;
  control.focused = record.buttonFocused;
  // The low four bits of the style are the button's kind; the other bits must be masked off before
  // comparing.
  control.isDefault = (record.style & 0x0F) == BS_DEFPUSHBUTTON;
  control.enabled = !(record.style & WS_DISABLED);
  PaintButtonControl(control);
}

// The coordinates are signed, as a release can fall left of or above the button: an `lParam` of
// 0x000AFFFB is x = -5, y = 10, which is outside.
bool Inside(HWND window, LPARAM lParam) {
  RECT client;
  GetClientRect(window, &client);
  const POINT point{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
  return Contains(client, point);
}

}  // namespace

LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_BUTTON | ((record->style & 0x0F) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                        : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Taking the focus sends messages that may destroy the button; SetPushed looks the record up
      // itself, so `record` is not used after this.
      SetFocus(window);
      SetPushed(window, true);
      return 0;
    case WM_LBUTTONUP:
      // Only a release that follows a press counts. The button comes up wherever the pointer is,
      // but a release outside it gives no click.
      if (record->buttonPushed) {
        SetPushed(window, false);
        if (Inside(window, lParam)) Clicked(window);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(window, true);
      return 0;
    case WM_KEYUP:
      // The click comes when the space bar is let go, and no pointer position is tested.
      if (wParam == VK_SPACE && record->buttonPushed) {
        SetPushed(window, false);
        Clicked(window);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      record->buttonFocused = message == WM_SETFOCUS;
      // Losing the focus cancels a press without a click: the release that follows finds the
      // button already up.
      if (message == WM_KILLFOCUS) record->buttonPushed = false;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The default handling stores the new text first, so the repaint shows it.
      const LRESULT result = DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case BM_GETSTATE:
      return record->buttonPushed ? 0x0004 : 0;
    case BM_SETSTATE:
      SetPushed(window, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // `wParam` replaces only the low 16 bits, and the window's general style bits above them
      // stay: 0x50010000 with 1 becomes 0x50010001.
      record->style = (record->style & ~0xFFFFu) | wParam;
      if (lParam != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      PaintWithParentBrush(window, ColorKind, PaintFace);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the face is painted whole, in the parent's colours
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace qorwin
