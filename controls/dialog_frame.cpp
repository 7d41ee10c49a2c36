#include "controls/dialog_frame.h"

#include "controls/bevel_drawing.h"
#include "controls/control_classes.h"
#include "platform/gdi/gdi.h"

namespace tarvolk {

using namespace qorwin;

LRESULT QORDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  const LRESULT result = CallWindowProc(OldDialogProc, window, message, wParam, lParam);
  if (message != WM_PAINT) return result;

  // A window context rather than the paint's: the whole bevel is drawn even when only part of
  // the dialog was invalid.
  HDC dc = GetDC(window);
  const auto [left, top, right, bottom] = ClientEdgesOf(window);
  HPEN grayPen = CreateShadowPen();

  // Outer and inner light edges, top and left.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveTo(dc, left, bottom);
  LineTo(dc, left, top);
  LineTo(dc, right, top);
  MoveTo(dc, left + 1, bottom - 1);
  LineTo(dc, left + 1, top + 1);
  LineTo(dc, right - 1, top + 1);

  // Outer and inner shadow edges, right and bottom.
  SelectObject(dc, grayPen);
  MoveTo(dc, right - 1, top + 1);
  LineTo(dc, right - 1, bottom - 1);
  LineTo(dc, left, bottom - 1);
  MoveTo(dc, right - 2, top + 2);
  LineTo(dc, right - 2, bottom - 2);
  LineTo(dc, left + 1, bottom - 2);

  SelectObject(dc, oldPen);
  ReleaseDC(window, dc);
  DeleteObject(grayPen);
  return 0;
}

}  // namespace tarvolk
