/*
 * Fills in and registers window classes and keeps the pattern bitmap and brush that painting
 * shares. RegisterControlClasses registers the control classes only when there is no previous
 * instance, but makes the bitmap and brush on either path. A refused class returns before they are
 * made, so at start-up DeleteDrawingObjects then finds null handles and does nothing.
 */
#include "controls/control_classes.h"

#include "controls/frame_control.h"
#include "program/messages.h"
#include "program/string_numbers.h"

namespace tarvolk {

using namespace qorwin;

HBITMAP PatternBitmap = nullptr;
HBRUSH PatternBrush = nullptr;
WindowProc OldDialogProc = nullptr;
WindowProc DialogSubclassProc = nullptr;

uint16_t RegisterWindowClass(UINT style, WindowProc procedure, int classExtra, int windowExtra,
                             HINSTANCE instance, HICON icon, HCURSOR cursor, HBRUSH background,
                             LPCSTR menuName, LPCSTR className) {
  WNDCLASS windowClass{};
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbClsExtra = classExtra;
  windowClass.cbWndExtra = windowExtra;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hCursor = cursor;
  windowClass.hbrBackground = background;
  windowClass.lpszMenuName = menuName;
  windowClass.lpszClassName = className;
  // RegisterClass reports failure as 0, the reverse of this function, where 0 means success.
  if (RegisterClass(&windowClass) == 0) {
    ShowMessage(nullptr, kMessageCannotMove, 1, MB_ICONHAND);
    return 1;
  }
  return 0;
}

uint16_t RegisterControlClasses(HINSTANCE instance, HINSTANCE previous) {
  if (previous == nullptr) {
    // The null instance makes LoadCursor take the system's own arrow, which needs no deleting.
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HBRUSH lightGray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    // Redraw on both size changes; the frame control also takes double clicks.
    if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, QORCUSTOMPROC, 0, 4, instance,
                            nullptr, arrow, lightGray, nullptr, "QorCustom") != 0) {
      return 1;
    }
    if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, QORLOGOPROC, 0, 0, instance, nullptr, arrow,
                            lightGray, nullptr, "QorLogo") != 0) {
      // QorCustom stays registered when QorLogo is refused, since nothing here withdraws a class
      // already accepted.
      return 1;
    }
    if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, QORBARPROC, 0, 2, instance, nullptr, arrow,
                            lightGray, nullptr, "QorBar") != 0) {
      return 1;
    }
  }
  // Neither result is checked: without the bitmap the brush is simply none.
  PatternBitmap = LoadBitmap(instance, "WHGRAY_PTN");
  PatternBrush = CreatePatternBrush(PatternBitmap);
  OldDialogProc = nullptr;
  DialogSubclassProc = nullptr;
  return 0;
}

void DeleteDrawingObjects() {
  if (PatternBrush != nullptr) {
    DeleteObject(PatternBrush);
    PatternBrush = nullptr;
  }
  // Tested apart from the brush, so a bitmap whose brush could not be made is still deleted.
  if (PatternBitmap != nullptr) {
    DeleteObject(PatternBitmap);
    PatternBitmap = nullptr;
  }
}

}  // namespace tarvolk
