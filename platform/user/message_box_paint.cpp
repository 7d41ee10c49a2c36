// The look of message boxes. This file belongs to the painting side of the platform; until it
// is filled in, boxes keep message_box.cpp's layout and draw nothing beyond their controls.
#include "platform/user/message_box_paint.h"

namespace qorwin {

void LayoutMessageBox(MessageBoxLayout&) {}

void PaintMessageBox(HWND, HDC, const RECT&) {}

}  // namespace qorwin
