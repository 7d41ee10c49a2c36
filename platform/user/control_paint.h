// How the platform's standard controls look. The control procedures
// (static_control.cpp, button_control.cpp) decide when to paint and with which state; the
// pixels come from the functions declared here. Their bodies live in control_paint.cpp, which
// belongs to the painting side of the platform (the gdi's engineer fills it in).
#pragma once

#include "platform/types.h"

namespace qorwin {

// A STATIC control about to be painted. `dc` is clipped to the part to paint; `background` is
// the brush the parent gave for WM_CTLCOLOR CTLCOLOR_STATIC (its text colours are already set
// in `dc`), or null for the control's own defaults.
struct StaticControlPaint {
  HWND window;
  HDC dc;
  RECT client;
  DWORD style;       // SS_LEFT, SS_CENTER, SS_RIGHT, SS_ICON ... in the low byte, SS_NOPREFIX
  const char* text;  // CP932; a carriage return (or CR LF) breaks the line
  HICON icon;        // SS_ICON: the icon the text names, or null when there is none
  HBRUSH background;
  bool enabled;
};
void PaintStaticControl(const StaticControlPaint& paint);

// A BUTTON control about to be painted (push buttons; other kinds are drawn as push buttons).
// `background` as for statics, from WM_CTLCOLOR CTLCOLOR_BTN.
struct ButtonControlPaint {
  HWND window;
  HDC dc;
  RECT client;
  DWORD style;       // BS_PUSHBUTTON, BS_DEFPUSHBUTTON ... in the low byte
  const char* text;  // CP932; '&' marks the next character as the button's key
  HBRUSH background;
  bool pushed;       // held down by the mouse or the space bar
  bool focused;
  bool isDefault;    // drawn with the thick default border
  bool enabled;
};
void PaintButtonControl(const ButtonControlPaint& paint);

}  // namespace qorwin
