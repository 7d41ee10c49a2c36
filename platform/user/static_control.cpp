// The STATIC control: a text (left-aligned, centred or right-aligned) or, with SS_ICON, the
// icon its text names. It paints through PaintStaticControl (control_paint.h) with the brush
// its parent gives for WM_CTLCOLOR, and lets the mouse through to the window beneath.
#include "platform/user/control_paint.h"
#include "platform/user/parent_brush_paint.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

bool IsIconStatic(const Window& window) { return (window.style & 0x0F) == SS_ICON; }

// An SS_ICON static shows the icon its text names, and takes the icon's size.
void LoadNamedIcon(HWND window) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr || !IsIconStatic(*record)) return;
  record->controlIcon =
      record->text.empty() ? nullptr : LoadIcon(record->instance, record->text.c_str());
  if (record->controlIcon != nullptr) {
    SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

WORD ColorKind(const Window& window) {
  const Window* parent = ParentOf(window);
  if (parent != nullptr && parent->dialog != nullptr && parent->dialog->messageBox) {
    return CTLCOLOR_MSGBOX;
  }
  return CTLCOLOR_STATIC;
}

// The static's text or icon, on the brush the parent gave for WM_CTLCOLOR.
void PaintFace(HWND window, HDC dc, HBRUSH brush, const Window& record) {
  const std::string text = record.text;
  StaticControlPaint control{};
  control.window = window;
  control.dc = dc;
  GetClientRect(window, &control.client);
  control.style = record.style;
  control.text = text.c_str();
  control.icon = record.controlIcon;
  control.background = brush;
  control.enabled = !(record.style & WS_DISABLED);
  PaintStaticControl(control);
}

}  // namespace

LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CREATE:
      LoadNamedIcon(window);
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(window, message, wParam, lParam);
      LoadNamedIcon(window);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case STM_SETICON: {
      // The icon travels in lParam: a wParam cannot hold a handle here.
      const HICON old = record->controlIcon;
      record->controlIcon = reinterpret_cast<HICON>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(record->controlIcon);
    case WM_PAINT:
      PaintWithParentBrush(window, ColorKind, PaintFace);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the background is painted with the text, in the parent's colours
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace qorwin
