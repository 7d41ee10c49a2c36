// The x11 driver's record of each top-level window it shows: the X window of its frame, the X
// window of its icon while minimized, and what they show.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/display/x11/connection.h"
#include "platform/display/x11/icon_look.h"
#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace qorwin::x11 {

// A place on the screen of one of the driver's X windows (the window's own, not that of a frame
// a window manager put around it), and its size.
struct XPlace {
  ::Window xWindow = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ShownWindow {
  HWND window = nullptr;
  const Surface* surface = nullptr;  // the user layer's, alive until the window is destroyed
  std::string caption;               // CP932
  bool visible = false;
  bool minimized = false;
  RECT frame{};  // screen pixels: the whole window, or the icon while minimized

  ::Window frameWindow = 0;  // made when the window is first shown normally
  ::Window iconWindow = 0;   // made when it is first minimized
  // What the icon window shows: the icon with the caption under it, and where they lie.
  Surface iconLook;
  IconLookPlace iconPlace;
  int iconWindowX = 0;  // the icon window's place on the screen
  int iconWindowY = 0;

  // The small copy of the icon docked in a panel's notification area, and its size there.
  ::Window trayWindow = 0;
  int trayWidth = 0;
  int trayHeight = 0;

  // The places the driver has asked the server to move the X window showing the window to and
  // not yet seen reported, oldest first: a report of one is the driver's own move coming back.
  std::vector<XPlace> askedPlaces;
  // Where someone else has moved the X window, while the platform follows it there (the server
  // need not be asked for the place it already shows).
  XPlace followed;
  // Whether the driver has put the window back into its work area after someone else's move
  // and not yet seen that done (another move away meanwhile is the window manager's will).
  bool puttingBack = false;

  // A box or dialog: the X window that had the keyboard when it was made (0: none, 1: the
  // pointer's), to have it back when the box goes; and whether it took the keyboard.
  bool modalKind = false;
  ::Window focusBefore = 0;
  bool tookFocus = false;
};

std::map<HWND, ShownWindow>& ShownWindows();
ShownWindow* FindShown(HWND window);
// The record whose frame, icon or docked tray window is `xWindow`, or null.
ShownWindow* FindShownByXWindow(::Window xWindow);

// Shows `area` (surface coordinates) of the window's surface on its frame window.
void RedrawFrame(const ShownWindow& shown, RECT area);
// Shows `area` (icon window coordinates) of the icon look on the icon window.
void RedrawIcon(const ShownWindow& shown, RECT area);

// Forgets every X window after the connection has closed (the server has destroyed them); the
// windows are made again when next shown.
void ForgetXWindows();

// The driver's operations, as its table names them.
void WindowCreated(HWND window, const Surface* surface, LPCSTR caption);
void WindowDestroyed(HWND window);
void WindowStateChanged(HWND window, bool visible, bool minimized, RECT frame);
void WindowCaptionChanged(HWND window, LPCSTR caption);
void WindowActivated(HWND window);
// Gives the keyboard to the X window showing `window` when `window` is the program's active
// window and its X window has come up on the screen (a window manager maps a window later than
// the program asks for it).
void FocusIfActive(const ShownWindow& shown, ::Window mapped);
// A window that takes no input (disabled while a box or dialog it owns is up) passes the
// keyboard on to the program's active window, as the old platform passed the activation of a
// disabled window to the window on top of it. A window manager that gives the keyboard back
// to such a window after a box has gone is answered so.
void PassFocusOnIfDisabled(const ShownWindow& shown);
void SurfaceChanged(HWND window, const Surface& surface, RECT area);
void ModalShown(HWND window, const Surface& surface, const char* kind);
void SystemMenuRequested(HWND window, RECT anchor);
void RaiseRequested(HWND window);
// The keyboard came to `xWindow` (a FocusIn of the window itself): a request for it is done.
void FocusArrived(::Window xWindow);
// The server reports the place and size of `configure.window`, an X window of `shown`: when it
// is the one that shows the window now and someone else moved it, the platform follows it there
// and keeps it inside the work area of its monitor. The driver's own moves coming back change
// nothing, and a window manager that moves the window away again once it was put back is left
// to have its way.
void WindowConfigured(ShownWindow& shown, const XConfigureEvent& configure);
// A window manager took away (unmapped) `xWindow`, an X window of `shown`: when it is the one
// that shows the window now, it is shown again, since the program's windows are where the
// program says (an icon is its only face).
void WindowTakenAway(ShownWindow& shown, ::Window xWindow);
// Handles every event the connection has delivered.
void ProcessEvents();
// When the connection has broken: forgets everything shown on it and tells the platform that
// the display went away (which closes the program).
void EndIfDisplayLost();
// Forgets the presses and drags under way, as a new connection begins.
void ForgetPointer();

}  // namespace qorwin::x11
