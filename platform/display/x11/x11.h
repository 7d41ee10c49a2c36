// The x11 display driver: top-level windows as X windows of one connection to the server that
// DISPLAY names; a minimized window as its icon with its caption under it, which opens its
// system menu on a click and is asked to open on a double click; keys and mouse buttons as the
// platform's input. Modal boxes and dialogs are answered by the person at the display.
#pragma once

#include "platform/display/display.h"

namespace qorwin::x11 {

// The driver's table.
const DisplayDriver& Driver();

// Questions tests ask of what the driver shows.
namespace testing {

// The X window that shows `window` now (its icon window while it is minimized), 0 when none.
unsigned long ShownXWindow(HWND window);

// The open system menu's X window, 0 when no menu is open.
unsigned long SystemMenuXWindow();

// The window whose system menu is open, null when none is.
HWND MenuOwner();

// The X window of `window`'s small icon docked in a notification area, 0 when none.
unsigned long TrayXWindow(HWND window);

// The box of the open system menu's item at `position` (separators count), in the menu
// window's coordinates. False when no menu is open or it has no such item.
bool SystemMenuItemBox(int position, int* x, int* y, int* width, int* height);

// Waits until the server has carried out every request the driver has made.
void Sync();

}  // namespace testing

}  // namespace qorwin::x11
