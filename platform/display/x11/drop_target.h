// Files dragged from other programs (a file manager) and dropped on the program's windows: the
// desktop's drag and drop protocol (XDND, version 5), as the receiving side. A drop of files
// (text/uri-list) on a window that takes dropped files reaches it as WM_DROPFILES.
#pragma once

#include "platform/display/x11/xlib.h"

#include "platform/display/x11/connection.h"

namespace qorwin::x11 {

// Marks `xWindow` as a window files may be dropped on (XdndAware), before it is mapped.
void AcceptDrops(const Connection& connection, ::Window xWindow);

// Handles an event of the protocol (a source's messages, the dropped data arriving); true when
// it was one.
bool HandleDropEvent(const XEvent& event);

// Forgets a drag under way, as a new connection begins.
void ForgetDrag();

}  // namespace qorwin::x11
