// The suite's control classes and the drawing objects that every painting of the program shares.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace tarvolk {

// The dotted pattern (bitmap WHGRAY_PTN) and the brush made from it, alive from start-up to
// shutdown; null before RegisterControlClasses and after DeleteDrawingObjects.
extern qorwin::HBITMAP PatternBitmap;
extern qorwin::HBRUSH PatternBrush;

// The dialog subclass: the dialog window's procedure before QORDLGPROC replaced it, and the
// callable instance of QORDLGPROC that replaced it. One pair for the program, so at most one
// dialog carries the bevel at a time; both null at start-up.
extern qorwin::WindowProc OldDialogProc;
extern qorwin::WindowProc DialogSubclassProc;

// Registers one window class of the program with the given data. Gives 0 on success; when the
// system refuses the class, shows message 4 (no owner, beep, stop icon) and gives 1.
uint16_t RegisterWindowClass(qorwin::UINT style, qorwin::WindowProc procedure, int classExtra,
                             int windowExtra, qorwin::HINSTANCE instance, qorwin::HICON icon,
                             qorwin::HCURSOR cursor, qorwin::HBRUSH background,
                             qorwin::LPCSTR menuName, qorwin::LPCSTR className);

// Registers QorCustom, QorLogo and QorBar in this order when there is no previous instance,
// then loads the pattern bitmap, makes the pattern brush and empties the dialog subclass slots.
// Gives 0 on success; 1 at the first class refused (message 4 has been shown once, the later
// classes are not registered and no drawing object is made).
uint16_t RegisterControlClasses(qorwin::HINSTANCE instance, qorwin::HINSTANCE previous);

// Deletes the pattern brush, then the pattern bitmap. A second call finds nothing left to delete
// and does nothing, so the start-up may reach it twice after an abnormal end.
void DeleteDrawingObjects();

}  // namespace tarvolk
