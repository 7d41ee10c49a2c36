// Xlib and the extensions the driver uses (RandR, Shape), for the driver's files. The platform's headers come first: Xlib's macros (None, Bool,
// Status, True, False) would rewrite names in them, such as input::Modifiers::None.
#pragma once

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
