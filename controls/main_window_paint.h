// The main window's painting: the raised bevel of its icon, and the frame it would show opened.
#pragma once

#include "platform/user/user.h"

namespace tarvolk {

// Answers WM_PAINT of the main window, beginning and ending the paint itself. Minimized, it
// fills two polygons around the icon area: white along the top and left, gray along the right
// and bottom, about two pixels wide with mitred ends. Opened, it runs PaintMainFrame.
void PaintMainWindow(qorwin::HWND window);

// The opened look, into `dc` (nothing while the window is minimized): an outer raised edge, a
// band of the dotted pattern one system line (SystemLineHeight) wide, and a sunken inner edge one
// pixel outside the screen child's place.
void PaintMainFrame(qorwin::HWND window, qorwin::HDC dc);

}  // namespace tarvolk
