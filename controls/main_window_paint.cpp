#include "controls/main_window_paint.h"

#include "controls/bevel_drawing.h"
#include "controls/control_classes.h"
#include "platform/gdi/gdi.h"
#include "program/program_fonts.h"

namespace tarvolk {

using namespace qorwin;

namespace {

POINT Point(int x, int y) { return POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

}  // namespace

void PaintMainWindow(HWND window) {
  PAINTSTRUCT paint{};
  if (!IsIconic(window)) {
    HDC dc = BeginPaint(window, &paint);
    PaintMainFrame(window, dc);
    EndPaint(window, &paint);
    return;
  }

  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  const int right = client.right;
  const int bottom = client.bottom;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));

  // Light edge, top and left, with mitred ends.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  const POINT light[] = {Point(right + 1, -1), Point(-1, -1),         Point(-1, bottom + 1),
                         Point(2, bottom - 2), Point(2, 2),           Point(right - 2, 2)};
  Polygon(dc, light, 6);

  // Shadow edge, right and bottom.
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  const POINT shadow[] = {Point(right + 2, -2),         Point(right + 2, bottom + 2),
                          Point(-2, bottom + 2),        Point(1, bottom - 2),
                          Point(right - 2, bottom - 2), Point(right - 2, 1)};
  Polygon(dc, shadow, 6);

  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  EndPaint(window, &paint);
}

void PaintMainFrame(HWND window, HDC dc) {
  if (IsIconic(window)) return;
  HPEN grayPen = CreateShadowPen();
  const auto [left, top, right, bottom] = ClientEdgesOf(window);
  const int line = SystemLineHeight;

  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  UnrealizeObject(PatternBrush);
  HGDIOBJ oldBrush = SelectObject(dc, PatternBrush);
  SetBrushOrg(dc, 1, 1);

  // Patterned band, in four pieces (with the null pen a rectangle stops one short of its
  // right and bottom; the edges below cover those pixels).
  Rectangle(dc, left, top, right, top + line);
  Rectangle(dc, left, bottom - line, right, bottom);
  Rectangle(dc, left, top + line - 1, left + line, bottom - line + 1);
  Rectangle(dc, right - line, top + line - 1, right, bottom - line + 1);

  // Outer raised edge: light top and left, shadow right and bottom.
  SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveTo(dc, left, bottom - 1);
  LineTo(dc, left, top);
  LineTo(dc, right, top);
  SelectObject(dc, grayPen);
  MoveTo(dc, right - 1, top + 1);
  LineTo(dc, right - 1, bottom - 1);
  LineTo(dc, left - 1, bottom - 1);

  // Inner sunken edge around the screen child: shadow left and top, light right and bottom.
  MoveTo(dc, left + line - 1, bottom - line);
  LineTo(dc, left + line - 1, top + line - 1);
  LineTo(dc, right - line, top + line - 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  LineTo(dc, right - line, bottom - line);
  LineTo(dc, left + line - 2, bottom - line);

  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(grayPen);
}

}  // namespace tarvolk
