// How the platform's standard controls and icons look. The control procedures
// (static_control.cpp, button_control.cpp) decide when to paint and with which state; the
// pixels come from the functions declared here. Their bodies live in control_paint.cpp, which
// belongs to the painting side of the platform (the gdi's engineer fills it in).
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qorwin {

// An icon's picture: the text of a program's ICON resource, or one of the platform's own icons.
struct IconPicture {
  std::string_view resourceText;  // the resource's text; empty for a platform icon
  WORD platformIcon;              // 32512 application, 32513 hand, 32514 question,
                                  // 32515 exclamation, 32516 asterisk; 0 for a resource icon
};

// Draws `icon` (SM_CXICON by SM_CYICON pixels) with its upper-left corner at (x, y) of `dc`.
// DrawIcon comes here.
void PaintIconPicture(HDC dc, int x, int y, const IconPicture& icon);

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
