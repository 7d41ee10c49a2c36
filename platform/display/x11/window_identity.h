// What window managers and panels learn of each X window the driver makes: whose program it
// is (WM_CLASS, _NET_WM_PID), which icon stands for it (_NET_WM_ICON), and for boxes and
// dialogs that they are dialogs of their owner (_NET_WM_WINDOW_TYPE_DIALOG, WM_TRANSIENT_FOR).
#pragma once

#include "platform/display/x11/xlib.h"

#include <string>
#include <vector>

#include "platform/display/x11/connection.h"
#include "platform/gdi/surface.h"

namespace qorwin::x11 {

// The program's name as the desktop knows it: RESOURCE_NAME when set, else the name the
// process was started by ("tarvolk"); and its class, the same with the first letter in upper
// case ("Tarvolk").
std::string ResourceName();
std::string ResourceClass(const std::string& resourceName);

// The icon that stands for `window`: its class icon, else its owner's (and so on), else that of
// the program's first top-level window that has one; null when none has.
HICON IconStandingFor(HWND window);

// `_NET_WM_ICON`'s values for `image` with `opaque` (1 a drawn pixel): the picture in its own
// size and, scaled by whole pixels, at 16 and 48 pixels, each as width, height and ARGB rows;
// undrawn pixels are fully transparent.
std::vector<unsigned long> NetWmIconValues(const Surface& image, const std::vector<uint8_t>& opaque);

// What an X window of a program's window is: one the window manager places (a frame or an
// icon), or a small icon that a notification area embeds and that has no type of its own.
enum class WindowRole { Placed, Docked };

// Sets the class, the process, the icon and, for a placed window, its type (the dialog type for
// a window of the platform's dialog class, with the owner's X window `ownerXWindow` (0: none)
// as the one it is transient for) on `xWindow`, before it is first mapped.
void SetWindowIdentity(const Connection& connection, ::Window xWindow, HWND window,
                       ::Window ownerXWindow, WindowRole role = WindowRole::Placed);

}  // namespace qorwin::x11
