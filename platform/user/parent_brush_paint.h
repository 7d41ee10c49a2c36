// One WM_PAINT of a standard control, in the order the STATIC and BUTTON controls keep: the
// paint is begun, the parent is asked for the control's brush with WM_CTLCOLOR, and the face is
// painted only when the control's window still stands after the parent has answered.
#pragma once

#include "platform/user/window_state.h"

namespace qorwin {

// Begins the paint of `window`, sends its parent WM_CTLCOLOR of the kind `colorKind` gives for
// the window's record and, when the window (looked up again: the parent may have changed or
// destroyed it) still stands, calls `paintFace` with the device context, the parent's brush and
// the fresh record. Ends the paint in every case; with no device context or no record at the
// start, the parent is not asked and nothing is painted.
void PaintWithParentBrush(HWND window, WORD (*colorKind)(const Window& record),
                          void (*paintFace)(HWND window, HDC dc, HBRUSH brush,
                                            const Window& record));

}  // namespace qorwin
