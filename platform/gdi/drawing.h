// Pixel-level drawing shared by the gdi's operations.
#pragma once

#include "platform/gdi/device_context.h"

namespace qorwin::gdi {

// Draws the pen's line from (x0, y0) up to, but not including, (x1, y1): every point of the
// line but its last, chosen by Bresenham's rule.
void DrawPenLine(Canvas& canvas, const PenObject& pen, int x0, int y0, int x1, int y1);

}  // namespace qorwin::gdi
