/*
 * Draws pen lines one pixel wide and keeps the current position of a device context. MoveTo sets
 * that position; LineTo draws from it and then moves it to the end point, so calls in a row make a
 * joined outline.
 */
#include <cstdlib>

#include "platform/gdi/drawing.h"

namespace qorwin::gdi {

void DrawPenLine(Canvas& canvas, const PenObject& pen, int x0, int y0, int x1, int y1) {
  if (!pen.Draws()) return;
  const uint32_t pixel = PixelFromColor(pen.color);
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  int x = x0;
  int y = y0;
  // The test comes before Put, so the end point isn't drawn and a line of no length draws nothing.
  while (x != x1 || y != y1) {
    canvas.Put(x, y, pixel);
    // Both tests need the error from before this step. From (0,0) to (4,2) the pixels are (0,0),
    // (1,1), (2,1) and (3,2).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace qorwin::gdi

namespace qorwin {

using namespace gdi;

DWORD MoveTo(HDC dc, int x, int y) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return 0;
  const DWORD old = PackedPoint(context->positionX, context->positionY);
  context->positionX = x;
  context->positionY = y;
  return old;
}

DWORD GetCurrentPosition(HDC dc) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return 0;
  return PackedPoint(context->positionX, context->positionY);
}

BOOL LineTo(HDC dc, int x, int y) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return FALSE;
  Canvas canvas(*context);
  DrawPenLine(canvas, *context->pen, context->positionX, context->positionY, x, y);
  context->positionX = x;
  context->positionY = y;
  return TRUE;
}

}  // namespace qorwin
