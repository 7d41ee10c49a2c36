// How message boxes look. MessageBox (message_box.cpp) builds the box as a dialog of standard
// controls (an SS_ICON static, a text static, push buttons) with a default layout in pixels;
// LayoutMessageBox may change that layout and PaintMessageBox adds whatever the box draws
// itself. Both bodies live in message_box_paint.cpp, which belongs to the painting side of the
// platform (the gdi's engineer fills it in).
#pragma once

#include "platform/types.h"

namespace qorwin {

constexpr int kMaxMessageBoxButtons = 3;

// The box's layout, client coordinates of the box, right and bottom excluded.
struct MessageBoxLayout {
  // Given:
  const char* text;     // CP932, carriage returns break lines
  const char* caption;  // CP932
  UINT style;           // the MessageBox style
  int buttonCount;
  // Proposed by message_box.cpp, changeable by LayoutMessageBox:
  int clientWidth;
  int clientHeight;
  RECT icon;            // empty when the style has no icon
  RECT textRect;
  RECT buttons[kMaxMessageBoxButtons];
};
void LayoutMessageBox(MessageBoxLayout& layout);

// Called on the box's WM_PAINT after its background has been erased and before its controls
// paint themselves.
void PaintMessageBox(HWND box, HDC dc, const RECT& client);

}  // namespace qorwin
