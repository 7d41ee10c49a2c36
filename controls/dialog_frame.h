// The raised bevel of the suite's dialogs, drawn by a procedure that replaces the dialog
// window's own while the dialog is open.
#pragma once

#include "platform/user/user.h"

namespace tarvolk {

// The dialog window's procedure while it is subclassed. Every message goes first, unchanged, to
// OldDialogProc, whose answer is given back, except for WM_PAINT: after the dialog has painted
// itself, a two-pixel raised bevel (white top and left, gray right and bottom) is drawn along the
// inside of the whole client area through a window context, whatever part was invalid, and the
// answer is 0. WM_SIZE first repaints the whole client area at once, background included.
qorwin::LRESULT QORDLGPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                           qorwin::LPARAM lParam);

}  // namespace tarvolk
