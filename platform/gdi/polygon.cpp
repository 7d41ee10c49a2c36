#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/drawing.h"

namespace qorwin {

using namespace gdi;

namespace {

// floor(numerator / denominator) for a positive denominator.
int64_t FloorDivide(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  if ((numerator % denominator) != 0 && numerator < 0) --quotient;
  return quotient;
}

struct Crossing {
  int64_t firstColumn;  // the first pixel whose centre lies at or right of the crossing
  int direction;        // +1 for an edge going down, -1 going up
};

// Fills the pixels whose centres (x + 1/2, y + 1/2) lie inside the polygon. On each row's
// centre line an edge from (xa, ya) to (xb, yb) crosses at
//   X = xa + (y + 1/2 - ya) (xb - xa) / (yb - ya),
// and the pixels from ceil(X - 1/2) on lie right of it; so a centre exactly on a left edge is
// inside and one on a right edge is not. Row centres never meet a vertex, since vertices sit on
// whole numbers.
void FillPolygon(Canvas& canvas, const BrushObject& brush, const POINT* points, int count,
                 int mode) {
  int top = points[0].y;
  int bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min<int>(top, points[i].y);
    bottom = std::max<int>(bottom, points[i].y);
  }
  top = std::max(top, canvas.Clip().top);
  bottom = std::min(bottom, canvas.Clip().bottom);
  std::vector<Crossing> crossings;
  for (int y = top; y < bottom; ++y) {
    crossings.clear();
    const int64_t centreTwice = 2 * static_cast<int64_t>(y) + 1;
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      const int64_t low = std::min(a.y, b.y);
      const int64_t high = std::max(a.y, b.y);
      if (centreTwice < 2 * low || centreTwice > 2 * high) continue;
      // X - 1/2 = (2 xa (yb - ya) + (2y + 1 - 2 ya)(xb - xa) - (yb - ya)) / (2 (yb - ya))
      int64_t span = static_cast<int64_t>(b.y) - a.y;
      int64_t numerator = 2 * static_cast<int64_t>(a.x) * span +
                          (centreTwice - 2 * static_cast<int64_t>(a.y)) * (b.x - a.x) - span;
      int64_t denominator = 2 * span;
      if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
      }
      // ceil(n / d) = -floor(-n / d)
      crossings.push_back(Crossing{-FloorDivide(-numerator, denominator), b.y > a.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.firstColumn < r.firstColumn; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      bool inside = mode == ALTERNATE ? (i % 2) == 0 : winding != 0;
      if (!inside) continue;
      int64_t from = std::max<int64_t>(crossings[i].firstColumn, canvas.Clip().left);
      int64_t to = std::min<int64_t>(crossings[i + 1].firstColumn, canvas.Clip().right);
      if (from < to) canvas.FillSpan(y, static_cast<int>(from), static_cast<int>(to), brush);
    }
  }
}

}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || points == nullptr || count < 2) return FALSE;
  Canvas canvas(*context);
  if (context->brush->Draws()) {
    FillPolygon(canvas, *context->brush, points, count, context->polyFillMode);
  }
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    DrawPenLine(canvas, *context->pen, a.x, a.y, b.x, b.y);
  }
  return TRUE;
}

}  // namespace qorwin
