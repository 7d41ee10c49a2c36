// How window frames and captions look. The window machinery computes the frame's geometry and
// decides when it must be drawn (WM_NCPAINT, activation, a new caption text); the pixels come
// from PaintNonClient, whose body lives in nonclient_paint.cpp, which belongs to the painting
// side of the platform (the gdi's engineer fills it in).
#pragma once

#include "platform/types.h"

namespace qorwin {

enum class FrameKind {
  None,    // no frame (a child without WS_BORDER, a bare pop-up)
  Border,  // WS_BORDER alone: a one-pixel line
  Thick,   // WS_THICKFRAME: the sizing frame, SM_CXFRAME by SM_CYFRAME
  Dialog,  // DS_MODALFRAME or WS_DLGFRAME: the dialog frame, SM_CXDLGFRAME by SM_CYDLGFRAME
};

// A window's frame about to be painted. `dc` draws over the whole window (its origin is the
// window's upper-left corner; it is clipped to the window and, for a child, to its parents'
// client areas). All rectangles are window coordinates, right and bottom excluded.
struct NonClientPaint {
  HWND window;
  HDC dc;
  RECT bounds;       // the whole window: (0, 0, width, height)
  RECT client;       // the client area
  RECT caption;      // the caption bar, empty without WS_CAPTION; its bottom row is the line
                     // between caption and client area
  FrameKind frame;
  int frameWidth;    // pixels of the frame on the left and right
  int frameHeight;   // on the top and bottom
  bool active;       // the caption is drawn in the active colours
  bool systemMenu;   // WS_SYSMENU: the system-menu box at the caption's left
  bool minimizeBox;
  bool maximizeBox;
  bool maximized;    // the maximize box shows the restore arrows
  const char* title; // CP932
};
void PaintNonClient(const NonClientPaint& paint);

}  // namespace qorwin
