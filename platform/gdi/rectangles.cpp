/*
 * Draws, fills and inverts rectangles and reads or sets single pixels. Each drawing function finds
 * the device context first, gives up if there is none, and then works through a Canvas made for
 * that one call. Right and bottom edges are exclusive. Inverting flips the colour bits, so the
 * same call again brings the old pixels back.
 */
#include <utility>

#include "platform/gdi/drawing.h"

namespace qorwin {

using namespace gdi;

namespace {

Box BoxOf(const RECT& rect) { return Box{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// The corners may come in any order. With a pen that draws, (0, 0, 10, 5) gets its outline on
// columns 0 to 9 and rows 0 to 4, and its fill on columns 1 to 8 and rows 1 to 3.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  Canvas canvas(*context);
  const PenObject& pen = *context->pen;
  if (!pen.Draws()) {
    // Without an outline the fill keeps to the block less its last column and row.
    canvas.FillBox(Box{left, top, right - 1, bottom - 1}, *context->brush);
    return TRUE;
  }
  canvas.FillBox(Box{left + 1, top + 1, right - 1, bottom - 1}, *context->brush);
  // After the swaps this means a width or height of zero. Without the return the edge loops could
  // still draw, for instance on rows top and top - 1 when only the height is zero.
  if (right <= left || bottom <= top) return TRUE;
  const uint32_t pixel = PixelFromColor(pen.color);
  for (int x = left; x < right; ++x) {
    canvas.Put(x, top, pixel);         // Top edge
    canvas.Put(x, bottom - 1, pixel);  // Bottom edge
  }
  for (int y = top; y < bottom; ++y) {
    canvas.Put(left, y, pixel);       // Left edge
    canvas.Put(right - 1, y, pixel);  // Right edge
  }
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return CLR_INVALID;
  Canvas canvas(*context);
  if (!canvas.Visible(x, y)) return CLR_INVALID;
  canvas.Put(x, y, PixelFromColor(color));
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return CLR_INVALID;
  Canvas canvas(*context);
  if (!canvas.Visible(x, y)) return CLR_INVALID;
  return ColorFromPixel(canvas.Get(x, y));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* context = FindDC(dc);
  BrushObject* fill = FindBrush(brush);
  if (context == nullptr || fill == nullptr || rect == nullptr) return 0;
  Canvas canvas(*context);
  canvas.FillBox(BoxOf(*rect), *fill);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DeviceContext* context = FindDC(dc);
  BrushObject* fill = FindBrush(brush);
  if (context == nullptr || fill == nullptr || rect == nullptr) return 0;
  Box box = BoxOf(*rect);
  // An empty box must stop here, since one of zero width and some height would still get a left
  // edge one pixel wide.
  if (box.Empty()) return 1;
  Canvas canvas(*context);
  canvas.FillBox(Box{box.left, box.top, box.right, box.top + 1}, *fill);        // Top edge
  canvas.FillBox(Box{box.left, box.bottom - 1, box.right, box.bottom}, *fill);  // Bottom edge
  canvas.FillBox(Box{box.left, box.top, box.left + 1, box.bottom}, *fill);      // Left edge
  canvas.FillBox(Box{box.right - 1, box.top, box.right, box.bottom}, *fill);    // Right edge
  return 1;
}

void InvertRect(HDC dc, const RECT* rect) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || rect == nullptr) return;
  Canvas canvas(*context);
  // Canvas::Get is called for every pixel of the box, so the box is first cut to the clip.
  Box box = BoxOf(*rect).Intersect(canvas.Clip());
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) canvas.Put(x, y, canvas.Get(x, y) ^ 0x00FFFFFF);
  }
}

void DrawFocusRect(HDC dc, const RECT* rect) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || rect == nullptr) return;
  Box box = BoxOf(*rect);
  if (box.Empty()) return;
  Canvas canvas(*context);
  // Every pixel whose column and row add up to an even number, so the dots of the four edges
  // meet evenly at the corners and a second call restores the border exactly.
  auto invert = [&](int x, int y) {
    if (((x + y) & 1) == 0 && canvas.Visible(x, y)) canvas.Put(x, y, canvas.Get(x, y) ^ 0x00FFFFFF);
  };
  for (int x = box.left; x < box.right; ++x) {
    invert(x, box.top);
    // In a box one row high both edges are the same row, and a second inversion would undo the
    // first. The side loop below leaves out the corner rows for the same reason.
    if (box.bottom - 1 != box.top) invert(x, box.bottom - 1);
  }
  for (int y = box.top + 1; y < box.bottom - 1; ++y) {
    invert(box.left, y);
    if (box.right - 1 != box.left) invert(box.right - 1, y);
  }
}

}  // namespace qorwin
