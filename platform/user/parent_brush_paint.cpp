// One WM_PAINT of a standard control on the brush its parent gives for WM_CTLCOLOR.
#include "platform/user/parent_brush_paint.h"

namespace qorwin {

void PaintWithParentBrush(HWND window, WORD (*colorKind)(const Window& record),
                          void (*paintFace)(HWND window, HDC dc, HBRUSH brush,
                                            const Window& record)) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  // Looked up only now, because BeginPaint sends messages whose handlers may destroy the window.
  const Window* record = FindWindowRecord(window);
  if (dc == nullptr || record == nullptr) {
    // Needed here too: a context may exist although the window is gone. When BeginPaint gave none,
    // hdc is null and EndPaint does nothing.
    EndPaint(window, &paint);
    return;
  }
  const WORD kind = colorKind(*record);
  const auto brush = reinterpret_cast<HBRUSH>(SendMessage(
      GetParent(window), WM_CTLCOLOR, WParamFromDC(dc), MAKELPARAM(FromHwnd(window), kind)));
  // The WM_CTLCOLOR handler may have destroyed the control.
  record = FindWindowRecord(window);
  if (record != nullptr) paintFace(window, dc, brush, *record);
  EndPaint(window, &paint);
}

}  // namespace qorwin
