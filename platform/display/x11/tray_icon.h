// The program's icons in a panel's notification area, where one runs (the system tray
// protocol, _NET_SYSTEM_TRAY_S<screen>, over XEmbed): every minimized window of the program
// that shows is docked there as well, as a small copy of its icon. Without a tray nothing
// changes; a tray that starts later gets the icons then, one that goes takes them with it.
#pragma once

#include "platform/display/x11/xlib.h"

#include "platform/display/x11/shown_windows.h"

namespace qorwin::x11 {

// Looks for the screen's tray when the connection opens.
void WatchTray(const Connection& connection);

// Docks the window's small icon when it is a shown icon and a tray runs, or takes it away
// when it no longer is one (after every change of the window's state).
void UpdateTrayIcon(ShownWindow& shown);

// Takes the window's small icon away (the window is going).
void RemoveTrayIcon(ShownWindow& shown);

// Handles an event that belongs to the tray itself (a tray that starts or goes); true when it
// was one. Events of the docked icons' own windows are the events file's.
bool HandleTrayEvent(const XEvent& event);

// Draws the small icon again, at its window's present size.
void RedrawTrayIcon(ShownWindow& shown);

// The tray's owner window, 0 while none runs.
::Window TrayManager();

// Forgets the tray and the docked icons after the connection has closed.
void ForgetTray();

}  // namespace qorwin::x11
