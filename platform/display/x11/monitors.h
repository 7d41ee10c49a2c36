// The desktop the X server and its window manager describe: the screen's size, its monitors
// (RandR) and the work area that panels leave (_NET_WORKAREA), told to the platform whenever
// they change.
#pragma once

#include "platform/display/x11/xlib.h"

#include <vector>

#include "platform/display/x11/connection.h"

namespace qorwin::x11 {

// The monitors of a screen: RandR's list when the server has one (the primary monitor first),
// else one monitor of `screen`. Each monitor's work area is its part of `workArea` (the
// desktop's, from _NET_WORKAREA), the whole monitor where that leaves nothing or none is
// known. Pure: the tests give it monitors and areas of their own.
std::vector<MonitorArea> MonitorAreasFrom(const std::vector<RECT>& monitors, int primary,
                                          const RECT& screen, const RECT* workArea);

// Reads the screen's size, monitors and work area from the server and tells the platform.
void ReadDesktop(const Connection& connection);

// Handles an event that tells of a change of the desktop (the root window's size or work
// area, RandR's screen change); true when it was one.
bool HandleDesktopEvent(const Connection& connection, XEvent& event);

}  // namespace qorwin::x11
