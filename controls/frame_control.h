// The suite's decoration control, class QorCustom: sunken frames, etched lines, lamp strips and
// picture panels, chosen by the low byte of the window's style (the frame style). Also the
// procedures of the two other suite classes, which this program registers but never opens.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace tarvolk {

// Frame styles the program's dialogs use.
constexpr qorwin::BYTE kFramePicture = 0;    // the bitmap named by the window text, sunken
constexpr qorwin::BYTE kFrameSunken = 1;     // a sunken one-pixel frame
constexpr qorwin::BYTE kFrameEtchedLine = 11;  // gray row 0, white row 1
constexpr qorwin::BYTE kFrameLamp = 12;      // a sunken green strip

// The window procedure of QorCustom. Paints on WM_PAINT (answer 0); every style but the picture
// panel is transparent to the mouse (WM_NCHITTEST answers HTTRANSPARENT); enabling and the left
// button's messages are swallowed (answer 0); everything else takes the default handling.
qorwin::LRESULT QORCUSTOMPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                              qorwin::LPARAM lParam);

// Paints the control's invalid part in the shape of `frameStyle`: a gray pass with the hollow
// brush, then a white pass. Unknown styles draw nothing. The pen, the lamp brush and the face
// bitmap live for this paint only.
void PaintFrameControl(qorwin::HWND window, qorwin::BYTE frameStyle);

// Draws the picture panel's face into `dc`: the bitmap resource named by the window's whole text
// (read into WorkText), centred in the client area less a one-pixel border and cropped where it
// is larger. `right` and `bottom` are the client area's. The bitmap is handed back in `loaded`
// for the caller to delete after the paint; `loaded` is null and nothing is drawn when the
// resources hold no such bitmap.
void DrawFace(qorwin::HWND window, qorwin::HDC dc, qorwin::HBITMAP* loaded, int right, int bottom);

// The procedures of QorLogo and QorBar: the platform's default window behaviour.
qorwin::LRESULT QORLOGOPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                            qorwin::LPARAM lParam);
qorwin::LRESULT QORBARPROC(qorwin::HWND window, qorwin::UINT message, qorwin::WPARAM wParam,
                           qorwin::LPARAM lParam);

}  // namespace tarvolk
