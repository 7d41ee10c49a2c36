// The pop-up system menu of a minimized window: opened by a click on its icon, it lists the
// window's system-menu items; choosing one sends the window that command, Esc or a click
// elsewhere closes it.
#pragma once

#include "platform/display/x11/xlib.h"

#include "platform/display/x11/menu_look.h"
#include "platform/types.h"

namespace qorwin::x11 {

// Which side of its anchor a menu opens on first: upward over an icon, downward from a
// caption's box.
enum class MenuSide { Upward, Downward };

// Opens the system menu of `window` next to the screen rectangle `anchor` (on `side` of it, or
// on the other side when there is no room there); an open menu is closed first. Nothing when
// the window has no system menu or no items.
void OpenSystemMenu(HWND window, const XRectangle& anchor, MenuSide side = MenuSide::Upward);

// Closes the open menu, choosing nothing. Nothing when none is open.
void CloseSystemMenu();

// The window whose menu is open, or null.
HWND SystemMenuOwner();
// The open menu's X window, or 0.
::Window SystemMenuWindow();
// The open menu's layout, or null.
const MenuLayout* SystemMenuLayout();

// Handles `event` when it belongs to the open menu: any event on its window, and every key
// pressed while it is open. True when it did.
bool HandleSystemMenuEvent(const XEvent& event);

}  // namespace qorwin::x11
