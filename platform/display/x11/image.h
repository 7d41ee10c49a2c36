// Putting a Surface's pixels on an X window.
#pragma once

#include "platform/display/x11/connection.h"
#include "platform/gdi/surface.h"

namespace qorwin::x11 {

// Shows the pixels of `area` (surface coordinates; what lies outside the surface is skipped)
// of `surface` on `target`, the area's upper-left pixel at (x, y) of the window, converted to
// the server's pixel layout.
void PutSurface(const Connection& connection, ::Window target, const Surface& surface, RECT area,
                int x, int y);

}  // namespace qorwin::x11
