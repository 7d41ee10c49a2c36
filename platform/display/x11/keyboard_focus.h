// The keyboard focus among the program's X windows and other programs' windows: the active
// window has the keyboard; a box or dialog takes it when it comes up and gives it back, when
// it goes, to the window that had it before (another program's too), so that the program
// never keeps a keyboard the person did not give it.
#pragma once

#include "platform/display/x11/shown_windows.h"

namespace qorwin::x11 {

// Notes which X window has the keyboard when a box or dialog (a window of the platform's
// dialog class) is made, before a window manager can give the new window the keyboard.
void NoteFocusBefore(ShownWindow& shown);

// The box `shown` is what the person must answer now: it takes the keyboard.
void TakeFocusForBox(ShownWindow& shown);

// The box `modal`, which took the keyboard, goes: the keyboard goes back to the window noted
// when it was made, when that one is still there (another program's, or one of the program's
// that still shows); else to nobody in particular. Until the box is destroyed (FocusReturnDone)
// no other of the program's windows takes the keyboard on being activated.
void ReturnFocus(ShownWindow& modal);
void FocusReturnDone(HWND modal);

// Whether `window` may take the keyboard on being activated now.
bool MayTakeFocus(HWND window);

// Asks for the keyboard for `xWindow`; a window a window manager has not mapped yet refuses,
// and takes it when it comes up (FocusIfActive).
void AskForFocus(::Window xWindow);

}  // namespace qorwin::x11
